/*
 * Feeds draws to a fake renderer and compares the bytes in its command buffer with a stream built
 * by hand. The state commands of a draw are recorded when it is issued, but the draw itself is
 * held back so that a following one can join it; FlushDraw or a state change writes it out. The
 * fixture opens a frame and a scene, marks the buffer position, and the tests compare what was
 * recorded after the mark. Expected streams contain raw pointers, so they must be built from the
 * same objects the draws used.
 */
#include "Tests/Support/FakeRender.h"

#include <gtest/gtest.h>

namespace render::test
{
namespace
{
// A drawing pass as the drawing context runs it: one state block, reused for
// every draw, filled with the buffers of each allocation.
class RecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mRender.Init(), LWResultEnum::Ok);
        ASSERT_TRUE(mRender.BeginFrame());
        ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
        mState.mBlendMode = BlendAlpha;
        mTextured = mRender.GetTexturedMultShader();
        mTextured->SetProjection(&mRender.GetProjection());
        // Taken last, so that commands recorded by the start of the frame and scene stay out of
        // the comparison.
        mMark = Position();
    }

    unsigned Position() { return mRender.GetCommandBuffer().Position(); }

    // The bytes recorded since the last mark.
    std::vector<unsigned char> Recorded()
    {
        // A draw still held back is not in these bytes, so tests that draw call FlushDraw first.
        const unsigned char* data = mRender.GetCommandBuffer().Data();
        return std::vector<unsigned char>(data + mMark, data + Position());
    }

    // An image quad: 4 vertices, 6 indices, the textured shader.
    void Quad()
    {
        // The vertices and indices are left unwritten, as the tests compare commands and not
        // buffer contents. Successive quads take neighbouring ranges: indices from 0, 6 and 12,
        // vertices from 0, 4 and 8.
        SVertex2D* vertices = nullptr;
        BufferLocation<VertexBuffer<SVertex2D>> v;
        ASSERT_EQ(mRender.GetVertexCache<SVertex2D>()->Allocate(4, &vertices, v), LWResultEnum::Ok);
        unsigned short* indices = nullptr;
        BufferLocation<IndexBuffer<unsigned short>> i;
        ASSERT_EQ(mRender.GetIndexCache16()->Allocate(6, &indices, i), LWResultEnum::Ok);
        // The buffers are known only after both allocations, so the state is filled in here and
        // handed over before the draw.
        mState.mVertexBuffer = v.mBuffer->GetBuffer();
        mState.mIndexBuffer = i.mBuffer->GetBuffer();
        mState.mShader = mTextured->GetImpl();
        mRender.SetState(mState);
        ASSERT_EQ(mRender.DrawIndexed(PrimitiveTriangleList, i.mStart, 2, v.mStart, 4), LWResultEnum::Ok);
    }

    // A filled rectangle: 4 geometry vertices, 6 indices, the geometry shader.
    void FilledRect()
    {
        SVertexGeom* vertices = nullptr;
        BufferLocation<VertexBuffer<SVertexGeom>> v;
        // This vertex type has a cache of its own, so after a Quad the vertices start at 0 again,
        // while the shared index cache goes on at 6.
        ASSERT_EQ(mRender.GetVertexCache<SVertexGeom>()->Allocate(4, &vertices, v), LWResultEnum::Ok);
        unsigned short* indices = nullptr;
        BufferLocation<IndexBuffer<unsigned short>> i;
        ASSERT_EQ(mRender.GetIndexCache16()->Allocate(6, &indices, i), LWResultEnum::Ok);
        mState.mVertexBuffer = v.mBuffer->GetBuffer();
        mState.mIndexBuffer = i.mBuffer->GetBuffer();
        mState.mShader = mRender.GetGeomShader()->GetImpl();
        mRender.GetGeomShader()->SetProjection(&mRender.GetProjection());
        mRender.SetState(mState);
        ASSERT_EQ(mRender.DrawIndexed(PrimitiveTriangleList, i.mStart, 2, v.mStart, 4), LWResultEnum::Ok);
    }

    // The state commands of the first textured draw of a scene.
    Bytes FirstTexturedState()
    {
        // Reads the buffers out of mState at the time of the call. Call it after a Quad, and
        // before a FilledRect, which overwrites them.
        Bytes b;
        b.Op(OpSetShader, mTextured->GetImpl());
        b.Op(OpSetVertexFormat, uint32_t{SVertex2D::FormatId}).Op(OpSetVertexBuffer, mState.mVertexBuffer);
        b.Op(OpSetIndexBuffer, mState.mIndexBuffer).Op(OpSetBlendMode, uint32_t{BlendAlpha});
        // Two variables follow, each as its number and a pointer: 0 is the projection, 1 the
        // texture, null because none has been set yet.
        b.Op(OpShaderVariables, mTextured->GetImpl(), uint8_t{2}, uint8_t{0}, &mRender.GetProjection(), uint8_t{1},
             static_cast<Texture*>(nullptr));
        return b;
    }

    // Appends one indexed draw. The count is in triangles, so two merged quads give 4; the fixed 2
    // before the start stays the same for merged draws.
    static uint32_t DrawIndexedArgs(Bytes& b, uint32_t start, uint32_t count, uint32_t minVertex, uint32_t vertices)
    {
        b.Op(OpDrawIndexed, uint32_t{PrimitiveTriangleList}, uint32_t{2}, start, count, minVertex, vertices);
        return 0;
    }

    FakeRender mRender;
    RenderState mState;
    ShaderTextured* mTextured = nullptr;
    // Buffer offset where Recorded begins; a test may move it forward to leave out commands it
    // does not examine.
    unsigned mMark = 0;
};

