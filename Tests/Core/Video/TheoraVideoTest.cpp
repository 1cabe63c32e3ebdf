// The player against the intro video the build writes: 80 frames of 320 x 240
// at 25 frames per second, a sky of one colour for the first 40 frames and of
// another after, and a white bar along the bottom 4 pixels longer each frame,
// which tells the shown frame.

#include "Core/File/FileManager.h"
#include "Core/Render/Image.h"
#include "Core/Video/TheoraDecoder.h"
#include "Core/Video/TheoraVideo.h"
#include "Tests/Support/FakeRender.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string kTool = std::string(LW_BINARY_DIR) + "/VideoGen";
const std::wstring kVideoPath = L"pz/video/intro.ogv";
// These mirror what the generator writes. The expected frame counts, clock times and bar lengths
// below follow from them, so a change to the generated video has to be made here too.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 80;

// A texture in memory, with a pitch wider than its rows as device textures may have.
class MemoryTexture : public render::Texture
{
public:
    // For a width of 320 the pitch is 320 * 4 + 34 = 1314 bytes, which is not a multiple of 4.
    // Rounded down it gives rows 328 pixels apart, 8 more than are shown, so a writer that assumes
    // tight rows or steps by raw bytes puts the picture in the wrong place. mPixels is sized from
    // mPitch, so mPitch has to stay declared before it.
    MemoryTexture(render::Render* render, uint32_t width, uint32_t height, bool lockable)
        : Texture(render), mLockable(lockable), mPitch(static_cast<int>(width) * 4 + 34),
          mPixels(static_cast<size_t>(mPitch / 4) * height)
    {
        mWidth = width;
        mHeight = height;
    }
    LWResultEnum CreateFromImage(render::ImageData&) override { return LWResultEnum::Ok; }
    LWResultEnum CreateRenderTarget(uint32_t, uint32_t) override { return LWResultEnum::Ok; }
    LWResultEnum CreateDynamic(uint32_t, uint32_t) override { return LWResultEnum::Ok; }
    bool HitTest(int32_t, int32_t) const override { return false; }
    LWResultEnum Restore() override { return LWResultEnum::Ok; }
    void ReleaseDevice() override {}
    bool IsLockable() const override { return mLockable; }
    // Hands out the pixel store itself, so what the player writes is what Pixel reads later. The
    // count includes the spare pixels at the end of each row.
    LWResultEnum Lock(unsigned* pixelCount, int* pitch, void** bits) override
    {
        ++mLocks;
        *pixelCount = static_cast<unsigned>(mPixels.size());
        *pitch = mPitch;
        *bits = mPixels.data();
        return LWResultEnum::Ok;
    }
    LWResultEnum Unlock() override { return LWResultEnum::Ok; }
    LWResultEnum Upload(const void* pixels) override
    {
        ++mUploads;
        // The source rows are packed mWidth pixels apart and the stored ones mPitch / 4 apart.
        // Spacing them out here lets Pixel and ShownFrame read a frame the same way whether it was
        // locked or uploaded.
        for (uint32_t y = 0; y < mHeight; ++y)
            std::memcpy(&mPixels[y * (mPitch / 4)], static_cast<const uint32_t*>(pixels) + y * mWidth, mWidth * 4);
        return LWResultEnum::Ok;
    }

    uint32_t Pixel(int x, int y) const { return mPixels[static_cast<size_t>(y) * (mPitch / 4) + x]; }
    // The frame on show, told by the length of its bar.
    int ShownFrame() const
    {
        // Row 232 crosses the bar, whose blue is near 240, while the sky's is 56 or 112, so a
        // threshold of 160 finds the bar's end. Frame 79 has a bar of the full 320 pixels, which
        // is why the loop also stops at the width.
        int length = 0;
        while (length < static_cast<int>(mWidth) && (Pixel(length, 232) & 0xFF) > 160)
            ++length;
        // Rounds to the nearest bar length, since lossy coding blurs the bar's end. Frame 49 has a
        // bar of 200 pixels: (200 + 2) / 4 - 1 = 49, and any length from 198 to 201 gives the
        // same. With no bar at all the result is -1.
        return (length + 2) / 4 - 1;
    }

