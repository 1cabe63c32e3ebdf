#pragma once

#include "Core/App/Application.h"
#include "Core/App/MonitorList.h"
#include "Core/App/ScreenLayout.h"
#include "Core/App/ScreenModeChanged.h"
#include "Core/Input/CoordConverter.h"
#include "Core/Input/InputListener.h"
#include "Core/Base/DeferredDelete.h"
#include "Core/Layer/ImageLayerFactory.h"
#include "Core/Math/Point.h"
#include "Core/Math/Rect.h"

#include <tinyxml2.h>

#include <memory>
#include <string>

// base::ImageInfo, file::ImageContainer and layer::ImageLayer come with the
// image-layer factory.
namespace render
{
class Graphics;
class Image;
class Render;
class RenderTarget;
}

namespace input
{
class InputWin32;
}

namespace widget
{
class BaseBoard;
class FrameManager;
}

namespace framework
{
class GameApplication;
class GameWindow;

// The application as the game's code reaches it.
extern GameApplication* gGameApplication;

// The engine's game application: start-up of the window, renderer and input,
// the frame, the switch between windowed and full-screen mode, and the
// forwarding of input to the frame manager. The game derives from it and
// supplies the hooks.
class GameApplication : public app::Application,
                        public base::DeferredDeleteManager,
                        public input::InputListener,
                        public input::CoordConverter,
                        public layer::ImageLayerFactory
{
public:
    GameApplication();
    ~GameApplication() override;

    // The whole start-up; each failing step returns its result at once.
    LWResultEnum Init() override;

    // Fills both bars of the layout with opaque black; called after the scene
    // is drawn, only when the layout has bars.
    virtual LWResultEnum DrawBars(render::Graphics* graphics);
    virtual LWResultEnum Frame(float dt);
    virtual LWResultEnum SwitchScreenMode();
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

    // The game's hooks.
    virtual LWResultEnum InitGame() = 0;
    virtual LWResultEnum UpdateGame(float dt) = 0;
    virtual LWResultEnum PreInit() { return LWResultEnum::Ok; }

    // The layout of the screen for a mode (Framework/GameApplicationLayout.cpp).
    // ComputeScreenLayout lays out and applies; LayOutScreen only lays out,
    // ApplyScreenLayout keeps the canvas placement of a layout.
    LWResultEnum ComputeScreenLayout(bool windowed, app::ScreenLayout& layout);
    LWResultEnum LayOutScreen(bool windowed, app::ScreenLayout& layout, app::CanvasPlacement& placement);
    void ApplyScreenLayout(const app::CanvasPlacement& placement);
    LWResultEnum CreateOffscreenTarget(const app::ScreenLayout& layout);
    // Replaces the root board: the shown one is removed and deleted at the
    // frame manager's next update; the new one covers the wide canvas, is
    // initialised and joins at that update. A board whose Init fails is not
    // shown and is deleted.
    LWResultEnum ShowBoard(std::unique_ptr<widget::BaseBoard> board);
    // Whether the window of the wide canvas is larger than the work area.
    bool WindowExceedsWorkArea();

    // An image file, or an image of a layer document when a container is
    // given; null when it cannot be loaded.
    std::unique_ptr<render::Image> LoadImage(const std::wstring& path, file::ImageContainer* container);
    LWResultEnum CreateImageLayer(const std::wstring& path, file::ImageContainer* container,
                                  std::unique_ptr<layer::ImageLayer>& out, base::ImageInfo* info = nullptr) override;

    math::Point2 WindowToGame(const math::Point2& window) override;
    math::Point2 Rotate(const math::Point2& point, int orientation) override;

    // Input events go to the frame manager.
    void OnMouseDown(const math::Point2& pos, int button) override;
    void OnMouseUp(const math::Point2& pos, int button) override;
    void OnMouseDoubleClick(const math::Point2& pos, int button) override;
    void OnMouseMove(const math::Point2& pos) override;
    void OnMouseDrag(const math::Point2& pos) override;
    void OnMouseWheel(const math::Point2& pos, int delta) override;
    void OnMouseLeave(const math::Point2&) override {}
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnChar(wchar_t ch) override;
    void OnTouchBegin(const input::Touch& touch) override;
    void OnTouchMove(const input::Touch& touch) override;
    void OnTouchEnd(const input::Touch& touch) override;
    void OnTouchCancel(const input::Touch& touch) override;

    app::ScreenModeChanged& OnScreenModeChanged() { return mScreenModeChanged; }

    render::Render* GetRender() const { return mRender.get(); }
    widget::FrameManager* GetFrameManager() const { return mFrameManager.get(); }
    widget::BaseBoard* GetBoard() const { return mBoard; }
    const std::wstring& GetCaption() const { return mCaption; }
    unsigned GetCanvasWidth() const { return mCanvasWidth; }
    unsigned GetCanvasHeight() const { return mCanvasHeight; }
    const math::RectF& GetCanvasRect() const { return mCanvasRect; }
    const math::RectF& GetWideCanvasRect() const { return mWideCanvasRect; }
    const std::wstring& GetUserDataFolder() const { return mUserDataFolder; }

protected:
    // Reads "data/game.xml" and hands its dialog effects to their manager;
    // an absent or damaged file leaves every dialog without effects.
    LWResultEnum LoadGameXml();
    // Draws the frame into the open scene.
    virtual LWResultEnum DrawScene();
    // The frame manager's frames, bottom to top.
    virtual LWResultEnum DrawFrames(render::Graphics& graphics);

    std::wstring mCompanyFolder;
    std::wstring mGameFolder;
    std::wstring mCaption;
    unsigned mCanvasWidth = 0;
    unsigned mCanvasHeight = 0;
    unsigned mWideCanvasWidth = 0;
    bool mWindowed = true;
    app::MonitorList mMonitors;
    math::Point2 mInputScale{1.0f, 1.0f};
    math::Point2 mInputOffset{0.0f, 0.0f};
    tinyxml2::XMLDocument mGameXml;
    math::Point2 mOffscreenScale{1.0f, 1.0f};
    math::Point2 mOffscreenOffset{0.0f, 0.0f};
    math::RectF mCanvasRect;
    math::RectF mWideCanvasRect;
    bool mBarsBeside = false;
    bool mSideBarsAllowed = true;
    bool mBarsVisible = false;
    math::RectF mBarRects[2];
    widget::BaseBoard* mBoard = nullptr;

private:
    // The data root: the executable's folder, or the one "--data_path" names.
    LWResultEnum ChooseDataRoot(std::wstring& root);
    // Input, the game's update and the frame manager's.
    LWResultEnum UpdateFrame(float dt);
    // Logs a failing frame step once, until that step succeeds again.
    static LWResultEnum LogFailureOnce(LWResultEnum result, bool& logged, const wchar_t* format);
    // Input, window, displays, renderer, layout, native window, device and
    // offscreen target; the window task joins the application last.
    LWResultEnum CreateWindowAndRenderer();

    std::wstring mUserDataFolder;
    app::ScreenModeChanged mScreenModeChanged;
    bool mUpdateErrorLogged = false;
    bool mDrawErrorLogged = false;

protected:
    // Owned, declared in reverse teardown order and after every other member,
    // so they go first: the offscreen target and the input (both let go in
    // the destructor), the frame manager once its boards are deleted, then
    // the renderer and the window last.
    std::unique_ptr<GameWindow> mWindow;
    std::unique_ptr<render::Render> mRender;
    std::unique_ptr<widget::FrameManager> mFrameManager;
    std::unique_ptr<input::InputWin32> mInput;
    std::unique_ptr<render::RenderTarget> mOffscreenTarget;
};
}
