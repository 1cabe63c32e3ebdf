/*
 * Checks the in-memory stream, the windowed frame stream with its creator, and the copy from one
 * stream to another. Helpers turn strings into streams and back, so the expectations compare plain
 * text. Two stream subclasses, one that overstates its size and one that refuses bytes, push the
 * copy into its early exits. Two creators, one that fails and one that delivers a new stream, lead
 * the frame creator through both of its results.
 */
#include "Core/Base/Stream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Contents(const base::MemoryStream& s)
{
    // The length is passed along, so NUL bytes in the stream survive into the string; the
    // zero-fill check after Resize relies on that.
    return std::string(reinterpret_cast<const char*>(s.Data()), s.Size());
}

base::MemoryStream StreamOf(const std::string& text)
{
    return base::MemoryStream(text.data(), static_cast<unsigned>(text.size()));
}

// A source whose Size promises more than its reads deliver.
class ShortSource : public base::MemoryStream
{
public:
    ShortSource(const std::string& text, unsigned claimedSize)
        : base::MemoryStream(text.data(), static_cast<unsigned>(text.size())), mClaimedSize(claimedSize)
    {
    }
    unsigned Size() const override { return mClaimedSize; }

private:
    unsigned mClaimedSize;
};

// A destination that takes at most a fixed number of bytes in total.
class FullSink : public base::MemoryStream
{
public:
    explicit FullSink(unsigned capacity) : mCapacity(capacity) {}
    unsigned Write(const void* buffer, unsigned count) override
    {
        // A write grows the stream by at most n, so Size stays within mCapacity and the unsigned
        // subtraction cannot wrap here. With capacity 4 and nothing stored, a request for 10 is
        // cut to 4, and the next one to 0.
        unsigned n = std::min(count, mCapacity - Size());
        return base::MemoryStream::Write(buffer, n);
    }

private:
    unsigned mCapacity;
};

class FailingCreator : public base::StreamCreator
{
public:
    LWResultEnum Create(std::unique_ptr<base::Stream>&) override { return LWResultEnum::Error; }
};

class MemoryCreator : public base::StreamCreator
{
public:
    explicit MemoryCreator(std::string text) : mText(std::move(text)) {}
    LWResultEnum Create(std::unique_ptr<base::Stream>& out) override
    {
        out = std::make_unique<base::MemoryStream>(mText.data(), static_cast<unsigned>(mText.size()));
        return LWResultEnum::Ok;
    }

private:
    std::string mText;
};
}

TEST(MemoryStream, SeekClampsToTheStream)
{
    struct Case
    {
        int start;
        int offset;
        base::SeekOrigin origin;
        unsigned expected;
    };
    // The stream holds 10 bytes. From the end, -4 gives 10 - 4 = 6, while -20 would give -10 and
    // clamps to 0; from position 3, +100 clamps to 10.
    const Case cases[] = {
        {3, 0, base::SeekOrigin::End, 10},
        {3, -5, base::SeekOrigin::Begin, 0},
        {3, 100, base::SeekOrigin::Current, 10},
        {3, -2, base::SeekOrigin::Current, 1},
        {3, -4, base::SeekOrigin::End, 6},
        {3, -20, base::SeekOrigin::End, 0},
    };
    for (const Case& c : cases)
    {
        base::MemoryStream s = StreamOf("0123456789");
        s.Seek(c.start, base::SeekOrigin::Begin);
        EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << "offset " << c.offset;
        // Position 10 lies one past the last byte and is the only expected value that counts as
        // the end.
        EXPECT_EQ(s.IsEnd(), c.expected == 10u);
    }
}

TEST(MemoryStream, WritePastTheEndGrowsAndKeepsTheFront)
{
    base::MemoryStream s = StreamOf("0123456789");
    s.Seek(8, base::SeekOrigin::Begin);
    // Two of the four bytes overwrite '8' and '9'; the other two grow the stream from 10 to 12
    // bytes.
    EXPECT_EQ(s.Write("abcd", 4), 4u);
    EXPECT_EQ(Contents(s), "01234567abcd");
    EXPECT_TRUE(s.IsEnd());
}