    int mLocks = 0;
    int mUploads = 0;

private:
    bool mLockable;
    int mPitch;
    std::vector<uint32_t> mPixels;
};

struct EndCounter : video::TheoraVideoListener
{
    void OnVideoEnd(video::TheoraVideo*) override { ++ends; }
    int ends = 0;
};

// Alpha must be exactly opaque. The colour channels may be off by 8, because the picture has been
// through lossy coding and a conversion from YUV.
void ExpectColour(uint32_t pixel, int r, int g, int b)
{
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), r, 8) << std::hex << pixel;
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), g, 8) << std::hex << pixel;
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), b, 8) << std::hex << pixel;
}

// The Ogg pages of a file, whole.
std::vector<std::string> Pages(const std::string& bytes)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes in at once: libogg lends a buffer of the size asked for, and
    // ogg_sync_wrote then tells it how much of that was filled. No page comes out before that
    // second call.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    std::vector<std::string> pages;
    ogg_page page;
    // The call returns 1 for a page, 0 when the data runs out and -1 when it had to skip bytes, so
    // the loop ends at the first gap. A page only points into the sync buffer, so header and body
    // are copied before the next call and before the clear.
    while (ogg_sync_pageout(&sync, &page) > 0)
        pages.push_back(std::string(reinterpret_cast<char*>(page.header), page.header_len) +
                        std::string(reinterpret_cast<char*>(page.body), page.body_len));
    ogg_sync_clear(&sync);
    return pages;
}

class TheoraVideoTest : public ::testing::Test
{
protected:
    // Runs the generator once for the whole suite and keeps both files in memory, so each test can
    // cut or damage its own copy. If the tool is missing or fails, the strings stay empty and
    // SetUp skips every test.
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(kTool))
            return;
        test::TempFolder folder;
        if (std::system((kTool + " " + folder.Path()).c_str()) == 0)
        {
            sVideo = folder.Read("pz/video/intro.ogv");
            sSound = folder.Read("pz/video/intro.ogg");
        }
    }

    void SetUp() override
    {
        if (sVideo.empty())
            GTEST_SKIP() << "VideoGen is not built";
        // The tests open the video by a relative path, so the working folder has to be the one the
        // file is written to.
        mFolder.WorkIn();
        mFolder.Write("pz/video/intro.ogv", sVideo);
        test::LogCapture::Clear();
    }

    // A frame image over a memory texture; the image owns it.
    MemoryTexture* MakeImage(bool lockable = true, uint32_t width = kWidth, uint32_t height = kHeight)
    {
        auto texture = std::make_unique<MemoryTexture>(&mRender, width, height, lockable);
        // The raw pointer is taken before the move empties the unique_ptr. It stays usable until
        // the next MakeImage, which replaces mImage and with it the earlier texture.
        MemoryTexture* shown = texture.get();
        mImage = std::make_unique<render::Image>(std::move(texture));
        return shown;
    }

    // Updates a frame time at a time until the end or a bound; the frames counted.
    int PlayToEnd(video::TheoraVideo& player, int bound = 1000)
    {
        // The bound keeps a player that never finishes from hanging the test. The whole video
        // needs only about 80 steps, so 1000 is reached only on failure.
        for (int i = 0; i < bound && !player.IsFinished(); ++i)
            EXPECT_EQ(player.Update(player.GetFrameTime(), mImage.get()), LWResultEnum::Ok);
        return player.GetFramesDecoded();
    }

    // The length of the pages that hold the three headers.
    static size_t HeaderBytes()
    {
        // The first page holds the first header and the second page the other two, so the frames
        // start on the third. Needs a file of at least two pages.
        const std::vector<std::string> pages = Pages(sVideo);
        return pages[0].size() + pages[1].size();
    }

    static inline std::string sVideo;
    static inline std::string sSound;
    test::TempFolder mFolder;
    // Declared before mImage so that it is destroyed after it: the image's texture was built with
    // a pointer to this render.
    render::test::FakeRender mRender;
    std::unique_ptr<render::Image> mImage;
    EndCounter mListener;
};

