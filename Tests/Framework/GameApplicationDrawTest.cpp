// The frame's drawing pass: the back buffer, the offscreen target of large
// screens and the bars, as the device would receive them.

#include "Framework/GameApplication.h"

#include "Core/App/MonitorList.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Framework/GameWindow.h"
#include "Tests/Support/CanvasApplication.h"
#include "Tests/Support/FakeRender.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using render::test::FakeBuffer;
using render::test::FakeRender;

// A common form for the two vertex formats, reduced to what the tests compare: position and
// colour.
struct Vertex
{
    float x, y;
    uint32_t diffuse;
};

// Records the vertices each indexed draw reads at replay.
class CapturingRender : public FakeRender
{
public:
    LWResultEnum DoSetVertexFormat(uint32_t id) override
    {
        // A draw call names neither its format nor its buffer, so the ones set last are remembered
        // for it. The base class is still called, so its own handling goes on.
        mFormat = id;
        return FakeRender::DoSetVertexFormat(id);
    }
    LWResultEnum DoSetVertexBuffer(render::Buffer* buffer) override
    {
        mBuffer = static_cast<FakeBuffer*>(buffer);
        return FakeRender::DoSetVertexBuffer(buffer);
    }
    LWResultEnum DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t start, uint32_t count,
                                        uint32_t minVertex, uint32_t vertexCount) override
    {
        // Adds one entry for each draw, so the index into mDraws is the number of the draw.
        std::vector<Vertex>& drawn = mDraws.emplace_back();
        // The vertices are copied now, because the buffer may hold something else by the time a
        // test looks. A draw with minVertex 4 and vertexCount 4 reads the elements 4 to 7.
        for (uint32_t i = minVertex; i < minVertex + vertexCount; ++i)
        {
            // The buffer is untyped, so the format decides how its bytes are read. Anything but
            // SVertex2D is taken as SVertexGeom, and a third format would need a branch of its
            // own.
            if (mFormat == render::SVertex2D::FormatId)
            {
                const render::SVertex2D& v = mBuffer->Elements<render::SVertex2D>()[i];
                drawn.push_back({v.x, v.y, v.diffuse});
            }
            else
            {
                const render::SVertexGeom& v = mBuffer->Elements<render::SVertexGeom>()[i];
                drawn.push_back({v.x, v.y, v.diffuse});
            }
        }
        return FakeRender::DoDrawIndexedPrimitive(type, indexSize, start, count, minVertex, vertexCount);
    }

    std::vector<std::vector<Vertex>> mDraws;

private:
    uint32_t mFormat = 0;
    FakeBuffer* mBuffer = nullptr;
};

LWResultEnum Ortho(float width, float height, bool, math::Matrix4& out)
{
    // With the scale applied first and the shift second, x from 0 to 1280 becomes -1 to 1 for a
    // width of 1280. The negative factor turns y over, so that 0 at the top gives 1.
    out = math::Matrix4(true);
    out.Scale({2.0f / width, -2.0f / height, 1.0f});
    out.Translate({-1.0f, 1.0f, 0.0f});
    return LWResultEnum::Ok;
}

// The engine's application full screen on one display, with a recording
// renderer and no frames.
class DrawingApplication : public ::test::CanvasApplication
{
public:
    DrawingApplication(int width, int height)
    {
        mCapture = new CapturingRender;
        // mRender owns the renderer from here on; mCapture is a plain pointer to the same object
        // and lasts as long as the application keeps it.
        mRender.reset(mCapture);
        EXPECT_EQ(mCapture->Init(), LWResultEnum::Ok);
        // The window is constructed with a pointer to the input object, so the input object has to
        // exist first.
        mInput = std::make_unique<input::InputWin32>(this, this);
        mWindow = std::make_unique<framework::GameWindow>(mInput.get(), this);

        app::MonitorInfo display;
        // The work area equals the display, so no space is set aside on it.
        display.width = display.workWidth = width;
        display.height = display.workHeight = height;
        app::ScreenLayout layout;
        app::CanvasPlacement placement;
        EXPECT_EQ(app::LayOutScreen({1024, 768, 1366, true}, display, false, {1366, 768}, Ortho, layout, placement),
                  LWResultEnum::Ok);
        // The placement and the offscreen target must come from the same layout, or drawing would
        // not match the target's size.
        ApplyScreenLayout(placement);
        EXPECT_EQ(CreateOffscreenTarget(layout), LWResultEnum::Ok);
    }


    CapturingRender* mCapture;
};

void ExpectQuad(const std::vector<Vertex>& v, size_t first, float x0, float y0, float x1, float y1,
                uint32_t diffuse)
{
    // A failed ASSERT leaves this helper but not the test that called it. It keeps the loop from
    // reading past the end.
    ASSERT_GE(v.size(), first + 4);
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (size_t k = 0; k < 4; ++k)
    {
        // Vertices are expected half a pixel up and left of the nominal edges: an edge at 0 is
        // drawn at -0.5 and one at 1280 at 1279.5. The corners run from the top left to the right,
        // then down and back.
        EXPECT_NEAR(v[first + k].x, corners[k][0] - 0.5f, 1e-3f) << "corner " << k;
        EXPECT_NEAR(v[first + k].y, corners[k][1] - 0.5f, 1e-3f) << "corner " << k;
        EXPECT_EQ(v[first + k].diffuse, diffuse);
    }
}

TEST(GameApplicationDraw, LargeScreenDrawsTheTargetCentredAndScaledThenTheBars)
{
    // 1280 x 1024 shows the canvas 1280 x 960: through a 1024 x 768 target
    // scaled by 1.25, with black bars of 32 pixels above and below.
    DrawingApplication application(1280, 1024);
    ASSERT_EQ(application.Frame(0.016f), LWResultEnum::Ok);
    const std::vector<std::string>& calls = application.mCapture->mCalls;

    // Both surfaces are cleared, the back buffer first, and drawing returns to the back buffer
    // before the target's quad is drawn. 4278190080 is 0xFF000000 in decimal, the same colour as
    // the bars.
    const std::vector<std::string> start = {"begin", "clear 1 4278190080", "target", "clear 1 4278190080",
                                            "backbuffer"};
    // Makes sure that five calls exist before the range below is taken.
    ASSERT_GE(calls.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5), start);

    const std::vector<std::vector<Vertex>>& draws = application.mCapture->mDraws;
    ASSERT_EQ(draws.size(), 2u); // the target's quad, then both bars in one draw
    // The picture starts below the upper bar at 32 and is 768 * 1.25 = 960 high, so it ends at
    // 992. White leaves the target's colours unchanged when they are multiplied by it.
    ExpectQuad(draws[0], 0, 0.0f, 32.0f, 1280.0f, 992.0f, 0xFFFFFFFFu);
    ASSERT_EQ(draws[1].size(), 8u);
    ExpectQuad(draws[1], 0, 0.0f, 0.0f, 1280.0f, 32.0f, 0xFF000000u);
    // The lower bar follows in the same draw, so its corners are the vertices 4 to 7.
    ExpectQuad(draws[1], 4, 0.0f, 992.0f, 1280.0f, 1024.0f, 0xFF000000u);
}

TEST(GameApplicationDraw, CanvasSizedScreenDrawsDirectlyWithoutBars)
{
    DrawingApplication application(1024, 768);
    ASSERT_EQ(application.Frame(0.016f), LWResultEnum::Ok);
    // The whole list is compared, so a switch to a target or an additional draw call would fail
    // the test.
    const std::vector<std::string> expected = {"begin", "clear 1 4278190080", "end", "present"};
    EXPECT_EQ(application.mCapture->mCalls, expected);
}
}