TEST(MemoryStream, ReadStopsAtTheEnd)
{
    base::MemoryStream s = StreamOf("abcdef");
    char buffer[8] = {};
    s.Seek(4, base::SeekOrigin::Begin);
    // Two bytes remain after position 4, so asking for 8 returns 2, and asking again returns 0.
    EXPECT_EQ(s.Read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(s.Read(buffer, 8), 0u);
}

TEST(MemoryStream, ResizeKeepsOrDropsAndClampsThePosition)
{
    base::MemoryStream s = StreamOf("abcdef");
    s.Seek(0, base::SeekOrigin::End);
    // The position is 6 before the shrink and has to be pulled back to the new size.
    s.Resize(3, true);
    EXPECT_EQ(Contents(s), "abc");
    EXPECT_EQ(s.Position(), 3u);
    // With false even the three bytes that would still fit are dropped, and all five read as zero.
    s.Resize(5, false);
    EXPECT_EQ(Contents(s), std::string(5, '\0'));
}

TEST(MemoryStream, Write32ReportsShortWrites)
{
    const unsigned value = 0x01020304;
    base::MemoryStream s;
    EXPECT_EQ(s.Write32(&value), LWResultEnum::Ok);
    EXPECT_EQ(s.Size(), 4u);
    FullSink full(2);
    // The sink takes 2 of the 4 bytes, and Write32 has to turn that short count into an error.
    EXPECT_EQ(full.Write32(&value), LWResultEnum::Error);
}

TEST(FrameStream, ReadsOnlyItsWindowAndNeverWrites)
{
    base::MemoryStream* inner = new base::MemoryStream(StreamOf("0123456789"));
    // The window covers bytes 2 to 6 of inner, "23456". The test never deletes inner; the true
    // argument hands it to the frame, so inner may be used only while the frame lives.
    base::FrameStream frame(inner, true, 2, 5);
    EXPECT_EQ(frame.Size(), 5u);
    EXPECT_EQ(frame.Write("xx", 2), 0u);

    char buffer[16] = {};
    EXPECT_EQ(frame.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    // Three of the five bytes are consumed, so 2 are left, although inner goes on with "789"
    // behind the window.
    EXPECT_EQ(frame.Read(buffer, 16), 2u);
    EXPECT_EQ(std::string(buffer, 2), "56");
    EXPECT_TRUE(frame.IsEnd());
    EXPECT_EQ(frame.Read(buffer, 16), 0u);

    EXPECT_EQ(frame.Seek(100, base::SeekOrigin::Begin), 5u);
    // The end is that of the window: 5 - 1 = 4, which is byte 6 of inner.
    EXPECT_EQ(frame.Seek(-1, base::SeekOrigin::End), 4u);
    EXPECT_EQ(frame.Read(buffer, 16), 1u);
    EXPECT_EQ(buffer[0], '6');
    EXPECT_EQ(Contents(*inner), "0123456789");
}

TEST(FrameStreamCreator, WrapsTheInnerStreamOrPassesItsFailure)
{
    std::unique_ptr<base::Stream> out;
    base::FrameStreamCreator none(nullptr, false, 0, 1);
    EXPECT_EQ(none.Create(out), LWResultEnum::Error);
    base::FrameStreamCreator failing(new FailingCreator, true, 0, 1);
    EXPECT_EQ(failing.Create(out), LWResultEnum::Error);
    // A failed Create leaves the output pointer empty.
    EXPECT_EQ(out, nullptr);

    base::FrameStreamCreator creator(new MemoryCreator("0123456789"), true, 7, 3);
    ASSERT_EQ(creator.Create(out), LWResultEnum::Ok);
    char buffer[8] = {};
    EXPECT_EQ(out->Read(buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
}

TEST(StreamCopyFrom, CopiesTheRestOrTheWholeSource)
{
    base::MemoryStream source = StreamOf("0123456789");
    source.Seek(6, base::SeekOrigin::Begin);

    base::MemoryStream rest;
    EXPECT_EQ(rest.CopyFrom(source, 100), 4u);
    EXPECT_EQ(Contents(rest), "6789");

    source.Seek(6, base::SeekOrigin::Begin);
    base::MemoryStream part;
    // A count of 0 copies nothing and does not move the source, so the next copy still starts at
    // '6'.
    EXPECT_EQ(part.CopyFrom(source, 0), 0u);
    EXPECT_EQ(part.CopyFrom(source, 2), 2u);
    EXPECT_EQ(Contents(part), "67");

    base::MemoryStream whole;
    whole.Write(">", 1);
    // The source stands at 8 after the partial copy. kWholeStream ignores that and takes all 10
    // bytes, appended behind the '>'.
    EXPECT_EQ(whole.CopyFrom(source, base::Stream::kWholeStream), 10u);
    EXPECT_EQ(Contents(whole), ">0123456789");
}

TEST(StreamCopyFrom, StopsWhenTheSourceRunsDry)
{
    ShortSource source("abc", 1000);
    base::MemoryStream destination;
    // The source claims 1000 bytes, so the copy must end when a read delivers nothing more, not
    // when the claimed size is reached.
    EXPECT_EQ(destination.CopyFrom(source, base::Stream::kWholeStream), 3u);
    EXPECT_EQ(Contents(destination), "abc");
}

TEST(StreamCopyFrom, StopsAtAShortWriteAndCountsWhatWasWritten)
{
    base::MemoryStream source = StreamOf("0123456789");
    FullSink sink(4);
    EXPECT_EQ(sink.CopyFrom(source, base::Stream::kWholeStream), 4u);
    EXPECT_EQ(Contents(sink), "0123");
}