TEST_F(TheoraVideoTest, OpensTheVideoWithItsSizeAndFrameTime)
{
    video::TheoraVideo player(&mListener);
    // A player that has not opened anything counts as finished and reports a default frame time of
    // 0.06. Opening replaces that with the file's own 1 / 25 = 0.04.
    EXPECT_TRUE(player.IsFinished());
    EXPECT_FLOAT_EQ(player.GetFrameTime(), 0.06f);
    ASSERT_EQ(player.Open(kVideoPath), LWResultEnum::Ok);
    EXPECT_EQ(player.GetWidth(), kWidth);
    EXPECT_EQ(player.GetHeight(), kHeight);
    EXPECT_FLOAT_EQ(player.GetFrameTime(), 0.04f);
    EXPECT_FALSE(player.IsFinished());
}

TEST_F(TheoraVideoTest, TheClockDecidesWhichFrameIsDecodedAndShown)
{
    // The steps add up to 0.03, 0.10, 0.11, 0.14 and 2.02 seconds. In frame times of 0.04 that is
    // 0.75, 2.5, 2.75, 3.5 and 50.5, each far enough from a whole number that float rounding
    // cannot change the count.
    MemoryTexture* texture = MakeImage();
    video::TheoraVideo player(&mListener);
    ASSERT_EQ(player.Open(kVideoPath), LWResultEnum::Ok);

    // Less than one frame time: nothing due yet.
    ASSERT_EQ(player.Update(0.03f, mImage.get()), LWResultEnum::Ok);
    EXPECT_EQ(player.GetFramesDecoded(), 0);
    EXPECT_EQ(texture->mLocks, 0);

    // Two frames fall due together: both decoded, only the second shown.
    ASSERT_EQ(player.Update(0.07f, mImage.get()), LWResultEnum::Ok);
    EXPECT_EQ(player.GetFramesDecoded(), 2);
    EXPECT_EQ(texture->mLocks, 1);
    EXPECT_EQ(texture->ShownFrame(), 1);

    // The clock stands at 0.11 and the third frame is due at 0.12, so the texture is not even
    // locked.
    ASSERT_EQ(player.Update(0.01f, mImage.get()), LWResultEnum::Ok);
    EXPECT_EQ(texture->mLocks, 1);

    ASSERT_EQ(player.Update(0.03f, mImage.get()), LWResultEnum::Ok);
    EXPECT_EQ(player.GetFramesDecoded(), 3);
    EXPECT_EQ(texture->ShownFrame(), 2);

    // A long stall skips pictures instead of slowing the video down.
    ASSERT_EQ(player.Update(1.88f, mImage.get()), LWResultEnum::Ok);
    // 47 frames are decoded in this one update, since later frames build on earlier ones, but the
    // texture is locked only once more, for the last of them.
    EXPECT_EQ(player.GetFramesDecoded(), 50);
    EXPECT_EQ(texture->mLocks, 3);
    EXPECT_EQ(texture->ShownFrame(), 49);
}

TEST_F(TheoraVideoTest, FramesComeBackInTheColoursTheyWereDrawnIn)
{
    MemoryTexture* texture = MakeImage();
    video::TheoraVideo player(&mListener);
    ASSERT_EQ(player.Open(kVideoPath), LWResultEnum::Ok);
    // At 0.05 only frame 0 has been shown. Its bar is 4 pixels long, so column 2 lies in it and
    // column 316 well past it.
    ASSERT_EQ(player.Update(0.05f, mImage.get()), LWResultEnum::Ok);
    ExpectColour(texture->Pixel(8, 8), 48, 96, 56);        // moss sky
    ExpectColour(texture->Pixel(112, 160), 24, 24, 28);    // gate
    ExpectColour(texture->Pixel(2, 232), 240, 240, 240);   // bar
    ExpectColour(texture->Pixel(316, 232), 48, 96, 56);    // past the bar
    ExpectColour(texture->Pixel(160, 200), 240, 200, 80);  // sun
    // The clock is now at 2.05, which makes 51 frames and shows frame 50, past the change of sky
    // at frame 40. Column 319 is the last one shown, next to the spare pixels of the row.
    ASSERT_EQ(player.Update(2.0f, mImage.get()), LWResultEnum::Ok);
    ExpectColour(texture->Pixel(8, 8), 40, 56, 112);       // dusk sky
    ExpectColour(texture->Pixel(319, 0), 40, 56, 112);
}

