/*
 * Tests the Graphics draw context against a fake renderer that records device calls as strings.
 * The fixture opens a frame and a scene; a test draws through a Graphics, then checks the vertices
 * in the state's current buffer or, once EndFrame has closed the scene and replayed the queued
 * commands, the recorded calls. A draw method returns an object that carries the draw's payload,
 * and the draw happens when the payload's last owner is destroyed, so a chained call is complete
 * at its semicolon. Expected vertex positions lie half a pixel left of and above the requested
 * ones.
 */
#include "FakeDrawing.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace render::test
{
namespace
{
struct Corner
{
    float x, y;
};

class GraphicsTest : public ::testing::Test
{
protected:
    // The draws of a test are queued into the scene opened here. If an ASSERT fails, gtest skips
    // the test body but still runs TearDown, which then deletes a null mImage.
    void SetUp() override
    {
        ASSERT_EQ(mRender.Init(), LWResultEnum::Ok);
        ASSERT_TRUE(mRender.BeginFrame());
        ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
        mImage = new SizedImage(&mRender, 16, 8);
    }
    void TearDown() override
    {
        if (mRender.IsSceneOpen())
            EndFrame();
        delete mImage;
    }

    // Closes and replays the frame; the calls the device saw.
    const std::vector<std::string>& EndFrame()
    {
        // Drops what was recorded while the test was drawing. The reference returned below is the
        // renderer's own list, so later calls change it.
        mRender.mCalls.clear();
        EXPECT_EQ(mRender.EndScene(), LWResultEnum::Ok);
        EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
        return mRender.mCalls;
    }

    // The vertices of the last draw's buffer, from its first element.
    template <class V>
    const V* Vertices(Graphics& g)
    {
        // Needs an earlier draw, as the buffer pointer is null until then. Draws can share the
        // buffer, so after i quads the next one starts at element 4 * i.
        return static_cast<FakeBuffer*>(g.GetState().mVertexBuffer)->Elements<V>();
    }

    // Corners run from the top left through top right and bottom right to bottom left. The
    // tolerance takes up rounding in the transforms.
    void ExpectCorners(const SVertex2D* v, const Corner (&expected)[4])
    {
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(v[k].x, expected[k].x, 1e-4f) << "corner " << k;
            EXPECT_NEAR(v[k].y, expected[k].y, 1e-4f) << "corner " << k;
        }
    }

    // rfind from position 0 can match at the start alone, so this is a prefix test.
    size_t CountCalls(const std::vector<std::string>& calls, const std::string& prefix)
    {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }

    FakeRender mRender;
    SizedImage* mImage = nullptr;
};

// Anchor values 0, 1 and 2 mean left or top, right or bottom, and centre. Centred, the 16 pixels
// span -8 to 8, less half a pixel -8.5 to 7.5. A flip swaps texture coordinates and leaves the
// corners alone. The part at (4, 2) of size 8 x 4 has u from 4 / 16 = 0.25 to 12 / 16 = 0.75.
TEST_F(GraphicsTest, ImageQuadFollowsAnchorsFlipsAndSource)
{
    struct Case
    {
        const char* name;
        uint32_t h, v;
        bool flipU, flipV;
        math::RectF source;
        Corner corners[4];
        float u0, v0, u1, v1; // top-left and bottom-right texture coordinates
    };
    const Case cases[] = {
        {"top left", 0, 0, false, false, {0, 0, 16, 8}, {{-0.5f, -0.5f}, {15.5f, -0.5f}, {15.5f, 7.5f}, {-0.5f, 7.5f}},
         0, 0, 1, 1},
        {"centre", 2, 2, false, false, {0, 0, 16, 8}, {{-8.5f, -4.5f}, {7.5f, -4.5f}, {7.5f, 3.5f}, {-8.5f, 3.5f}},
         0, 0, 1, 1},
        {"right bottom", 1, 1, false, false, {0, 0, 16, 8},
         {{-16.5f, -8.5f}, {-0.5f, -8.5f}, {-0.5f, -0.5f}, {-16.5f, -0.5f}}, 0, 0, 1, 1},
        {"centre mirrored", 2, 2, true, false, {0, 0, 16, 8},
         {{-8.5f, -4.5f}, {7.5f, -4.5f}, {7.5f, 3.5f}, {-8.5f, 3.5f}}, 1, 0, 0, 1},
        {"upside down", 0, 0, false, true, {0, 0, 16, 8},
         {{-0.5f, -0.5f}, {15.5f, -0.5f}, {15.5f, 7.5f}, {-0.5f, 7.5f}}, 0, 1, 1, 0},
        {"part", 0, 0, false, false, {4, 2, 8, 4}, {{-0.5f, -0.5f}, {7.5f, -0.5f}, {7.5f, 3.5f}, {-0.5f, 3.5f}},
         0.25f, 0.25f, 0.75f, 0.75f},
    };
    Graphics g(&mRender);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The parameter is a temporary, so the quad is written when this statement ends and can be
        // read in the next.
        g.DrawImagePart(mImage, c.source).Anchor(c.h, c.v).Flip(c.flipU, c.flipV);
        const SVertex2D* v = Vertices<SVertex2D>(g) + 4 * i;
        ExpectCorners(v, c.corners);
        EXPECT_FLOAT_EQ(v[0].u, c.u0);
        EXPECT_FLOAT_EQ(v[0].v, c.v0);
        EXPECT_FLOAT_EQ(v[2].u, c.u1);
        EXPECT_FLOAT_EQ(v[2].v, c.v1);
        EXPECT_FLOAT_EQ(v[1].u, c.u1);
        EXPECT_FLOAT_EQ(v[3].v, c.v1);
    }
    // All six quads had the same state: one indexed draw.
    EXPECT_EQ(CountCalls(EndFrame(), "drawindexed"), 1u);
    // Six quads make 12 triangles over 24 vertices.
    EXPECT_EQ(CountCalls(mRender.mCalls, "drawindexed 3 0 12 0 24"), 1u);
}

