/*
 * Records frames of one image quad on a fake renderer and compares the calls it logs on replay: in
 * normal order, when not ready, after a failing command and after an abandoned scene. The fixture
 * keeps one renderer and one render state for the length of a test, so a later frame can show what
 * an earlier one left behind. The cache tests reuse that fixture and drive the Begin, Allocate and
 * End order directly. The rest pins down command buffer growth, colour packing and vertex layouts
 * with exact numbers.
 */
#include "Tests/Support/FakeRender.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/QuadFrame.h"

#include <gtest/gtest.h>

namespace render::test
{
using ::test::LogCapture;
namespace
{
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(mRender.Init(), LWResultEnum::Ok); }

    LWResultEnum Frame()
    {
        return ::test::RunFrame(mRender, [this] { return DrawQuad(); });
    }
    LWResultEnum DrawQuad() { return ::test::DrawImageQuad(mRender, mState); }

    FakeRender mRender;
    RenderState mState;
};

TEST_F(FrameTest, ReplaysTheFrameInOrder)
{
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    // The calls are compared as a whole, so an extra, missing or reordered one fails the test.
    const std::vector<std::string> expected = {
        "begin", "clear 1 4278190080", "shader", "format 0", "vb", "ib", "var Proj matrix", "var TextureSampler texture",
        "drawindexed 3 0 2 0 4", "end", "present"};
    EXPECT_EQ(mRender.mCalls, expected);
    // Replay leaves the buffer rewound, so the next frame records from the start.
    EXPECT_EQ(mRender.GetCommandBuffer().Position(), 0u);
}

TEST_F(FrameTest, NotReadyFrameRecordsAndReplaysNothing)
{
    mRender.mReady = false;
    // Being not ready is no error: the frame returns Ok and logs no calls.
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    EXPECT_TRUE(mRender.mCalls.empty());
    EXPECT_EQ(mRender.GetCommandBuffer().Position(), 0u);
    mRender.mReady = true;
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    EXPECT_EQ(mRender.mCalls.front(), "begin");
}

TEST_F(FrameTest, FailingCommandStillEndsAndPresentsTheScene)
{
    LogCapture::Clear();
    mRender.mFailing = "drawindexed";
    for (int frame = 0; frame < 2; ++frame)
    {
        // Clearing per frame makes the checks below look at this frame's calls alone.
        mRender.mCalls.clear();
        EXPECT_EQ(Frame(), LWResultEnum::Error);
        ASSERT_GE(mRender.mCalls.size(), 2u);
        EXPECT_EQ(mRender.mCalls[mRender.mCalls.size() - 2], "end");
        EXPECT_EQ(mRender.mCalls.back(), "present");
        EXPECT_EQ(mRender.GetCommandBuffer().Position(), 0u);
    }
    // Two frames failed but one record is expected: the same failure in the second frame is not
    // logged again.
    EXPECT_EQ(LogCapture::Records(), std::vector<std::wstring>{L"Render::ExecuteCommands: command 17 failed\n"});

    // The next frame replays whole, its state sent again.
    mRender.mFailing.clear();
    mRender.mCalls.clear();
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    EXPECT_EQ(mRender.mCalls.back(), "present");
    EXPECT_NE(std::find(mRender.mCalls.begin(), mRender.mCalls.end(), "shader"), mRender.mCalls.end());
}

TEST_F(FrameTest, FrameThatFailedInsideTheSceneDoesNotBreakTheNext)
{
    ASSERT_TRUE(mRender.BeginFrame());
    ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
    ASSERT_EQ(DrawQuad(), LWResultEnum::Ok);
    // ...the frame fails here: no EndScene, no replay.
    mRender.mCalls.clear();
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    EXPECT_EQ(mRender.mCalls.front(), "begin");
    // Exactly one begin shows that the commands of the abandoned scene were dropped and not
    // replayed ahead of the new ones.
    EXPECT_EQ(std::count(mRender.mCalls.begin(), mRender.mCalls.end(), "begin"), 1);
    EXPECT_NE(std::find(mRender.mCalls.begin(), mRender.mCalls.end(), "shader"), mRender.mCalls.end());
}

TEST_F(FrameTest, CommandBufferGrowsByHalfOrByNeedPlus1024)
{
    CommandBuffer buffer;
    const uint32_t op = OpPresent;
    ASSERT_EQ(buffer.Put(op), LWResultEnum::Ok);
    EXPECT_EQ(buffer.Size(), 4u + 1024u); // empty: 0 * 1.5 is too small
    // With the 4 bytes already written this needs 1104, which is 76 more than the buffer holds, so
    // it has to grow.
    std::vector<unsigned char> block(1100, 7);
    buffer.Write(block.data(), static_cast<unsigned>(block.size()));
    EXPECT_EQ(buffer.Size(), 1542u); // 1104 needed < trunc(1028 * 1.5)
    EXPECT_EQ(buffer.Position(), 1104u);
    // The first byte was written before the growth, so this shows that the old contents were
    // carried over.
    EXPECT_EQ(buffer.Data()[0], OpPresent);
    EXPECT_EQ(buffer.Data()[1103], 7);
}

class CacheTest : public FrameTest
{
};