TEST_F(TheoraVideoTest, TheEndIsToldOnceAndLaterUpdatesDoNothing)
{
    MemoryTexture* texture = MakeImage();
    video::TheoraVideo player(&mListener);
    ASSERT_EQ(player.Open(kVideoPath), LWResultEnum::Ok);
    EXPECT_EQ(PlayToEnd(player), kFrames);
    EXPECT_EQ(mListener.ends, 1);
    EXPECT_EQ(texture->ShownFrame(), kFrames - 1);
    const int locks = texture->mLocks;
    // A finished player answers Ok, leaves the texture unlocked and does not tell the listener
    // again, so a caller may go on updating it.
    EXPECT_EQ(player.Update(10.0f, mImage.get()), LWResultEnum::Ok);
    EXPECT_EQ(mListener.ends, 1);
    EXPECT_EQ(texture->mLocks, locks);

    // Opening again plays it again from the start.
    ASSERT_EQ(player.Open(kVideoPath), LWResultEnum::Ok);
    // The count is 80 again and not 160, so opening resets the decoded frames along with the
    // clock.
    EXPECT_EQ(PlayToEnd(player), kFrames);
    EXPECT_EQ(mListener.ends, 2);
}

TEST_F(TheoraVideoTest, TheListenerMayDeleteThePlayerAtTheEnd)
{
    struct Deleter : video::TheoraVideoListener
    {
        void OnVideoEnd(video::TheoraVideo* video) override
        {
            // The player is deleted inside its own Update, so Update may not touch any member once
            // the listener has been called.
            delete video;
            ++ends;
        }
        int ends = 0;
    } deleter;
    MakeImage();
    auto* player = new video::TheoraVideo(&deleter);
    ASSERT_EQ(player->Open(kVideoPath), LWResultEnum::Ok);
    // The video lasts 80 * 0.04 = 3.2 seconds, so one step of 100 seconds decodes it all and
    // reaches the end. The pointer dangles afterwards, and only the listener is looked at.
    EXPECT_EQ(player->Update(100.0f, mImage.get()), LWResultEnum::Ok);
    EXPECT_EQ(deleter.ends, 1);
}

TEST_F(TheoraVideoTest, AnUnlockableTextureGetsTheFrameHandedOver)
{
    MemoryTexture* texture = MakeImage(false);
    video::TheoraVideo player(&mListener);
    ASSERT_EQ(player.Open(kVideoPath), LWResultEnum::Ok);
    // Two frames are due at 0.1, and as with a lockable texture only the second is passed on: one
    // upload, showing frame 1.
    ASSERT_EQ(player.Update(0.1f, mImage.get()), LWResultEnum::Ok);
    EXPECT_EQ(texture->mLocks, 0);
    EXPECT_EQ(texture->mUploads, 1);
    EXPECT_EQ(texture->ShownFrame(), 1);
}

TEST_F(TheoraVideoTest, AnImageSmallerThanTheVideoIsRefusedNotOverrun)
{
    for (bool lockable : {true, false})
    {
        SCOPED_TRACE(lockable);
        // The height fits and the width is half, so writing the video's 320 pixel rows would run
        // over the 160 pixel rows of this texture.
        MemoryTexture* texture = MakeImage(lockable, kWidth / 2, kHeight);
        video::TheoraVideo player(&mListener);
        ASSERT_EQ(player.Open(kVideoPath), LWResultEnum::Ok);
        EXPECT_EQ(player.Update(0.05f, mImage.get()), LWResultEnum::Error);
        EXPECT_EQ(texture->mUploads, 0);
    }
    // The two ways of filling a texture have their own messages. The log is not cleared between
    // the rounds, so both must be there after the loop.
    EXPECT_TRUE(test::LogCapture::Contains(L"smaller than the video") &&
                test::LogCapture::Contains(L"does not have the video's size"));
}

