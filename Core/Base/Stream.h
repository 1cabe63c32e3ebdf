#pragma once

// Byte streams: an abstract stream with an end test, size, read, write and
// seek, plus the memory stream and the window over another stream. Short
// transfers are reported through the returned counts.

#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Result.h"

#include <memory>
#include <vector>

namespace base
{
enum class SeekOrigin : int
{
    Begin = 0,
    Current = 1,
    End = 2,
};

class Stream
{
public:
    // CopyFrom count meaning "the whole source, from its beginning".
    static constexpr unsigned kWholeStream = ~0u;

    virtual bool IsEnd() const = 0;
    virtual unsigned Size() const = 0;
    virtual ~Stream() = default;
    virtual unsigned Read(void* buffer, unsigned count) = 0;
    virtual unsigned Write(const void* buffer, unsigned count) = 0;
    virtual unsigned Seek(int offset, SeekOrigin origin) = 0;

    // Writes 4 bytes; Error unless all 4 were written.
    LWResultEnum Write32(const void* value);

    // Appends up to count bytes of the source (kWholeStream: all of it, from
    // its start). Stops early when the source yields nothing more or this
    // stream takes less than offered; returns the number of bytes copied.
    unsigned CopyFrom(Stream& source, unsigned count);
};

class MemoryStream : public Stream
{
public:
    MemoryStream() = default;
    MemoryStream(const void* data, unsigned size);

    bool IsEnd() const override { return mPosition == BufferSize(); }
    unsigned Size() const override { return BufferSize(); }
    unsigned Read(void* buffer, unsigned count) override;
    unsigned Write(const void* buffer, unsigned count) override;
    unsigned Seek(int offset, SeekOrigin origin) override;

    // A buffer of exactly size bytes; keep copies the common prefix, otherwise
    // the contents are zero. The position is clamped to the new size.
    void Resize(unsigned size, bool keep);

    unsigned char* Data() { return mBuffer.data(); }
    const unsigned char* Data() const { return mBuffer.data(); }
    unsigned Position() const { return mPosition; }

protected:
    // The real size, whatever a derived class reports through Size().
    unsigned BufferSize() const { return static_cast<unsigned>(mBuffer.size()); }

    std::vector<unsigned char> mBuffer;
    unsigned mPosition = 0;
};

// The read-only window [start, start + size) of an inner stream.
class FrameStream : public Stream
{
public:
    FrameStream(Stream* inner, bool ownsInner, unsigned start, unsigned size);
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    bool IsEnd() const override { return mPosition == mSize; }
    unsigned Size() const override { return mSize; }
    unsigned Read(void* buffer, unsigned count) override;
    unsigned Write(const void*, unsigned) override { return 0; }
    unsigned Seek(int offset, SeekOrigin origin) override;

private:
    MaybeOwned<Stream> mInner;
    unsigned mStart;
    unsigned mPosition = 0;
    unsigned mSize;
};

// Opens a stream on demand; out is left alone on failure.
class StreamCreator
{
public:
    virtual ~StreamCreator() = default;
    virtual LWResultEnum Create(std::unique_ptr<Stream>& out) = 0;
};

// Creates a FrameStream (owning its inner stream) over a stream of the inner creator.
class FrameStreamCreator : public StreamCreator
{
public:
    FrameStreamCreator(StreamCreator* inner, bool ownsInner, unsigned start, unsigned size);
    FrameStreamCreator(const FrameStreamCreator&) = delete;
    FrameStreamCreator& operator=(const FrameStreamCreator&) = delete;

    LWResultEnum Create(std::unique_ptr<Stream>& out) override;

private:
    MaybeOwned<StreamCreator> mInner;
    unsigned mStart;
    unsigned mSize;
};
}
