/*
 * Works out where the window goes and how the canvas maps to its pixels. LayOutScreen first
 * settles the client size, then compares its shape with the canvas and the wide canvas to find the
 * covered area, the visible width and the bars. From these it derives the input mapping, and last
 * it fills either the offscreen or the direct-drawing part. Canvas and client sizes must not be
 * zero, because they are divisors.
 */
#include "Core/App/ScreenLayout.h"

#include <numeric>

namespace app
{
namespace
{
// a narrower than b: a.width / a.height < b.width / b.height.
bool Narrower(const AspectRatio& a, const AspectRatio& b)
{
    // Cross-multiplied in 64 bits, so no division rounds and no product wraps: 5:4 is narrower
    // than 4:3 because 5 * 3 < 4 * 4.
    return uint64_t(a.width) * b.height < uint64_t(b.width) * a.height;
}

// Undoes the direct-drawing mapping: take off the offset, divide by the scale, then add the canvas
// origin.
math::RectF ClientToCanvas(const math::RectF& r, const math::Point2& offset, const math::Point2& scale,
                           const math::RectF& canvas)
{
    return {(r.x - offset.x) / scale.x + canvas.x, (r.y - offset.y) / scale.y + canvas.y, r.width / scale.x,
            r.height / scale.y};
}
}

AspectRatio::AspectRatio(unsigned w, unsigned h)
{
    const unsigned divisor = std::gcd(w, h);
    // The divisor is 0 only for 0 x 0, which is kept as it is; 1920 x 1080 has divisor 120 and
    // becomes 16:9.
    width = divisor ? w / divisor : w;
    height = divisor ? h / divisor : h;
}

bool FitsWorkArea(const WindowSize& framed, const MonitorInfo& display)
{
    return framed.width <= display.workWidth && framed.height <= display.workHeight;
}

LWResultEnum LayOutScreen(const CanvasSize& canvas, const MonitorInfo& display, bool windowed,
                          const WindowSize& framedWindow, const OrthoProjection& ortho, ScreenLayout& layout,
                          CanvasPlacement& placement)
{
    // Both results restart from defaults, so nothing of an earlier layout survives; a failing
    // projection leaves them partly filled.
    layout = ScreenLayout();
    placement = CanvasPlacement();
    const AspectRatio base(canvas.width, canvas.height);
    const AspectRatio wide(canvas.wideWidth, canvas.height);

    unsigned clientWidth = canvas.wideWidth;
    unsigned clientHeight = canvas.height;
    const bool fits = windowed && FitsWorkArea(framedWindow, display);
    layout.mDidNotFit = windowed && !fits;
    if (fits)
    {
        layout.mFramedSize = framedWindow;
        layout.mWindowPosition = {display.workX + (display.workWidth - framedWindow.width) / 2,
                                  display.workY + (display.workHeight - framedWindow.height) / 2};
    }
    else
    {
        clientWidth = static_cast<unsigned>(display.width);
        clientHeight = static_cast<unsigned>(display.height);
        layout.mFramedSize = {display.width, display.height};
        layout.mWindowPosition = {display.x, display.y};
    }
    layout.mRender.mWidth = clientWidth;
    layout.mRender.mHeight = clientHeight;
    layout.mRender.mWindowed = fits;

    // How much of the client area the canvas covers, and D, the width of the
    // canvas that is visible.
    const AspectRatio screen(clientWidth, clientHeight);
    unsigned coveredWidth = clientWidth;
    unsigned coveredHeight = clientHeight;
    unsigned visibleWidth;
    if (Narrower(screen, base))
    {
        // A screen narrower than the canvas keeps its full width and gets bars above and below:
        // 1280 x 1024 with a 4:3 canvas covers 1280 * 3 / 4 = 960 rows, which leaves two bars of
        // 32.
        coveredHeight = static_cast<unsigned>(uint64_t(clientWidth) * base.height / base.width);
        visibleWidth = canvas.height * base.width / base.height;
        const float barHeight = static_cast<float>((clientHeight - coveredHeight) / 2);
        placement.mBarsVisible = true;
        placement.mBarRects[0] = {0.0f, 0.0f, float(clientWidth), barHeight};
        placement.mBarRects[1] = {0.0f, float(clientHeight) - barHeight, float(clientWidth), barHeight};
    }
    else if (!Narrower(wide, screen))
    {
        // Between the two shapes the canvas fills the client without bars and shows more or less
        // of its width: a height of 768 at 8:5 gives 768 * 8 / 5 = 1228.
        visibleWidth = static_cast<unsigned>(uint64_t(canvas.height) * screen.width / screen.height);
    }
    else
    {
        placement.mBarsBeside = true;
        // For a wide canvas of 1366 x 768 (683:384), a 2560 x 1080 client shows 683 * 1080 / 384 =
        // 1920 pixels, which leaves bars of 320.
        const unsigned shownWidth = static_cast<unsigned>(uint64_t(wide.width) * clientHeight / wide.height);
        visibleWidth = canvas.height * wide.width / wide.height;
        // Without side bars the covered width stays the full client width, so the wide canvas is
        // stretched sideways; mBarsBeside is set either way.
        if (canvas.sideBarsAllowed)
        {
            coveredWidth = shownWidth;
            const float barWidth = static_cast<float>((clientWidth - shownWidth) / 2);
            placement.mBarsVisible = true;
            placement.mBarRects[0] = {0.0f, 0.0f, barWidth, float(clientHeight)};
            placement.mBarRects[1] = {float(clientWidth) - barWidth, 0.0f, barWidth, float(clientHeight)};
        }
    }

    const float d = float(visibleWidth);
    const float canvasHeight = float(canvas.height);
    // The visible canvas is centred on the 4:3 canvas. The offset is a float
    // division: an odd difference keeps its half pixel (1920 x 1080 shows
    // 1365 canvas pixels from -170.5), and the unsigned difference would wrap.
    const math::RectF canvasRect = {(float(canvas.width) - d) / 2.0f, 0.0f, d, canvasHeight};
    placement.mCanvasRect = canvasRect;
    // A client position plus mInputOffset, times mInputScale, gives a canvas position: the left
    // edge of the covered area lands on canvasRect.x.
    placement.mInputScale = {d / float(coveredWidth), canvasHeight / float(coveredHeight)};
    placement.mInputOffset = {(float(coveredWidth) - float(clientWidth)) / 2.0f + canvasRect.x / placement.mInputScale.x,
                              (float(coveredHeight) - float(clientHeight)) / 2.0f};

    if (coveredHeight > canvas.height)
    {
        layout.mOffscreen = true;
        layout.mRender.mMakeOrtho = true;
        layout.mOffscreenWidth = visibleWidth;
        layout.mOffscreenHeight = canvas.height;
        layout.mOffscreenViewOffset = {-canvasRect.x, -canvasRect.y};
        math::Matrix4 ortho4;
        if (Failed(ortho(d, canvasHeight, true, ortho4)))
            return LWResultEnum::Error;
        math::Matrix4 projection(true);
        projection.Translate({layout.mOffscreenViewOffset.x, layout.mOffscreenViewOffset.y, 0.0f});
        layout.mOffscreenProjection = projection * ortho4;
        placement.mOffscreenScale = {float(coveredWidth) / d, float(coveredHeight) / canvasHeight};
        placement.mOffscreenOffset = {float(clientWidth) / 2.0f, float(clientHeight) / 2.0f};
        return LWResultEnum::Ok;
    }

    layout.mRender.mMakeOrtho = false;
    const math::Point2 scale = {float(coveredWidth) / d, float(coveredHeight) / canvasHeight};
    const math::Point2 offset = {(float(clientWidth) - float(coveredWidth)) / 2.0f,
                                 (float(clientHeight) - float(coveredHeight)) / 2.0f};
    math::Matrix4 ortho4;
    if (Failed(ortho(float(clientWidth), float(clientHeight), false, ortho4)))
        return LWResultEnum::Error;
    math::Matrix4 projection(true);
    projection.Translate({-canvasRect.x, -canvasRect.y, 0.0f});
    projection.Scale({scale.x, scale.y, 1.0f});
    projection.Translate({offset.x, offset.y, 0.0f});
    layout.mRender.mProjection = projection * ortho4;
    layout.mRender.mViewScaleX = scale.x;
    layout.mRender.mViewScaleY = scale.y;
    // This offset is in canvas units and comes before the scale: (p + view offset) * scale equals
    // (p - canvasRect) * scale + offset.
    layout.mRender.mViewOffsetX = offset.x / scale.x - canvasRect.x;
    layout.mRender.mViewOffsetY = offset.y / scale.y - canvasRect.y;
    // Direct drawing gets the bars in canvas units; the offscreen branch leaves them in client
    // pixels.
    if (placement.mBarsVisible)
        for (math::RectF& bar : placement.mBarRects)
            bar = ClientToCanvas(bar, offset, scale, canvasRect);
    return LWResultEnum::Ok;
}
}
