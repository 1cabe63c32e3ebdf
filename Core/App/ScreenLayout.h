#pragma once

#include "Core/App/MonitorList.h"
#include "Core/App/RenderInitParam.h"
#include "Core/Base/Result.h"
#include "Core/Math/Matrix.h"
#include "Core/Math/Point.h"
#include "Core/Math/Rect.h"

#include <cstdint>
#include <functional>

namespace app
{
struct WindowPoint
{
    int x = 0;
    int y = 0;
};

struct WindowSize
{
    int width = 0;
    int height = 0;
};

// A width and a height divided by their greatest common divisor.
struct AspectRatio
{
    AspectRatio(unsigned width, unsigned height);
    unsigned width;
    unsigned height;
};

// Where the window goes and how the renderer and the offscreen target draw.
struct ScreenLayout
{
    WindowPoint mWindowPosition;
    WindowSize mFramedSize;
    // Client size, mode, and the direct-drawing projection and view.
    app::RenderInitParam mRender;
    // A window was asked for, but it does not fit the work area.
    bool mDidNotFit = false;
    // The client area shows the canvas taller than it is: draw into an
    // offscreen target of the canvas's height and scale that.
    bool mOffscreen = false;
    uint32_t mOffscreenWidth = 0;
    uint32_t mOffscreenHeight = 0;
    math::Matrix4 mOffscreenProjection{true};
    math::Point2 mOffscreenViewScale{1.0f, 1.0f};
    math::Point2 mOffscreenViewOffset{0.0f, 0.0f};
};

// What the application keeps of a layout: the visible canvas, the input
// mapping, the offscreen placement and the bars.
struct CanvasPlacement
{
    math::RectF mCanvasRect;
    math::Point2 mInputScale{1.0f, 1.0f};
    math::Point2 mInputOffset{0.0f, 0.0f};
    math::Point2 mOffscreenScale{1.0f, 1.0f};
    math::Point2 mOffscreenOffset{0.0f, 0.0f};
    bool mBarsBeside = false;
    bool mBarsVisible = false;
    math::RectF mBarRects[2];
};

struct CanvasSize
{
    unsigned width = 0;      // the canvas, 4:3
    unsigned height = 0;
    unsigned wideWidth = 0;  // the wide canvas of the same height
    bool sideBarsAllowed = true;
};

// The renderer's orthographic projection for a size (canvas origin top-left).
using OrthoProjection = std::function<LWResultEnum(float width, float height, bool renderTarget, math::Matrix4& out)>;

// Whether a framed window fits the display's work area.
bool FitsWorkArea(const WindowSize& framed, const MonitorInfo& display);

// Lays the canvas out on the display, in a window when one is asked for and
// fits (framedWindow: the window framed around a client area of the wide
// canvas), else full screen. Fails only when the projection does.
LWResultEnum LayOutScreen(const CanvasSize& canvas, const MonitorInfo& display, bool windowed,
                          const WindowSize& framedWindow, const OrthoProjection& ortho, ScreenLayout& layout,
                          CanvasPlacement& placement);
}