TEST_F(CacheTest, FormatWithoutDrawsEndsCleanly)
{
    ASSERT_TRUE(mRender.BeginFrame());
    ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
    // Nothing allocated from the geometry or the 32-bit index cache.
    ASSERT_EQ(DrawQuad(), LWResultEnum::Ok);
    EXPECT_EQ(mRender.EndScene(), LWResultEnum::Ok);
    EXPECT_EQ(mRender.Present(), LWResultEnum::Ok);
    EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
}

TEST_F(CacheTest, OverflowBuffersAreCreatedOnDemandWithinTheOverflowSize)
{
    IndexCache16* cache = mRender.GetIndexCache16();
    ASSERT_EQ(cache->Begin(), LWResultEnum::Ok);
    unsigned short* data = nullptr;
    BufferLocation<IndexBuffer<unsigned short>> at;
    ASSERT_EQ(cache->Allocate(10240, &data, at), LWResultEnum::Ok); // fills the primary buffer
    // One more than an overflow buffer's 1024 indexes, so it is refused and no overflow buffer is
    // created for it.
    EXPECT_EQ(cache->Allocate(1025, &data, at), LWResultEnum::Error);
    EXPECT_EQ(cache->GetOverflowCount(), 0u);
    ASSERT_EQ(cache->Allocate(1000, &data, at), LWResultEnum::Ok);
    EXPECT_EQ(cache->GetOverflowCount(), 1u);
    EXPECT_EQ(at.mStart, 0u);
    // 1000 + 24 fills the first overflow buffer exactly, so the single index asked for next needs
    // another.
    ASSERT_EQ(cache->Allocate(24, &data, at), LWResultEnum::Ok);
    EXPECT_EQ(at.mStart, 1000u);
    EXPECT_EQ(cache->Allocate(1, &data, at), LWResultEnum::Ok); // a second overflow pair
    EXPECT_EQ(cache->GetOverflowCount(), 2u);
    EXPECT_EQ(cache->End(), LWResultEnum::Ok);
    EXPECT_EQ(cache->End(), LWResultEnum::Error); // not begun
    EXPECT_EQ(cache->Allocate(1, &data, at), LWResultEnum::Error);
}

TEST(ColorTest, PacksClampedChannelsAsARGB)
{
    struct Case
    {
        Color color;
        uint32_t packed;
    };
    // Channels are truncated, not rounded: 0.5 * 255 = 127.5 gives 0x7F and 0.25 * 255 = 63.75
    // gives 0x3F. Without the clamp, -0.004 * 255 would truncate to -1, whose low byte is 0xFF,
    // fully opaque.
    const Case cases[] = {
        {Color(1.0f, 0.0f, 0.0f, 1.0f), 0xFFFF0000u},
        {Color(0.5f, 0.25f, 1.0f, 0.0f), 0x007F3FFFu},
        {Color(0.0f, 0.0f, 0.0f, -0.004f), 0x00000000u}, // a fade overshooting below 0 stays transparent
        {Color(1.5f, 2.0f, 0.0f, 7.0f), 0xFFFFFF00u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.ToARGB(), c.packed);
}

TEST(VertexFormatTest, BuiltInLayouts)
{
    const VertexFormat& v2d = VertexFormat::Get(SVertex2D::FormatId);
    const VertexFormat& geom = VertexFormat::Get(SVertexGeom::FormatId);
    const VertexFormat& rt = VertexFormat::Get(SVertexRT::FormatId);
    EXPECT_EQ(SVertex2D::FormatId, 0u);
    EXPECT_EQ(SVertexGeom::FormatId, 1u);
    EXPECT_EQ(SVertexRT::FormatId, 2u);
    EXPECT_EQ(v2d.mFvf, FvfXYZW | FvfDiffuse | FvfSpecular | 0x100u);
    EXPECT_EQ(geom.mFvf, FvfXYZ | FvfDiffuse);
    EXPECT_EQ(rt.mFvf, FvfXYZW | 0x100u);
    // Four position floats, two packed colours and two texture floats: 16 + 8 + 8 = 32, which puts
    // the texture coordinates at 24.
    EXPECT_EQ(v2d.mStride, 32u);
    EXPECT_EQ(v2d.mPrimaryCacheSize, 40960u);
    EXPECT_EQ(v2d.mOverflowCacheSize, 10240u);
    ASSERT_EQ(v2d.mTexCoordSets.size(), 1u);
    EXPECT_EQ(v2d.mTexCoordSets[0].mOffset, 24u);
    EXPECT_EQ(rt.mPrimaryCacheSize, 0u);

    VertexFormat wide(40, 0, 0);
    wide.AddElement(VertexElementKind::Position, "pos", 3, 12, 0);
    wide.AddElement(VertexElementKind::TexCoord, "t0", 1, 4, 12);
    wide.AddElement(VertexElementKind::TexCoord, "t1", 3, 12, 16);
    wide.AddElement(VertexElementKind::TexCoord, "t2", 4, 16, 28);
    wide.Finish();
    // Each set has a two-bit size code from bit 16 up: 3 for one float, 1 for three, 2 for four.
    // The last term is the number of sets.
    EXPECT_EQ(wide.mFvf, FvfXYZ | (3u << 16) | (1u << 18) | (2u << 20) | (3u << 8));
}
}
}
