#include "Core/App/ScreenLayout.h"

#include <gtest/gtest.h>

namespace
{
using app::CanvasPlacement;
using app::MonitorInfo;
using app::ScreenLayout;

// The middle 1024 x 768 units are the 4:3 canvas. The 1366 units of the wide one reach (1366 -
// 1024) / 2 = 171 units further on either side, which is where the -171 in the tests comes from.
const app::CanvasSize kCanvas = {1024, 768, 1366, true};

// Makes a primary display and leaves its position fields as they are by default. Tests about
// offsets or a second display set these themselves.
MonitorInfo Display(int width, int height, int workWidth, int workHeight)
{
    MonitorInfo m;
    m.width = width;
    m.height = height;
    m.workWidth = workWidth;
    m.workHeight = workHeight;
    m.primary = true;
    return m;
}

// The renderer's projection: canvas origin top-left, y down.
LWResultEnum Ortho(float width, float height, bool, math::Matrix4& out)
{
    // The scale comes before the shift, so the shift is in output units: x runs from 0 to the
    // width and lands on -1 to 1, y from 0 to the height on 1 to -1. For a width of 1024, x = 1024
    // gives 2 - 1 = 1.
    out = math::Matrix4(true);
    out.Scale({2.0f / width, -2.0f / height, 1.0f});
    out.Translate({-1.0f, 1.0f, 0.0f});
    return LWResultEnum::Ok;
}

struct Laid
{
    ScreenLayout layout;
    CanvasPlacement placement;
};

// The default framed size equals the client size, as if the window had no frame, so only the tests
// that care about title bar and borders pass another one. A failed layout is reported here and the
// caller continues with whatever was filled in.
Laid LayOut(const MonitorInfo& display, bool windowed, app::CanvasSize canvas = kCanvas,
           app::WindowSize framed = {1366, 768})
{
    Laid laid;
    EXPECT_EQ(app::LayOutScreen(canvas, display, windowed, framed, Ortho, laid.layout, laid.placement),
              LWResultEnum::Ok);
    return laid;
}

math::Point2 Apply(const math::Matrix4& m, float x, float y)
{
    math::Point3 p = {x, y, 0.0f};
    m.TransformPoint(p);
    return {p.x, p.y};
}

// The offset is added first and is therefore in window pixels, while the scale then turns pixels
// into canvas units. Swapping the two steps would need a different offset.
math::Point2 WindowToGame(const CanvasPlacement& p, float x, float y)
{
    return {(x + p.mInputOffset.x) * p.mInputScale.x, (y + p.mInputOffset.y) * p.mInputScale.y};
}

// The divisors are 256 for 1024 x 768, which gives 4:3, and 2 for 1366 x 768, which leaves
// 683:384.
TEST(AspectRatio, ReducesByTheGreatestCommonDivisor)
{
    EXPECT_EQ(app::AspectRatio(1024, 768).width, 4u);
    EXPECT_EQ(app::AspectRatio(1024, 768).height, 3u);
    EXPECT_EQ(app::AspectRatio(1366, 768).width, 683u);
    EXPECT_EQ(app::AspectRatio(1366, 768).height, 384u);
}

TEST(ScreenLayout, WideWindowIsDrawnDirectlyWithoutBars)
{
    MonitorInfo display = Display(1920, 1080, 1920, 1040);
    // The work area begins 40 pixels down, as below a bar at the top of the screen. The window
    // must be centred in that area and not on the display: x = 277 and y = 40 + 136 = 176.
    display.workY = 40;
    const Laid laid = LayOut(display, true);
    EXPECT_TRUE(laid.layout.mRender.mWindowed);
    EXPECT_FALSE(laid.layout.mDidNotFit);
    EXPECT_EQ(laid.layout.mRender.mWidth, 1366u);
    EXPECT_EQ(laid.layout.mRender.mHeight, 768u);
    EXPECT_EQ(laid.layout.mWindowPosition.x, (1920 - 1366) / 2);
    EXPECT_EQ(laid.layout.mWindowPosition.y, 40 + (1040 - 768) / 2);
    EXPECT_FALSE(laid.placement.mBarsVisible);
    EXPECT_FALSE(laid.layout.mOffscreen);
    // The direct path carries its projection in the render settings and leaves this flag off. The
    // off-screen path below turns it on and has a projection of its own for the target.
    EXPECT_FALSE(laid.layout.mRender.mMakeOrtho);
    EXPECT_FLOAT_EQ(laid.placement.mCanvasRect.x, -171.0f);
    EXPECT_FLOAT_EQ(laid.placement.mCanvasRect.width, 1366.0f);
    EXPECT_FLOAT_EQ(laid.placement.mInputScale.x, 1.0f);
    EXPECT_FLOAT_EQ(laid.placement.mInputScale.y, 1.0f);
    // Pixels and canvas units are the same size here, so input only shifts: window x 0 is canvas x
    // -171. The view offset of 171 is the same shift in the other direction.
    EXPECT_FLOAT_EQ(laid.placement.mInputOffset.x, -171.0f);
    EXPECT_FLOAT_EQ(laid.placement.mInputOffset.y, 0.0f);
    EXPECT_FLOAT_EQ(laid.layout.mRender.mViewScaleX, 1.0f);
    EXPECT_FLOAT_EQ(laid.layout.mRender.mViewOffsetX, 171.0f);
    // The left edge of the wide canvas lands on the left edge of the client area.
    const math::Point2 left = Apply(laid.layout.mRender.mProjection, -171.0f, 0.0f);
    EXPECT_NEAR(left.x, -1.0f, 1e-5f);
    EXPECT_NEAR(left.y, 1.0f, 1e-5f);
}

TEST(ScreenLayout, LargeSixteenByNineDisplayDrawsThroughAnOffscreenTarget)
{
    const Laid laid = LayOut(Display(1920, 1080, 1920, 1080), false);
    EXPECT_FALSE(laid.layout.mRender.mWindowed);
    EXPECT_FALSE(laid.placement.mBarsVisible);
    EXPECT_FALSE(laid.placement.mBarsBeside);
    ASSERT_TRUE(laid.layout.mOffscreen);
    EXPECT_TRUE(laid.layout.mRender.mMakeOrtho);
    // At the canvas height of 768 a 1920 x 1080 display is 768 * 1920 / 1080 = 1365.33 units wide,
    // cut to 1365. The canvas then starts at (1024 - 1365) / 2 = -170.5.
    EXPECT_EQ(laid.layout.mOffscreenWidth, 1365u);
    EXPECT_EQ(laid.layout.mOffscreenHeight, 768u);
    // The half pixel of the odd difference is kept.
    EXPECT_FLOAT_EQ(laid.placement.mCanvasRect.x, -170.5f);
    EXPECT_FLOAT_EQ(laid.layout.mOffscreenViewOffset.x, 170.5f);
    EXPECT_FLOAT_EQ(laid.placement.mOffscreenScale.x, 1920.0f / 1365.0f);
    EXPECT_FLOAT_EQ(laid.placement.mOffscreenScale.y, 1080.0f / 768.0f);
    // The offset is the middle of the 1920 x 1080 screen, and the scale enlarges the 1365 x 768
    // target to cover it.
    EXPECT_FLOAT_EQ(laid.placement.mOffscreenOffset.x, 960.0f);
    EXPECT_FLOAT_EQ(laid.placement.mOffscreenOffset.y, 540.0f);
    // The bottom right pixel corner maps to -170.5 + 1365 = 1194.5, the right edge of the canvas
    // that is drawn.
    const math::Point2 right = WindowToGame(laid.placement, 1920.0f, 1080.0f);
    EXPECT_NEAR(right.x, 1194.5f, 1e-3f);
    EXPECT_NEAR(right.y, 768.0f, 1e-3f);
    const math::Point2 left = Apply(laid.layout.mOffscreenProjection, -170.5f, 0.0f);
    EXPECT_NEAR(left.x, -1.0f, 1e-5f);
}

// The width limits the size: 1280 / 1024 = 1.25, so 768 units take 960 of the 1024 rows and (1024
// - 960) / 2 = 32 remain at each end.
TEST(ScreenLayout, FiveByFourDisplayHasBarsAboveAndBelow)
{
    const Laid laid = LayOut(Display(1280, 1024, 1280, 1024), false);
    EXPECT_TRUE(laid.placement.mBarsVisible);
    EXPECT_FALSE(laid.placement.mBarsBeside);
    EXPECT_FLOAT_EQ(laid.placement.mCanvasRect.x, 0.0f);
    EXPECT_FLOAT_EQ(laid.placement.mCanvasRect.width, 1024.0f);
    // 1280 x 960 of canvas, 32 pixels of bar above and below, in client pixels.
    EXPECT_FLOAT_EQ(laid.placement.mBarRects[0].height, 32.0f);
    EXPECT_FLOAT_EQ(laid.placement.mBarRects[0].width, 1280.0f);
    EXPECT_FLOAT_EQ(laid.placement.mBarRects[1].y, 992.0f);
    EXPECT_TRUE(laid.layout.mOffscreen);
    EXPECT_EQ(laid.layout.mOffscreenWidth, 1024u);
    // Points on the inner edges of the bars must be canvas corners: the row 992 gives (992 - 32) /
    // 1.25 = 768.
    const math::Point2 top = WindowToGame(laid.placement, 0.0f, 32.0f);
    EXPECT_NEAR(top.x, 0.0f, 1e-4f);
    EXPECT_NEAR(top.y, 0.0f, 1e-4f);
    const math::Point2 bottom = WindowToGame(laid.placement, 1280.0f, 992.0f);
    EXPECT_NEAR(bottom.x, 1024.0f, 1e-3f);
    EXPECT_NEAR(bottom.y, 768.0f, 1e-3f);
}

// The canvas does not grow beyond 1366 units. At full height these take 1920 of the 2560 pixels,
// so a bar of 320 pixels stays at each side and the second one begins at 2240.
TEST(ScreenLayout, UltraWideDisplayHasSideBarsAroundTheWideCanvas)
{
    const Laid laid = LayOut(Display(2560, 1080, 2560, 1080), false);
    EXPECT_TRUE(laid.placement.mBarsBeside);
    EXPECT_TRUE(laid.placement.mBarsVisible);
    EXPECT_FLOAT_EQ(laid.placement.mCanvasRect.x, -171.0f);
    EXPECT_FLOAT_EQ(laid.placement.mCanvasRect.width, 1366.0f);
    EXPECT_FLOAT_EQ(laid.placement.mBarRects[0].width, 320.0f);
    EXPECT_FLOAT_EQ(laid.placement.mBarRects[1].x, 2240.0f);
    EXPECT_FLOAT_EQ(laid.placement.mBarRects[1].height, 1080.0f);
    const math::Point2 left = WindowToGame(laid.placement, 320.0f, 0.0f);
    EXPECT_NEAR(left.x, -171.0f, 1e-3f);

    // Without side bars the wide canvas is stretched over the whole width.
    app::CanvasSize noBars = kCanvas;
    noBars.sideBarsAllowed = false;
    const Laid stretched = LayOut(Display(2560, 1080, 2560, 1080), false, noBars);
    // The flag for the side position still describes the shape of the display, while the visible
    // flag tells whether bars are drawn. Code that draws them must look at the second one.
    EXPECT_TRUE(stretched.placement.mBarsBeside);
    EXPECT_FALSE(stretched.placement.mBarsVisible);
    EXPECT_NEAR(WindowToGame(stretched.placement, 0.0f, 0.0f).x, -171.0f, 1e-3f);
    // All 2560 pixels now cover the 1366 units from -171 to 1195, so horizontal and vertical scale
    // differ.
    EXPECT_NEAR(WindowToGame(stretched.placement, 2560.0f, 0.0f).x, 1195.0f, 1e-3f);
}

// A display smaller than the canvas but of the same shape needs neither bars nor an off-screen
// target. The view shrinks by 800 / 1024 = 0.78125 and input grows by the inverse, 1.28.
TEST(ScreenLayout, SmallFourByThreeDisplayIsDrawnDirectlyScaledDown)
{
    const Laid laid = LayOut(Display(800, 600, 800, 600), false);
    EXPECT_FALSE(laid.layout.mOffscreen);
    EXPECT_FALSE(laid.placement.mBarsVisible);
    EXPECT_FLOAT_EQ(laid.layout.mRender.mViewScaleX, 0.78125f);
    EXPECT_FLOAT_EQ(laid.layout.mRender.mViewScaleY, 0.78125f);
    EXPECT_FLOAT_EQ(laid.placement.mInputScale.x, 1.28f);
    EXPECT_FLOAT_EQ(laid.placement.mCanvasRect.width, 1024.0f);
    const math::Point2 corner = Apply(laid.layout.mRender.mProjection, 1024.0f, 768.0f);
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, -1.0f, 1e-5f);
}