// Equal state and adjoining ranges let the second quad extend the first: 2 + 2 triangles from
// index 0, using vertices 0 to 7.
TEST_F(RecordingTest, TwoQuadsOfOneTextureBecomeOneIndexedDraw)
{
    Quad();
    Quad();
    ASSERT_EQ(mRender.FlushDraw(), LWResultEnum::Ok);

    Bytes expected = FirstTexturedState();
    DrawIndexedArgs(expected, 0, 4, 0, 8);
    EXPECT_EQ(Recorded(), expected.Get());
}

TEST_F(RecordingTest, BlendChangeSplitsTheBatch)
{
    Quad();
    mState.mBlendMode = BlendAdditive;
    Quad();
    ASSERT_EQ(mRender.FlushDraw(), LWResultEnum::Ok);

    // The held draw must go out before the blend command, or the first quad would be blended
    // additively. Shader, buffers and variables are unchanged and are not sent again.
    Bytes expected = FirstTexturedState();
    DrawIndexedArgs(expected, 0, 2, 0, 4);
    expected.Op(OpSetBlendMode, uint32_t{BlendAdditive});
    DrawIndexedArgs(expected, 6, 2, 4, 4);
    EXPECT_EQ(Recorded(), expected.Get());
}

TEST_F(RecordingTest, ImageThenFilledRectangleSwitchesShaderAndBuffers)
{
    Quad();
    // Built between the two draws, while mState still holds the buffers of the image quad.
    Bytes expected = FirstTexturedState();
    FilledRect();
    ASSERT_EQ(mRender.FlushDraw(), LWResultEnum::Ok);

    Shader* geom = mRender.GetGeomShader();
    DrawIndexedArgs(expected, 0, 2, 0, 4);
    expected.Op(OpSetShader, geom->GetImpl());
    // mState now holds the buffers of the rectangle. No index buffer or blend command is expected,
    // since both are the same as for the quad.
    expected.Op(OpSetVertexFormat, uint32_t{SVertexGeom::FormatId}).Op(OpSetVertexBuffer, mState.mVertexBuffer);
    expected.Op(OpShaderVariables, geom->GetImpl(), uint8_t{1}, uint8_t{0}, &mRender.GetProjection());
    DrawIndexedArgs(expected, 6, 2, 0, 4);
    EXPECT_EQ(Recorded(), expected.Get());
}

TEST_F(RecordingTest, ClipRectangleCountsOnlyWhileClipping)
{
    Quad();
    mState.mClipRect = math::RectF{10.0f, 20.0f, 30.0f, 40.0f};
    Quad(); // clipping is off: nothing changes, the quads merge
    mState.mClipEnabled = true;
    Quad();
    ASSERT_EQ(mRender.FlushDraw(), LWResultEnum::Ok);

    Bytes expected = FirstTexturedState();
    DrawIndexedArgs(expected, 0, 4, 0, 8);
    // Turning clipping on sends the rectangle stored earlier, its floats written as integers. The
    // third quad starts at index 12 and vertex 8, after the two merged ones.
    expected.Op(OpEnableScissor, uint8_t{1}).Op(OpScissorRect, int32_t{10}, int32_t{20}, int32_t{30}, int32_t{40});
    DrawIndexedArgs(expected, 12, 2, 8, 4);
    EXPECT_EQ(Recorded(), expected.Get());
}

TEST_F(RecordingTest, TargetSwitchReEmitsTheClipState)
{
    mRender.SetReEmitClip(true); // as the Direct3D 9 renderer does
    std::unique_ptr<Texture> owned;
    ASSERT_EQ(mRender.CreateTexture(owned), LWResultEnum::Ok);
    Texture* target = owned.get();
    mState.mClipEnabled = true;
    mState.mClipRect = math::RectF{1.0f, 2.0f, 3.0f, 4.0f};
    Quad();
    // The state of the first quad is already recorded and its draw still held, so the expected
    // bytes begin with that draw and no state commands.
    mMark = Position();
    mState.mTarget = target;
    Quad();
    mState.mTarget = nullptr;
    Quad();
    ASSERT_EQ(mRender.FlushDraw(), LWResultEnum::Ok);

    Bytes expected;
    DrawIndexedArgs(expected, 0, 2, 0, 4);
    expected.Op(OpSetRenderTarget, target);
    // The clip settings in mState did not change; they are sent again because the target did.
    // Without this a renderer whose target switch resets clipping would draw unclipped.
    expected.Op(OpEnableScissor, uint8_t{1}).Op(OpScissorRect, int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4});
    DrawIndexedArgs(expected, 6, 2, 4, 4);
    // A null target is recorded as a command of its own, not as a render target with a null
    // pointer.
    expected.Op(OpSetBackBuffer);
    expected.Op(OpEnableScissor, uint8_t{1}).Op(OpScissorRect, int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4});
    DrawIndexedArgs(expected, 12, 2, 8, 4);
    EXPECT_EQ(Recorded(), expected.Get());
}