// Chained transforms apply in the order they are written, and the half pixel comes off last. In
// "translated, then scaled" the left edge is (0 + 10) * 2 - 0.5 = 19.5; the other order would give
// 0 * 2 + 10 - 0.5 = 9.5.
TEST_F(GraphicsTest, TransformsApplyInTheirOrder)
{
    // Takes (x, y) to (-y, x): the image corner (16, 0) goes to (0, 16), which is (-0.5, 15.5)
    // after the half pixel.
    math::Transform2D quarterTurn;
    quarterTurn.RotateDegrees(90.0f);
    math::Transform3D world;
    world.Translate(100.0f, 0.0f, 5.0f);

    struct Case
    {
        const char* name;
        std::function<void(Graphics&)> draw;
        Corner corners[4];
    };
    const Case cases[] = {
        {"translated", [&](Graphics& g) { g.DrawImage(mImage).Translate(10, 20); },
         {{9.5f, 19.5f}, {25.5f, 19.5f}, {25.5f, 27.5f}, {9.5f, 27.5f}}},
        {"scaled", [&](Graphics& g) { g.DrawImage(mImage).Scale(2); },
         {{-0.5f, -0.5f}, {31.5f, -0.5f}, {31.5f, 15.5f}, {-0.5f, 15.5f}}},
        {"translated, then scaled", [&](Graphics& g) { g.DrawImage(mImage).Translate(10, 20).Scale(2); },
         {{19.5f, 39.5f}, {51.5f, 39.5f}, {51.5f, 55.5f}, {19.5f, 55.5f}}},
        {"scaled apart", [&](Graphics& g) { g.DrawImage(mImage).ScaleXY(2, 3); },
         {{-0.5f, -0.5f}, {31.5f, -0.5f}, {31.5f, 23.5f}, {-0.5f, 23.5f}}},
        {"stretched", [&](Graphics& g) { g.DrawImageStretched(mImage, {5, 6, 32, 16}); },
         {{4.5f, 5.5f}, {36.5f, 5.5f}, {36.5f, 21.5f}, {4.5f, 21.5f}}},
        {"part stretched", [&](Graphics& g) { g.DrawImagePartStretched(mImage, {0, 0, 8, 8}, {0, 0, 4, 2}); },
         {{-0.5f, -0.5f}, {3.5f, -0.5f}, {3.5f, 1.5f}, {-0.5f, 1.5f}}},
        {"turned", [&](Graphics& g) { g.DrawImage(mImage).ToTransform2D(quarterTurn); },
         {{-0.5f, -0.5f}, {-0.5f, 15.5f}, {-8.5f, 15.5f}, {-8.5f, -0.5f}}},
        {"world", [&](Graphics& g) {
             g.SetTransform(&world);
             g.DrawImage(mImage).Translate(1, 2);
             g.SetTransform(nullptr);
         },
         {{100.5f, 1.5f}, {116.5f, 1.5f}, {116.5f, 9.5f}, {100.5f, 9.5f}}},
    };
    Graphics g(&mRender);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        cases[i].draw(g);
        const SVertex2D* v = Vertices<SVertex2D>(g) + 4 * i;
        ExpectCorners(v, cases[i].corners);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(v[k].z, 0.0f); // flattened, also after a world z
    }
}

