// The screen layout of the game application: the display it uses, the window
// or full-screen placement of the canvas, and the window-to-canvas mapping.

#include "Framework/GameApplication.h"

#include "Core/Base/Log.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Framework/GameWindow.h"

namespace framework
{
// Assigns no member: results go only to the out parameters, so a layout can be computed without
// disturbing the current one. The display list must already be filled, otherwise there is no
// display and the call fails.
LWResultEnum GameApplication::LayOutScreen(bool windowed, app::ScreenLayout& layout, app::CanvasPlacement& placement)
{
    const app::MonitorInfo* display = mMonitors.GetLayoutDisplay();
    if (!display)
    {
        LW_LOG(L"No display to lay the screen out on\n");
        return LWResultEnum::Error;
    }
    const app::CanvasSize canvas = {mCanvasWidth, mCanvasHeight, mWideCanvasWidth, mSideBarsAllowed};
    // The window is measured around the wide canvas, 1366 by 768 with Game's values, not around
    // the 1024-wide one.
    const app::WindowSize framed =
        app::WindowWin32::GetFramedSize({static_cast<int>(mWideCanvasWidth), static_cast<int>(mCanvasHeight)});
    // Calling this dereferences mRender, so the renderer must exist before a layout is computed.
    const app::OrthoProjection ortho = [this](float width, float height, bool renderTarget, math::Matrix4& out) {
        return mRender->MakeOrthoProjection(width, height, renderTarget, out);
    };
    return app::LayOutScreen(canvas, *display, windowed, framed, ortho, layout, placement);
}

// Canvas rectangle, input mapping, offscreen mapping and bars come from one placement and change
// together; a partial copy would make clicks and drawing disagree.
void GameApplication::ApplyScreenLayout(const app::CanvasPlacement& placement)
{
    mCanvasRect = placement.mCanvasRect;
    mInputScale = placement.mInputScale;
    mInputOffset = placement.mInputOffset;
    mOffscreenScale = placement.mOffscreenScale;
    mOffscreenOffset = placement.mOffscreenOffset;
    mBarsBeside = placement.mBarsBeside;
    mBarsVisible = placement.mBarsVisible;
    mBarRects[0] = placement.mBarRects[0];
    mBarRects[1] = placement.mBarRects[1];
}

LWResultEnum GameApplication::ComputeScreenLayout(bool windowed, app::ScreenLayout& layout)
{
    // A local placement keeps the members at their previous values when the layout fails.
    app::CanvasPlacement placement;
    const LWResultEnum result = LayOutScreen(windowed, layout, placement);
    if (Failed(result))
        return result;
    ApplyScreenLayout(placement);
    return LWResultEnum::Ok;
}

LWResultEnum GameApplication::CreateOffscreenTarget(const app::ScreenLayout& layout)
{
    if (!layout.mOffscreen)
        return LWResultEnum::Ok;
    std::unique_ptr<render::RenderTarget> target;
    const LWResultEnum result =
        mRender->CreateRenderTarget(layout.mOffscreenWidth, layout.mOffscreenHeight, target, false);
    // Moving before the check also drops the previous target on failure, so none sized for another
    // layout remains.
    mOffscreenTarget = std::move(target); // none after a failure
    if (Failed(result))
        return result;
    mOffscreenTarget->SetProjection(layout.mOffscreenProjection);
    mOffscreenTarget->SetView(layout.mOffscreenViewOffset.x, layout.mOffscreenViewOffset.y,
                              layout.mOffscreenViewScale.x, layout.mOffscreenViewScale.y);
    return LWResultEnum::Ok;
}

// Lists the displays itself when none are known yet, so it needs no earlier enumeration; without a
// display the answer is false.
bool GameApplication::WindowExceedsWorkArea()
{
    if (mMonitors.GetCount() == 0)
        mMonitors.Enumerate();
    const app::MonitorInfo* display = mMonitors.GetLayoutDisplay();
    const app::WindowSize framed =
        app::WindowWin32::GetFramedSize({static_cast<int>(mWideCanvasWidth), static_cast<int>(mCanvasHeight)});
    return display && !app::FitsWorkArea(framed, *display);
}

// The offset is in window units and is added before scaling: with offset -100 and scale 0.5,
// window x 300 becomes 100.
math::Point2 GameApplication::WindowToGame(const math::Point2& window)
{
    return {(window.x + mInputOffset.x) * mInputScale.x, (window.y + mInputOffset.y) * mInputScale.y};
}

// Orientations 1 and 3 are quarter turns within the window: at 800 by 600, (10, 20) becomes (780,
// 10) for 1 and (20, 590) for 3. Other values return the point unchanged.
math::Point2 GameApplication::Rotate(const math::Point2& point, int orientation)
{
    const float width = static_cast<float>(mWindow ? mWindow->GetWidth() : 0);
    const float height = static_cast<float>(mWindow ? mWindow->GetHeight() : 0);
    if (orientation == 1)
        return {width - point.y, point.x};
    if (orientation == 3)
        return {point.y, height - point.x};
    return point;
}
}