TEST_F(TheoraVideoTest, FilesThatAreNotTheoraVideosAreRefused)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const wchar_t* logged;
    };
    std::string damagedHeaders = sVideo;
    // The byte lies 200 into the second page. XOR with a value other than zero is sure to change
    // it, so the page's checksum no longer matches and libogg drops the page. Unlike in the cut
    // files, more data follows.
    damagedHeaders[Pages(sVideo)[0].size() + 200] ^= 0x55;
    const Case cases[] = {
        {"empty", "", L"ends before its first frames"},
        {"text", std::string(20000, 'x'), L"ends before its first frames"},
        {"sound only", sSound, L"no Theora stream"},
        {"cut in the first page", sVideo.substr(0, 30), L"ends before its first frames"},
        {"cut in the headers", sVideo.substr(0, 200), L"ends before its first frames"},
        {"header page damaged", damagedHeaders, L"the Theora headers are damaged"},
        {"cut in the second header page", sVideo.substr(0, HeaderBytes() - 10), L"ends before its first frames"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or a message from an earlier one could satisfy the checks below.
        test::LogCapture::Clear();
        mFolder.Write("bad.ogv", c.bytes);
        video::TheoraVideo player(&mListener);
        EXPECT_EQ(player.Open(L"bad.ogv"), LWResultEnum::Error);
        EXPECT_TRUE(player.IsFinished());
        EXPECT_TRUE(test::LogCapture::Contains(c.logged));
        EXPECT_TRUE(test::LogCapture::Contains(L"Video file 'bad.ogv' cannot be played."));
        // After a failed Open there is nothing to show, so even a null image is accepted.
        EXPECT_EQ(player.Update(1.0f, nullptr), LWResultEnum::Ok);
    }
    video::TheoraVideo player(&mListener);
    EXPECT_EQ(player.Open(L"pz/video/missing.ogv"), LWResultEnum::Error);
    EXPECT_TRUE(test::LogCapture::Contains(L"Video file 'pz/video/missing.ogv' not found."));
    EXPECT_EQ(player.GetWidth(), 0);
    // The listener is shared by all the players above, so this covers every case: a video that
    // failed to open has not ended, and nobody is told that it has.
    EXPECT_EQ(mListener.ends, 0);
}

TEST_F(TheoraVideoTest, ACutOrDamagedVideoEndsCleanly)
{
    std::string damaged = sVideo;
    // Starts a third of the way in, past the headers, so that Open still succeeds. b * 31 + 17
    // differs from b by 30 * b + 17, which is odd, so each byte touched really changes. The range
    // fits only if the file has at least 3000 bytes.
    for (size_t i = sVideo.size() / 3; i < sVideo.size() / 3 + 2000; i += 7)
        damaged[i] = static_cast<char>(damaged[i] * 31 + 17);
    const std::pair<const char*, std::string> cases[] = {
        {"cut in half", sVideo.substr(0, sVideo.size() / 2)},
        {"last bytes missing", sVideo.substr(0, sVideo.size() - 100)},
        {"bytes overwritten", damaged},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        mFolder.Write("bad.ogv", bytes);
        MakeImage();
        // A new listener for each case, so that exactly one end is expected every time.
        EndCounter listener;
        video::TheoraVideo player(&listener);
        ASSERT_EQ(player.Open(L"bad.ogv"), LWResultEnum::Ok);
        const int frames = PlayToEnd(player);
        EXPECT_TRUE(player.IsFinished());
        EXPECT_EQ(listener.ends, 1);
        EXPECT_GT(frames, 0);
        // How many frames survive depends on where the pages are cut, so only the bounds are
        // checked.
        EXPECT_LE(frames, kFrames);
    }
}