// A conversion such as Translate hands the payload on, and the destructor of the object that still
// holds it draws. The chain can leave several objects behind and still draw once.
TEST_F(GraphicsTest, PayloadIsDrawnOnceByItsLastOwner)
{
    Graphics g(&mRender);
    {
        auto untransformed = g.DrawImage(mImage);
        auto moved = std::move(untransformed);
        EXPECT_FALSE(untransformed.OwnsPayload());
        {
            auto translated = moved.Translate(10, 20);
            EXPECT_FALSE(moved.OwnsPayload());
            // A second conversion of a parameter that gave its payload away
            // owns nothing either.
            auto again = moved.Translate(30, 40);
            EXPECT_FALSE(again.OwnsPayload());
            EXPECT_EQ(g.GetState().mVertexBuffer, nullptr); // nothing drawn yet
        }
        // The end of the block destroyed again, which drew nothing, then translated, which drew. x
        // is 0 + 10 - 0.5 = 9.5, so Translate(30, 40) had no effect.
        EXPECT_NE(g.GetState().mVertexBuffer, nullptr);
        EXPECT_FLOAT_EQ(Vertices<SVertex2D>(g)[0].x, 9.5f);
    }
    // One quad: two triangles of four vertices.
    const std::vector<std::string>& calls = EndFrame();
    EXPECT_EQ(CountCalls(calls, "drawindexed"), 1u);
    EXPECT_EQ(CountCalls(calls, "drawindexed 3 0 2 0 4"), 1u);
}

TEST_F(GraphicsTest, DrawsWithoutImageOrEmitterDrawNothing)
{
    Graphics g(&mRender);
    g.DrawImage(nullptr).Anchor(AnchorCenter, AnchorMiddle).Translate(5, 5);
    g.DrawImageStretched(nullptr, {0, 0, 10, 10});
    g.DrawParticles(nullptr);
    EXPECT_EQ(g.GetState().mVertexBuffer, nullptr);
    EXPECT_EQ(CountCalls(EndFrame(), "drawindexed"), 0u);
}

TEST_F(GraphicsTest, ColourTintAndShaderMode)
{
    Graphics g(&mRender);
    // Colour channels are cut, not rounded: alpha 0.5 * 255 = 127.5 is packed as 0x7F.
    g.SetColorRGBA(1.0f, 0.0f, 0.0f, 0.5f);
    g.SetTint(0.5f);
    g.DrawImage(mImage);
    const SVertex2D* v = Vertices<SVertex2D>(g);
    EXPECT_EQ(v[0].diffuse, 0x7FFF0000u);
    EXPECT_EQ(v[3].specular, 0x7F80u); // green 127 = tint, blue 128 = 1 - tint
    EXPECT_EQ(g.GetState().mShader, mRender.GetTexturedMultShader()->GetImpl());

    struct Case
    {
        float tint;
        uint32_t specular;
    };
    // Tints outside 0 to 1 are clamped: 2.0 packs like 1.0, and -1.0 like 0.0.
    for (const Case& c : {Case{0.0f, 0xFFu}, Case{1.0f, 0xFF00u}, Case{2.0f, 0xFF00u}, Case{-1.0f, 0xFFu}})
    {
        g.SetTint(c.tint);
        EXPECT_EQ(g.GetTintSpecular(), c.specular) << c.tint;
    }

    g.SetShaderMode(ShaderModeTint);
    g.DrawImage(mImage);
    EXPECT_EQ(g.GetState().mShader, mRender.GetTexturedTintShader()->GetImpl());
    g.SetShaderMode(7); // not a mode: nothing changes
    EXPECT_EQ(g.GetShaderMode(), ShaderModeTint);
    EXPECT_EQ(g.GetTexturedShader(), mRender.GetTexturedTintShader());
    // Setting a shader directly switches to the custom mode, even with null; the textured shader
    // then falls back to the multiplying one until a mode is chosen again.
    g.SetShader(nullptr);
    EXPECT_EQ(g.GetShaderMode(), ShaderModeCustom);
    EXPECT_EQ(g.GetTexturedShader(), mRender.GetTexturedMultShader());
    g.SetShaderMode(ShaderModeTint);
    EXPECT_EQ(g.GetTexturedShader(), mRender.GetTexturedTintShader());
}