TEST_F(RecordingTest, ClearOnANewTargetRecordsTheSwitchFirst)
{
    std::unique_ptr<Texture> owned;
    ASSERT_EQ(mRender.CreateTexture(owned), LWResultEnum::Ok);
    Texture* target = owned.get();
    const Color black(0.0f, 0.0f, 0.0f, 1.0f);
    mState.mTarget = target;
    mRender.SetTarget(mState);
    ASSERT_EQ(mRender.Clear(ClearTarget, black, 1.0f, 0), LWResultEnum::Ok);
    ASSERT_EQ(mRender.Clear(ClearTarget, black, 1.0f, 0), LWResultEnum::Ok);

    Bytes clear;
    clear.Op(OpClear, uint32_t{ClearTarget}, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, uint32_t{0});
    Bytes expected;
    expected.Op(OpSetRenderTarget, target);
    // One clear is encoded and appended twice after a single switch: the second clear finds the
    // target already set.
    for (int i = 0; i < 2; ++i)
        for (unsigned char byte : clear.Get())
            expected.Add(byte);
    EXPECT_EQ(Recorded(), expected.Get());
}

// Contiguous draws of each primitive type: lists merge, strips and fans never do.
TEST_F(RecordingTest, OnlyListsMerge)
{
    struct Case
    {
        // The second draw starts at verticesPerPrimitive, right behind the first. For a triangle
        // list these are vertices 0 to 2 and 3 to 5, which become one draw of 2 primitives from 0.
        // Joining two strips the same way would add primitives that span both.
        uint32_t type;
        uint32_t verticesPerPrimitive;
        int expectedDraws;
    };
    const Case cases[] = {
        {PrimitivePointList, 1, 1},     {PrimitiveLineList, 2, 1},     {PrimitiveTriangleList, 3, 1},
        {PrimitiveLineStrip, 2, 2},     {PrimitiveTriangleStrip, 3, 2}, {PrimitiveTriangleFan, 3, 2},
    };
    mState.mShader = mRender.GetGeomShader()->GetImpl();
    SVertexGeom* vertices = nullptr;
    BufferLocation<VertexBuffer<SVertexGeom>> v;
    ASSERT_EQ(mRender.GetVertexCache<SVertexGeom>()->Allocate(64, &vertices, v), LWResultEnum::Ok);
    mState.mVertexBuffer = v.mBuffer->GetBuffer();
    mRender.SetState(mState);
    // Records the state ahead of the loop, so that the bytes after the mark of a case are draws
    // alone.
    ASSERT_EQ(mRender.FlushState(), LWResultEnum::Ok);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        mMark = Position();
        ASSERT_EQ(mRender.Draw(c.type, 0, 1), LWResultEnum::Ok);
        ASSERT_EQ(mRender.Draw(c.type, c.verticesPerPrimitive, 1), LWResultEnum::Ok);
        // Ends the case; a draw left pending would be recorded after the mark of the next one.
        ASSERT_EQ(mRender.FlushDraw(), LWResultEnum::Ok);
        Bytes expected;
        if (c.expectedDraws == 1)
            expected.Op(OpDraw, c.type, uint32_t{0}, uint32_t{2});
        else
            expected.Op(OpDraw, c.type, uint32_t{0}, uint32_t{1}).Op(OpDraw, c.type, c.verticesPerPrimitive, uint32_t{1});
        EXPECT_EQ(Recorded(), expected.Get());
    }
}

TEST_F(RecordingTest, ChangedVariableIsSentWithTheNextDraw)
{
    Quad();
    std::unique_ptr<Texture> owned;
    ASSERT_EQ(mRender.CreateTexture(owned), LWResultEnum::Ok);
    Texture* texture = owned.get();
    // Set on the shader and not in mState, so the change has to be noticed at the next draw. The
    // held quad is recorded first and keeps the null texture.
    mTextured->SetTexture(texture);
    Quad();
    ASSERT_EQ(mRender.FlushDraw(), LWResultEnum::Ok);

    Bytes expected = FirstTexturedState();
    DrawIndexedArgs(expected, 0, 2, 0, 4);
    // Every variable of the pair goes again, not only the changed one.
    expected.Op(OpShaderVariables, mTextured->GetImpl(), uint8_t{2}, uint8_t{0}, &mRender.GetProjection(),
                uint8_t{1}, texture);
    DrawIndexedArgs(expected, 6, 2, 4, 4);
    EXPECT_EQ(Recorded(), expected.Get());
}
}
}