// Both files in one: the stream starts first (first's before second's), then
// the other pages taken in turns.
std::string Multiplex(const std::string& first, const std::string& second)
{
    const std::vector<std::string> a = Pages(first), b = Pages(second);
    // Ogg wants the first page of every stream ahead of all other pages. The pages are copied
    // whole and keep their serial numbers, by which a reader tells the streams apart. Both files
    // must have at least one page.
    std::string out = a[0] + b[0];
    // The shorter file adds nothing once it runs out: with three and two pages the order is a0 b0
    // a1 b1 a2.
    for (size_t i = 1; i < std::max(a.size(), b.size()); ++i)
        out += (i < a.size() ? a[i] : "") + (i < b.size() ? b[i] : "");
    return out;
}

TEST_F(TheoraVideoTest, ASoundStreamBesideTheVideoIsIgnored)
{
    // Both orders are tried, because a player that simply took the first stream for the video
    // would pass one of them.
    for (bool soundFirst : {true, false})
    {
        SCOPED_TRACE(soundFirst);
        mFolder.Write("both.ogv", soundFirst ? Multiplex(sSound, sVideo) : Multiplex(sVideo, sSound));
        MemoryTexture* texture = MakeImage();
        EndCounter listener;
        video::TheoraVideo player(&listener);
        ASSERT_EQ(player.Open(L"both.ogv"), LWResultEnum::Ok);
        EXPECT_EQ(player.GetWidth(), kWidth);
        EXPECT_EQ(PlayToEnd(player), kFrames);
        EXPECT_EQ(listener.ends, 1);
        EXPECT_EQ(texture->ShownFrame(), kFrames - 1);
    }
}

// Short videos open and play what they hold: pages left over from the headers
// are decoded before more data is asked for, and no page past the headers is
// needed to open.
TEST_F(TheoraVideoTest, AShortVideoPlaysWhatItHolds)
{
    const std::vector<std::string> pages = Pages(sVideo);
    ASSERT_GE(pages.size(), 4u);
    const std::string headers = pages[0] + pages[1];
    // With the headers alone the video opens, decodes no frame and still tells its end once. With
    // one more page at least one frame must come.
    const std::pair<std::string, bool> cases[] = {{headers, false}, {headers + pages[2], true}};
    for (const auto& [bytes, hasFrames] : cases)
    {
        SCOPED_TRACE(hasFrames);
        ASSERT_LT(bytes.size(), 8192u);
        mFolder.Write("short.ogv", bytes);
        MakeImage();
        EndCounter listener;
        video::TheoraVideo player(&listener);
        ASSERT_EQ(player.Open(L"short.ogv"), LWResultEnum::Ok);
        EXPECT_EQ(PlayToEnd(player) > 0, hasFrames);
        EXPECT_EQ(listener.ends, 1);
    }
}

// One row's samples and the expected pixel for each case.
TEST(TheoraConvertTest, FixedPointConversionOfKnownSamples)
{
    struct Case
    {
        unsigned char y, cb, cr;
        uint32_t pixel;
    };
    const Case cases[] = {
        {128, 128, 128, 0xFF808080}, // grey
        {0, 128, 128, 0xFF000000},
        {255, 128, 128, 0xFFFFFFFF},
        {255, 255, 255, 0xFFFF7BFF}, // red and blue clamp; green = 255 - 43 - 89
        {0, 0, 0, 0xFF000000 | 132 << 8}, // green = 0 + 43 + 89; red and blue clamp at 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.y) << " " << int(c.cb) << " " << int(c.cr));
        unsigned char y = c.y, cb = c.cb, cr = c.cr;
        yuv_buffer frame{};
        frame.y_width = frame.y_height = frame.y_stride = 1;
        frame.uv_width = frame.uv_height = frame.uv_stride = 1;
        frame.y = &y;
        frame.u = &cb;
        frame.v = &cr;
        uint32_t pixel = 0;
        // The pitch is in bytes, so 4 is a row of one pixel. A chroma of 128 is neutral, which is
        // why the first three cases come out as plain greys.
        video::ConvertYuvToRgb(frame, 4, &pixel);
        EXPECT_EQ(pixel, c.pixel) << std::hex << pixel;
    }
}