TEST_F(GraphicsTest, LinesAndFilledRectanglesUseTheGeometryShader)
{
    Graphics g(&mRender);
    g.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    g.DrawLine({1, 2}, {5, 6});
    const SVertexGeom* line = Vertices<SVertexGeom>(g);
    EXPECT_FLOAT_EQ(line[0].x, 0.5f);
    EXPECT_FLOAT_EQ(line[1].y, 5.5f);
    EXPECT_EQ(line[1].diffuse, 0xFF00FF00u);
    g.FillRect({12, 3, 4, 5});
    const SVertexGeom* rect = Vertices<SVertexGeom>(g) + 2;
    const Corner corners[4] = {{11.5f, 2.5f}, {15.5f, 2.5f}, {15.5f, 7.5f}, {11.5f, 7.5f}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(rect[k].x, corners[k].x);
        EXPECT_FLOAT_EQ(rect[k].y, corners[k].y);
    }
    EXPECT_EQ(g.GetState().mShader, mRender.GetGeomShader()->GetImpl());
    // The state is sent once, before the line, and the rectangle adds just its index buffer. Its
    // two triangles use four vertices from vertex 2 on, behind the two of the line.
    const std::vector<std::string> expected = {"begin", "shader", "format 1", "vb", "blend 1", "var Proj matrix",
                                               "draw 1 0 1", "ib", "drawindexed 3 0 2 2 4", "end"};
    EXPECT_EQ(EndFrame(), expected);
}

TEST_F(GraphicsTest, ClipRectangleUsesTheViewOfTheTarget)
{
    SizedImage target(&mRender, 64, 64);
    // Moves by (10, 20) and scales by 2: the clip corner (5, 5) becomes (5 * 2 + 10, 5 * 2 + 20) =
    // (20, 30), and the size 10 becomes 20.
    target.SetView(10.0f, 20.0f, 2.0f, 2.0f);
    {
        Graphics g(&target);
        g.SetClipRect({5, 5, 10, 10});
        g.DrawImage(mImage);
        g.ResetClipRect();
        g.DrawImage(mImage);
    }
    const std::vector<std::string>& calls = EndFrame();
    const auto on = std::find(calls.begin(), calls.end(), "scissor on");
    ASSERT_NE(on, calls.end());
    EXPECT_EQ(*(on + 1), "scissor 20 30 20 20");
    EXPECT_EQ(CountCalls(calls, "scissor off"), 1u);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1], "target");
    EXPECT_EQ(CountCalls(calls, "begin"), 1u); // joined the frame's scene
}