// The window counts with its frame: a work area of exactly the framed size
// takes it, one pixel less in either direction gives the full-screen layout.
TEST(ScreenLayout, WindowLargerThanTheWorkAreaFallsBackToFullScreen)
{
    const app::WindowSize framed = {1374, 800};  // 1366 x 768 with title bar and borders
    struct Case
    {
        int workWidth, workHeight;
        bool fits;
    };
    // The exact framed size must still count as fitting, and one pixel less in either direction
    // must not, which fixes the comparison for width and height separately.
    for (const Case c : {Case{1374, 800, true}, Case{1373, 800, false}, Case{1374, 799, false}})
    {
        SCOPED_TRACE(testing::Message() << c.workWidth << " x " << c.workHeight);
        MonitorInfo display = Display(1600, 900, c.workWidth, c.workHeight);
        display.x = display.workX = 1920;  // a second display, right of the first
        display.workY = 10;
        EXPECT_EQ(app::FitsWorkArea(framed, display), c.fits);
        const Laid laid = LayOut(display, true, kCanvas, framed);
        EXPECT_EQ(laid.layout.mDidNotFit, !c.fits);
        EXPECT_EQ(laid.layout.mRender.mWindowed, c.fits);
        if (c.fits)
        {
            EXPECT_EQ(laid.layout.mFramedSize.width, 1374);
            EXPECT_EQ(laid.layout.mWindowPosition.x, 1920);
            EXPECT_EQ(laid.layout.mWindowPosition.y, 10);
            continue;
        }
        // The fallback is compared with a layout that asked for full screen from the start, so the
        // two must stay equal in size, canvas placement and input scale.
        const Laid full = LayOut(display, false, kCanvas, framed);
        EXPECT_EQ(laid.layout.mFramedSize.width, 1600);
        EXPECT_EQ(laid.layout.mFramedSize.height, 900);
        EXPECT_EQ(laid.layout.mWindowPosition.x, 1920);
        // Full screen covers the display from its own top at 0, while the window that fits starts
        // at the top of the work area, 10.
        EXPECT_EQ(laid.layout.mWindowPosition.y, 0);
        EXPECT_EQ(laid.layout.mRender.mWidth, full.layout.mRender.mWidth);
        EXPECT_EQ(laid.layout.mRender.mHeight, full.layout.mRender.mHeight);
        EXPECT_EQ(laid.layout.mOffscreen, full.layout.mOffscreen);
        EXPECT_FLOAT_EQ(laid.placement.mCanvasRect.x, full.placement.mCanvasRect.x);
        EXPECT_FLOAT_EQ(laid.placement.mInputScale.x, full.placement.mInputScale.x);
    }
}

// Covers both routes to the projection: the small display draws directly and the large one through
// an off-screen target. Either way the error must come back from the layout call.
TEST(ScreenLayout, AFailingProjectionIsReturned)
{
    ScreenLayout layout;
    CanvasPlacement placement;
    const auto failing = [](float, float, bool, math::Matrix4&) { return LWResultEnum::Error; };
    EXPECT_EQ(app::LayOutScreen(kCanvas, Display(800, 600, 800, 600), false, {1366, 768}, failing, layout, placement),
              LWResultEnum::Error);
    EXPECT_EQ(app::LayOutScreen(kCanvas, Display(1920, 1080, 1920, 1080), false, {1366, 768}, failing, layout,
                                placement),
              LWResultEnum::Error);
}
}