// A 4 x 2 frame: each 2 x 2 block takes one chroma pair; rows land pitch
// (rounded down to whole pixels) apart, and what lies between is untouched.
TEST(TheoraConvertTest, ChromaIsSharedBy2x2BlocksAndRowsFollowThePitch)
{
    // The four zeros after each row are the stride's padding. Stepping by the width instead of the
    // stride would read them as the second row and turn it black.
    unsigned char luma[] = {128, 128, 128, 128, 0, 0, 0, 0, 64, 64, 64, 64, 0, 0, 0, 0}; // stride 8
    unsigned char cb[] = {128, 255};
    unsigned char cr[] = {128, 128};
    yuv_buffer frame{};
    frame.y_width = 4;
    frame.y_height = 2;
    frame.y_stride = 8;
    frame.uv_width = 2;
    frame.uv_height = 1;
    frame.uv_stride = 2;
    frame.y = luma;
    frame.u = cb;
    frame.v = cr;
    std::vector<uint32_t> out(12, 0x12345678);
    // The pitch of 27 bytes rounds down to 6 pixels, so the second row starts at index 6 and
    // indices 4, 5, 10 and 11 must keep their filler.
    video::ConvertYuvToRgb(frame, 6 * 4 + 3, out.data());
    const uint32_t grey = 0xFF808080, dark = 0xFF404040;
    // Only cb is off neutral here: red stays at the luma, green drops by 43 to 85, and blue would
    // be 128 + 220, so it clamps to 255. In the dark row 64 + 220 = 284 clamps as well.
    const uint32_t blueish = 0xFF000000 | 128 << 16 | (128 - 43) << 8 | 255;
    const uint32_t darkBlueish = 0xFF000000 | 64 << 16 | (64 - 43) << 8 | (64 + 220 > 255 ? 255 : 64 + 220);
    const std::vector<uint32_t> expected = {grey, grey, blueish, blueish, 0x12345678, 0x12345678,
                                            dark, dark, darkBlueish, darkBlueish, 0x12345678, 0x12345678};
    EXPECT_EQ(out, expected);
}
}

namespace
{
// The intro as the game reads it: from the packed data archive of the build's data root.
TEST(TheoraVideoPackedTest, TheIntroPlaysFromTheDataArchive)
{
    const std::filesystem::path root = std::filesystem::path(LW_BINARY_DIR) / "data";
    if (!std::filesystem::exists(root / "data.dat"))
        GTEST_SKIP() << "the game data is not built";
    const std::filesystem::path previous = std::filesystem::current_path();
    // The mount below names the archive by a relative path, so the data root has to be the working
    // folder. The previous one is put back at the end for the tests that follow.
    std::filesystem::current_path(root);
    file::FileManager* files = file::FileManager::Instance();
    files->mMounts[L"pz/"] = L"data.dat";
    {
        // The inner block destroys the player and the image before the mount is cleared and the
        // folder changed back.
        render::test::FakeRender render;
        render::Image image(std::make_unique<MemoryTexture>(&render, kWidth, kHeight, true));
        EndCounter listener;
        video::TheoraVideo player(&listener);
        // EXPECT and not ASSERT, since an early return would skip the clean-up below and leave the
        // mount and the folder to later tests.
        EXPECT_EQ(player.Open(kVideoPath), LWResultEnum::Ok);
        for (int i = 0; i < 1000 && !player.IsFinished(); ++i)
            EXPECT_EQ(player.Update(0.04f, &image), LWResultEnum::Ok);
        EXPECT_EQ(player.GetFramesDecoded(), kFrames);
        EXPECT_EQ(listener.ends, 1);
    }
    files->mMounts.clear();
    std::filesystem::current_path(previous);
}
}