TEST_F(GraphicsTest, TargetContextOutsideASceneReplaysItsOwn)
{
    // Closes the fixture's scene, so that the context below has none to join and must open, end
    // and replay its own.
    EndFrame();
    SizedImage target(&mRender, 8, 8);
    mRender.mCalls.clear();
    {
        Graphics g(&target);
        EXPECT_TRUE(mRender.IsSceneOpen());
        EXPECT_EQ(g.Clear(ClearTarget, Color(0, 0, 1, 1), 1.0f, 0), LWResultEnum::Ok);
        g.FillRect({0, 0, 4, 4});
        // Replays what is queued so far and goes on in a new scene, hence two "begin" calls by the
        // end.
        EXPECT_EQ(g.Flush(), LWResultEnum::Ok);
        EXPECT_EQ(CountCalls(mRender.mCalls, "drawindexed"), 1u); // the flush replayed the draw
        g.FillRect({4, 4, 4, 4});
    }
    EXPECT_FALSE(mRender.IsSceneOpen());
    // 4278190335 is 0xFF0000FF, the opaque blue of the clear as an ARGB number.
    const std::vector<std::string> expectedStart = {"begin", "target", "clear 1 4278190335"};
    ASSERT_GE(mRender.mCalls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(mRender.mCalls.begin(), mRender.mCalls.begin() + 3), expectedStart);
    EXPECT_EQ(CountCalls(mRender.mCalls, "drawindexed"), 2u);
    EXPECT_EQ(CountCalls(mRender.mCalls, "begin"), 2u);
    EXPECT_EQ(mRender.mCalls.back(), "end");
}

TEST_F(GraphicsTest, TextIsPlacedByItsAnchorsAndReportsItsSize)
{
    BlockFont font;
    const std::wstring text = L"abc"; // 30 x 20
    Graphics g(&mRender);
    g.SetFont(&font);
    struct Case
    {
        uint32_t h, v;
        Corner topLeft;
    };
    // The texts are placed at (100, 100). Right and bottom give 100 - 30 - 0.5 = 69.5 and 100 - 20
    // - 0.5 = 79.5. The baseline lies 15 below the top of the text, so the top comes to 100 - 15 -
    // 0.5 = 84.5.
    const Case cases[] = {
        {AnchorLeft, AnchorTop, {99.5f, 99.5f}},     {AnchorRight, AnchorBottom, {69.5f, 79.5f}},
        {AnchorCenter, AnchorMiddle, {84.5f, 89.5f}}, {AnchorLeft, AnchorBaseline, {99.5f, 84.5f}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        g.DrawText(text).Anchor(cases[i].h, cases[i].v).Translate(100, 100);
        const SVertex2D* v = Vertices<SVertex2D>(g) + 12 * i;
        EXPECT_FLOAT_EQ(v[0].x, cases[i].topLeft.x) << i;
        EXPECT_FLOAT_EQ(v[0].y, cases[i].topLeft.y) << i;
    }

    float width = 0, height = 0;
    math::BoundingBox bounds;
    // Size reports the unscaled text. Bounds includes the Anchor and Scale that follow it in the
    // chain: x from -15 * 2 to 15 * 2, y down to 20 * 2, without the half pixel.
    g.DrawText(text).Size(&width, &height).Bounds(&bounds).Anchor(AnchorCenter, AnchorTop).Scale(2);
    EXPECT_EQ(width, 30.0f);
    EXPECT_EQ(height, 20.0f);
    EXPECT_FLOAT_EQ(bounds.min.x, -30.0f);
    EXPECT_FLOAT_EQ(bounds.max.x, 30.0f);
    EXPECT_FLOAT_EQ(bounds.max.y, 40.0f);

    // Without a font nothing is drawn.
    g.SetFont(nullptr);
    // The texts above already made a buffer, so its fill is compared instead of looking for a null
    // pointer.
    const uint32_t before = g.GetState().mVertexBuffer->GetUsed();
    g.DrawText(text);
    EXPECT_EQ(g.GetState().mVertexBuffer->GetUsed(), before);
}

TEST_F(GraphicsTest, MeasuringTextTouchesNoRenderer)
{
    BlockFont font;
    const std::wstring text = L"abcd";
    float width = 0, height = 0;
    // Built by hand without a context; it holds pointers to the text and font, which must outlive
    // it. Four letters of 10 give the width 40.
    DrawTextParam payload;
    payload.mText = &text;
    payload.mFont = &font;
    DrawUntransformedParam<DrawTextParam>(payload).Size(&width, &height);
    EXPECT_EQ(width, 40.0f);
    EXPECT_EQ(height, 20.0f);
    EXPECT_EQ(CountCalls(EndFrame(), "drawindexed"), 0u);
}
}
}
