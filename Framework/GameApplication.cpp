// The engine's game application (the screen layout is in
// Framework/GameApplicationLayout.cpp).
//
// Sections:
//   Start-up        construction, teardown, Init and what it creates
//   The frame       input and updates, drawing, the bars
//   Mode switch     between windowed and full screen, all or nothing
//   Boards, images  the root board, image loading
//   Input           forwarding to the frame manager

#include "Framework/GameApplication.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/Path.h"
#include "Core/File/FileHelpers.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameWindow.h"
#include "Framework/PackScreen.h"

namespace framework
{
GameApplication* gGameApplication = nullptr;

namespace
{
const wchar_t kDataPathArgument[] = L"--data_path";
const wchar_t kPackArgument[] = L"--pack";

const render::Color kClearColor{0.0f, 0.0f, 0.0f, 1.0f};
}

// ---------------------------------------------------------------------------
// Start-up

GameApplication::GameApplication()
{
    gGameApplication = this;
    // The application holds resources until it goes, so it goes first.
    base::SingletoneRegistry::Global().RegisterPair(this, resource::ResourceManager::Instance());
}

GameApplication::~GameApplication()
{
    DeleteAll();
    mOffscreenTarget.reset();
    mInput.reset();
    // The shown boards go with the manager, before the renderer; the members
    // then go in reverse order: the manager, the renderer, the window.
    if (mFrameManager)
        mFrameManager->RemoveAllFrames(true, false);
    if (gGameApplication == this)
        gGameApplication = nullptr;
}

LWResultEnum GameApplication::ChooseDataRoot(std::wstring& root)
{
    root = mExeFolder;
    if (!mArguments.empty() && mArguments[0] == kDataPathArgument)
    {
        if (mArguments.size() != 2)
        {
            LW_LOG(L"\"--data_path\" takes exactly one folder: --data_path FOLDER (arguments given: %u)\n")
                << static_cast<unsigned>(mArguments.size());
            return LWResultEnum::Error;
        }
        root = mArguments[1];
    }
    return LWResultEnum::Ok;
}

LWResultEnum GameApplication::Init()
{
    std::wstring root;
    LWResultEnum result = ChooseDataRoot(root);
    if (Failed(result))
        return result;
    // A data root that cannot be entered ends start-up, once the log is open
    // to record why: the game would otherwise run on the caller's folder.
    const bool rootEntered = !Failed(file::FileManager::Instance()->SetCurrentFolder(root));

    mUserDataFolder = mUserAppDataFolder + mCompanyFolder + L"/" + mGameFolder + L"/";
    result = file::UserDataFileContainer::Instance()->SetRootPath(mUserDataFolder);
    if (Failed(result) ||
        !file::FileManager::Instance()->FolderExists(base::RemoveTrailingSeparators(mUserDataFolder)))
    {
        LW_LOG(L"Start-up failed: the per-user folder '%s' cannot be created\n") << mUserDataFolder;
        return LWResultEnum::Error;
    }

    InitLogFile(mUserDataFolder);
    if (!rootEntered)
    {
        LW_LOG(L"Start-up failed: the data folder '%s' cannot be entered\n") << root;
        return LWResultEnum::Error;
    }
    result = app::Application::Init();
    if (Failed(result))
        return result;

    // The running instance owns the profile store: this one must not write
    // it, not even while its pre-initialisation loads it.
    if (IsOtherInstanceRunning())
        file::Profiles::Instance()->SetOtherInstanceRunning(true);
    result = PreInit();
    if (Failed(result))
    {
        LW_LOG(L"Start-up failed: the game's pre-initialisation returned %d\n") << static_cast<int>(result);
        return result;
    }
    if (IsOtherInstanceRunning())
    {
        // Its window may not exist yet when both started at once; then it
        // shows itself.
        if (!app::WindowWin32::BringBackRunning(mCaption))
            LW_LOG(L"The running instance has no window yet\n");
        Finish();
        return LWResultEnum::Ok;
    }

    mWideCanvasRect = {(static_cast<float>(mCanvasWidth) - static_cast<float>(mWideCanvasWidth)) * 0.5f, 0.0f,
                       static_cast<float>(mWideCanvasWidth), static_cast<float>(mCanvasHeight)};

    result = CreateWindowAndRenderer();
    if (Failed(result) || IsFinishRequested())
        return result;

    mFrameManager = std::make_unique<widget::FrameManager>();

    if (!mArguments.empty() && mArguments[0] == kPackArgument)
    {
        if (mArguments.size() != 2)
        {
            LW_LOG(L"\"--pack\" takes exactly one argument: --pack FOLDER (arguments given: %u)\n")
                << static_cast<unsigned>(mArguments.size());
            return LWResultEnum::Error;
        }
        // Showing the pack board builds the archives.
        result = ShowBoard(std::make_unique<PackScreen>(mArguments[1]));
        if (Failed(result))
            LW_LOG(L"Start-up failed: packing the archives failed\n");
        return result;
    }

    result = LoadGameXml();
    if (Failed(result))
        return result;

    result = InitGame();
    if (Failed(result))
        LW_LOG(L"Start-up failed: the game's initialisation returned %d\n") << static_cast<int>(result);
    return result;
}

LWResultEnum GameApplication::CreateWindowAndRenderer()
{
    mInput = std::make_unique<input::InputWin32>(this, this);
    mWindow = std::make_unique<GameWindow>(mInput.get(), this);
    if (!mMonitors.Enumerate())
        LW_LOG(L"The displays cannot be listed\n");
    mRender = std::make_unique<render::RenderDX9>();

    app::ScreenLayout layout;
    LWResultEnum result = ComputeScreenLayout(mWindowed, layout);
    if (Failed(result))
        return result;
    result = mWindow->Create(layout.mWindowPosition, layout.mFramedSize,
                             {static_cast<int>(layout.mRender.mWidth), static_cast<int>(layout.mRender.mHeight)},
                             layout.mRender.mWindowed, mCaption);
    if (Failed(result))
    {
        LW_LOG(L"Start-up failed: the window cannot be created\n");
        return result;
    }
    // Another instance (with another per-user folder) runs under the same
    // title: its window was brought back and this one ends, leaving the
    // profiles alone.
    if (IsOtherInstanceRunning())
    {
        if (file::Profiles* profiles = file::Profiles::Existing())
            profiles->SetOtherInstanceRunning(true);
        return LWResultEnum::Ok;
    }
    result = mRender->InitRender(mWindow.get(), layout.mRender);
    if (Failed(result))
    {
        LW_LOG(L"Start-up failed: the renderer cannot start\n");
        return result;
    }
    result = CreateOffscreenTarget(layout);
    if (Failed(result))
        return result;
    LinkChild(*mWindow);
    return LWResultEnum::Ok;
}

LWResultEnum GameApplication::LoadGameXml()
{
    std::string text = file::ReadTextFile(L"data/game.xml");
    if (mGameXml.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS && !text.empty())
        LW_LOG(L"data/game.xml(%d): the file is damaged and is ignored\n") << mGameXml.ErrorLineNum();
    tinyxml2::XMLElement* root = mGameXml.FirstChildElement("Game");
    tinyxml2::XMLElement* effects = root ? root->FirstChildElement("DialogEffects") : nullptr;
    if (!effects)
        return LWResultEnum::Ok;
    LWResultEnum result = widget::DialogEffectsManager::Instance()->Load(*effects, mRender.get());
    if (Failed(result))
        LW_LOG(L"Start-up failed: the dialog effects of data/game.xml cannot be loaded\n");
    return result;
}

// ---------------------------------------------------------------------------
// The frame

LWResultEnum GameApplication::Frame(float dt)
{
    if (!mRender || !mRender->BeginFrame())
        return LWResultEnum::Ok;

    LWResultEnum result = LogFailureOnce(UpdateFrame(dt), mUpdateErrorLogged,
                                         L"Updating the frame failed (result %d); the picture stays until an update "
                                         L"succeeds\n");
    if (Failed(result))
        return result;
    DeleteAll();

    result = mRender->BeginScene();
    if (Failed(result))
        return result;

    // The scene is closed, presented and replayed even when drawing failed:
    // otherwise the picture freezes and the recorded commands pile up.
    LWResultEnum drawn = DrawScene();
    LWResultEnum ended = mRender->EndScene();
    LWResultEnum presented = mRender->Present();
    LWResultEnum replayed = mRender->ExecuteCommands();

    result = LogFailureOnce(drawn, mDrawErrorLogged,
                            L"Drawing the frame failed (result %d); the frame is shown as far as it was drawn\n");
    if (Failed(result))
        return result;
    for (LWResultEnum step : {ended, presented, replayed})
        if (Failed(step))
            return step;
    return LWResultEnum::Ok;
}

LWResultEnum GameApplication::UpdateFrame(float dt)
{
    LWResultEnum result = mInput->Update();
    if (Failed(result))
        return result;
    result = UpdateGame(dt);
    if (Failed(result))
        return result;
    return mFrameManager ? mFrameManager->Update(dt) : LWResultEnum::Ok;
}

LWResultEnum GameApplication::LogFailureOnce(LWResultEnum result, bool& logged, const wchar_t* format)
{
    if (!Failed(result))
    {
        logged = false;
        return result;
    }
    if (!logged)
        LW_LOG(format) << static_cast<int>(result);
    logged = true;
    return result;
}

LWResultEnum GameApplication::DrawScene()
{
    render::Graphics graphics(mRender.get());
    LWResultEnum result = graphics.Clear(render::ClearTarget, kClearColor, 1.0f, 0);
    if (Failed(result))
        return result;
    if (mOffscreenTarget)
    {
        // A canvas taller than 768 pixels is drawn at its own size and then
        // scaled onto the back buffer, centred in the client area.
        {
            render::Graphics offscreen(mOffscreenTarget.get());
            result = offscreen.Clear(render::ClearTarget, kClearColor, 1.0f, 0);
            if (!Failed(result))
                result = DrawFrames(offscreen);
        }
        if (Failed(result))
            return result;
        math::Transform2D placement;
        placement.Scale(mOffscreenScale.x, mOffscreenScale.y);
        placement.Translate(mOffscreenOffset.x, mOffscreenOffset.y);
        graphics.DrawImage(mOffscreenTarget.get())
            .Anchor(render::AnchorCenter, render::AnchorMiddle)
            .ToTransform2D(placement);
    }
    else
    {
        result = DrawFrames(graphics);
        if (Failed(result))
            return result;
    }
    return mBarsVisible ? DrawBars(&graphics) : LWResultEnum::Ok;
}

LWResultEnum GameApplication::DrawBars(render::Graphics* graphics)
{
    graphics->SetColor(kClearColor);
    for (const math::RectF& bar : mBarRects)
        graphics->FillRect(bar);
    return LWResultEnum::Ok;
}

LWResultEnum GameApplication::DrawFrames(render::Graphics& graphics)
{
    return mFrameManager ? mFrameManager->Draw(graphics) : LWResultEnum::Ok;
}

// ---------------------------------------------------------------------------
// Mode switch

LWResultEnum GameApplication::SwitchScreenMode()
{
    const bool wasWindowed = mWindow->IsWindowed();
    // The new placement of the canvas is kept only once the switch succeeded:
    // a failed switch must not leave the input mapping of a mode that did not
    // happen.
    app::ScreenLayout layout;
    app::CanvasPlacement placement;
    LWResultEnum result = LayOutScreen(!wasWindowed, layout, placement);
    if (Failed(result))
        return result;
    if (layout.mDidNotFit)
        return LWResultEnum::Ok;

    mOffscreenTarget.reset();

    // The switch is all or nothing: when a step fails, the window and the
    // device go back to the mode they had, and the kept placement gets back
    // the offscreen target it draws through.
    bool windowMoved = false;
    bool renderSwitched = false;
    auto undo = [&](LWResultEnum error) {
        LW_LOG(L"The screen mode switch failed (result %d); the screen stays as it was\n")
            << static_cast<int>(error);
        app::ScreenLayout kept;
        app::CanvasPlacement keptPlacement;
        if (Failed(LayOutScreen(wasWindowed, kept, keptPlacement)))
            return error;
        if (windowMoved && Failed(mWindow->SwitchWindowMode(kept.mFramedSize, wasWindowed)))
            LW_LOG(L"The window cannot go back to its mode\n");
        if (renderSwitched && Failed(mRender->SwitchScreenMode(kept.mRender)))
            LW_LOG(L"The renderer cannot go back to its mode\n");
        if (Failed(CreateOffscreenTarget(kept)))
            LW_LOG(L"The offscreen target of the kept mode cannot be made again\n");
        return error;
    };
    LW_LOG(L"mRender->PrepareSwitchScreenMode()\n");
    result = mRender->PrepareSwitchScreenMode();
    if (Failed(result))
        return undo(result);
    if (wasWindowed)
    {
        LW_LOG(L"SwitchWindowMode(false)\n");
        windowMoved = true;
        result = mWindow->SwitchWindowMode(layout.mFramedSize, false);
        if (Failed(result))
            return undo(result);
        LW_LOG(L"mRender->SwitchScreenMode()\n");
        renderSwitched = true;
        result = mRender->SwitchScreenMode(layout.mRender);
        if (Failed(result))
            return undo(result);
    }
    else
    {
        LW_LOG(L"mWindow->SetWindowedSize()\n");
        windowMoved = true;
        result = mWindow->SetWindowedSize(layout.mFramedSize);
        if (Failed(result))
            return undo(result);
        LW_LOG(L"mRender->SwitchScreenMode()\n");
        renderSwitched = true;
        result = mRender->SwitchScreenMode(layout.mRender);
        if (Failed(result))
            return undo(result);
        LW_LOG(L"SwitchWindowMode(true)\n");
        result = mWindow->SwitchWindowMode(layout.mFramedSize, true);
        if (Failed(result))
            return undo(result);
    }

    ApplyScreenLayout(placement);
    result = CreateOffscreenTarget(layout);
    if (Failed(result))
        return result;
    if (mWindow->IsWindowed() != wasWindowed)
        mScreenModeChanged.Raise(mWindow->IsWindowed());
    return LWResultEnum::Ok;
}

// ---------------------------------------------------------------------------
// Boards, images

LWResultEnum GameApplication::ShowBoard(std::unique_ptr<widget::BaseBoard> board)
{
    const math::RectF& canvas = mWideCanvasRect;
    board->SetHitRect(canvas.x, canvas.y, canvas.width, canvas.height);
    LWResultEnum result = board->Init(canvas);
    if (board.get() == mBoard)
    {
        (void)board.release(); // the shown board: the frame manager deletes it
        return result;
    }
    if (Failed(result))
        return result;
    if (mBoard)
    {
        result = mFrameManager->RemoveFrame(mBoard, true, true);
        if (Failed(result))
            return result;
    }
    mBoard = board.get();
    return mFrameManager->AddFrame(board.release(), false, false, true);
}

std::unique_ptr<render::Image> GameApplication::LoadImage(const std::wstring& path, file::ImageContainer* container)
{
    std::unique_ptr<render::Image> image;
    if (!mRender || Failed(mRender->LoadImage(path, container, image)))
        return nullptr;
    return image;
}

LWResultEnum GameApplication::CreateImageLayer(const std::wstring& path, file::ImageContainer* container,
                                               std::unique_ptr<layer::ImageLayer>& out, base::ImageInfo* info)
{
    if (!mRender)
        return LWResultEnum::Error;
    std::unique_ptr<render::Image> image;
    base::ImageInfo description;
    LWResultEnum result = mRender->LoadImage(path, container, image, &description);
    if (Failed(result))
        return result;
    auto imageLayer = std::make_unique<layer::ImageLayer>(std::move(image));
    imageLayer->SetPosition({description.mRect.x, description.mRect.y, 0.0f});
    out = std::move(imageLayer);
    if (info)
        *info = description;
    return LWResultEnum::Ok;
}

// ---------------------------------------------------------------------------
// Input

// Input goes to the frame manager: keys to the key-focus widget of its
// active frame, touches as presses, drags and releases of button 1. The
// listener cannot report failures, so their results are dropped; a failing
// handler shows in its own log.
void GameApplication::OnMouseDown(const math::Point2& pos, int button)
{
    if (mFrameManager)
        (void)mFrameManager->OnMouseDown(pos, button);
}

void GameApplication::OnMouseUp(const math::Point2& pos, int button)
{
    if (mFrameManager)
        (void)mFrameManager->OnMouseUp(pos, button);
}

void GameApplication::OnMouseDoubleClick(const math::Point2& pos, int button)
{
    if (mFrameManager)
        (void)mFrameManager->OnMouseDoubleClick(pos, button);
}

void GameApplication::OnMouseMove(const math::Point2& pos)
{
    if (mFrameManager)
        (void)mFrameManager->OnMouseMove(pos);
}

void GameApplication::OnMouseDrag(const math::Point2& pos)
{
    if (mFrameManager)
        (void)mFrameManager->OnMouseDrag(pos);
}

void GameApplication::OnMouseWheel(const math::Point2& pos, int delta)
{
    if (mFrameManager)
        (void)mFrameManager->OnMouseWheel(pos, delta);
}

void GameApplication::OnKeyDown(int key)
{
    if (mFrameManager)
        (void)mFrameManager->OnKeyDown(key);
}

void GameApplication::OnKeyUp(int key)
{
    if (mFrameManager)
        (void)mFrameManager->OnKeyUp(key);
}

void GameApplication::OnChar(wchar_t ch)
{
    if (mFrameManager)
        (void)mFrameManager->OnChar(ch);
}

void GameApplication::OnTouchBegin(const input::Touch& touch)
{
    if (mFrameManager)
        (void)mFrameManager->OnMouseDown({touch.x, touch.y}, 1);
}

void GameApplication::OnTouchMove(const input::Touch& touch)
{
    if (mFrameManager)
        (void)mFrameManager->OnMouseDrag({touch.x, touch.y});
}

void GameApplication::OnTouchEnd(const input::Touch& touch)
{
    if (mFrameManager)
        (void)mFrameManager->OnMouseUp({touch.x, touch.y}, 1);
}

void GameApplication::OnTouchCancel(const input::Touch& touch) { OnTouchEnd(touch); }
}
