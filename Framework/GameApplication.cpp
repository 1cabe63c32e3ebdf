#include "Framework/GameApplication.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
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

GameApplication::GameApplication()
{
    gGameApplication = this;
    // The application holds resources until it goes, so it goes first.
    base::SingletoneRegistry::Global().RegisterPair(this, resource::ResourceManager::Instance());
}

GameApplication::~GameApplication()
{
    DeleteAll();
    delete mOffscreenTarget;
    delete mInput;
    // The shown boards go with the manager, before the renderer.
    if (mFrameManager)
        mFrameManager->RemoveAllFrames(true, false);
    delete mFrameManager;
    delete mRender;
    delete mWindow;
    if (gGameApplication == this)
        gGameApplication = nullptr;
}

LWResultEnum GameApplication::SetDataRoot()
{
    std::wstring root = mExeFolder;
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
    // A missing folder shows later, as missing files.
    if (Failed(file::FileManager::Instance()->SetCurrentFolder(root)))
        LW_LOG(L"%s(0): the data folder cannot be entered\n") << root;
    return LWResultEnum::Ok;
}

LWResultEnum GameApplication::Init()
{
    LWResultEnum result = SetDataRoot();
    if (Failed(result))
        return result;

    mUserDataFolder = mUserAppDataFolder + mCompanyFolder + L"/" + mGameFolder + L"/";
    if (Failed(file::UserDataFileContainer::Instance()->SetRootPath(mUserDataFolder)))
        LW_LOG(L"%s(0): the per-user folder cannot be created\n") << mUserDataFolder;

    InitLogFile(mUserDataFolder);
    result = app::Application::Init();
    if (Failed(result))
        return result;

    result = PreInit();
    if (Failed(result))
    {
        LW_LOG(L"Start-up failed: the game's pre-initialisation returned %d\n") << static_cast<int>(result);
        return result;
    }

    mWideCanvasRect = {(static_cast<float>(mCanvasWidth) - static_cast<float>(mWideCanvasWidth)) * 0.5f, 0.0f,
                       static_cast<float>(mWideCanvasWidth), static_cast<float>(mCanvasHeight)};

    result = CreateWindowAndRenderer();
    if (Failed(result) || IsFinishRequested())
        return result;

    mFrameManager = new widget::FrameManager();

    if (!mArguments.empty() && mArguments[0] == kPackArgument)
    {
        if (mArguments.size() != 2)
        {
            LW_LOG(L"\"--pack\" takes exactly one argument: --pack FOLDER (arguments given: %u)\n")
                << static_cast<unsigned>(mArguments.size());
            return LWResultEnum::Error;
        }
        // Showing the pack board builds the archives.
        PackScreen* pack = new PackScreen(mArguments[1]);
        result = ShowBoard(pack);
        if (Failed(result))
        {
            delete pack;
            LW_LOG(L"Start-up failed: packing the archives failed\n");
        }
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
    mInput = new input::InputWin32(this, this);
    mWindow = new GameWindow(mInput, this);
    if (!mMonitors.Enumerate())
        LW_LOG(L"The displays cannot be listed\n");
    mRender = new render::RenderDX9();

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
    // Another instance runs: its window was brought back and this one ends,
    // leaving the profiles to the instance that owns them.
    if (IsOtherInstanceRunning())
    {
        if (file::Profiles* profiles = file::Profiles::Existing())
            profiles->SetOtherInstanceRunning(true);
        return LWResultEnum::Ok;
    }
    result = mRender->InitRender(mWindow, layout.mRender);
    if (Failed(result))
    {
        LW_LOG(L"Start-up failed: the renderer cannot start\n");
        return result;
    }
    result = CreateOffscreenTarget(layout);
    if (Failed(result))
        return result;
    AddChild(mWindow);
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
    LWResultEnum result = widget::DialogEffectsManager::Instance()->Load(*effects, mRender);
    if (Failed(result))
        LW_LOG(L"Start-up failed: the dialog effects of data/game.xml cannot be loaded\n");
    return result;
}

LWResultEnum GameApplication::Frame(float dt)
{
    if (!mRender || !mRender->BeginFrame())
        return LWResultEnum::Ok;

    LWResultEnum result = mInput->Update();
    if (Failed(result))
        return result;
    result = UpdateGame(dt);
    if (Failed(result))
        return result;
    if (mFrameManager)
    {
        result = mFrameManager->Update(dt);
        if (Failed(result))
            return result;
    }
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

    if (Failed(drawn))
    {
        if (!mDrawErrorLogged)
            LW_LOG(L"Drawing the frame failed (result %d); the frame is shown as far as it was drawn\n")
                << static_cast<int>(drawn);
        mDrawErrorLogged = true;
        return drawn;
    }
    mDrawErrorLogged = false;
    for (LWResultEnum step : {ended, presented, replayed})
        if (Failed(step))
            return step;
    return LWResultEnum::Ok;
}

LWResultEnum GameApplication::DrawScene()
{
    render::Graphics graphics(mRender);
    LWResultEnum result = graphics.Clear(render::ClearTarget, kClearColor, 1.0f, 0);
    if (Failed(result))
        return result;
    if (mOffscreenTarget)
    {
        // A canvas taller than 768 pixels is drawn at its own size and then
        // scaled onto the back buffer, centred in the client area.
        {
            render::Graphics offscreen(mOffscreenTarget);
            result = offscreen.Clear(render::ClearTarget, kClearColor, 1.0f, 0);
            if (!Failed(result))
                result = DrawFrames(offscreen);
        }
        if (Failed(result))
            return result;
        math::Transform2D placement;
        placement.Scale(mOffscreenScale.x, mOffscreenScale.y);
        placement.Translate(mOffscreenOffset.x, mOffscreenOffset.y);
        graphics.DrawImage(mOffscreenTarget)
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

    delete mOffscreenTarget;
    mOffscreenTarget = nullptr;

    // A failed switch keeps the old placement, so it gets back the offscreen
    // target that placement draws through.
    auto failed = [this, wasWindowed](LWResultEnum error) {
        LW_LOG(L"The screen mode switch failed (result %d); the canvas keeps its placement\n")
            << static_cast<int>(error);
        app::ScreenLayout kept;
        app::CanvasPlacement keptPlacement;
        // The switch's own error is the one reported.
        if (!Failed(LayOutScreen(wasWindowed, kept, keptPlacement)))
            (void)CreateOffscreenTarget(kept);
        return error;
    };
    LW_LOG(L"mRender->PrepareSwitchScreenMode()\n");
    result = mRender->PrepareSwitchScreenMode();
    if (Failed(result))
        return failed(result);
    if (wasWindowed)
    {
        LW_LOG(L"SwitchWindowMode(false)\n");
        result = mWindow->SwitchWindowMode(layout.mFramedSize, false);
        if (Failed(result))
            return failed(result);
        LW_LOG(L"mRender->SwitchScreenMode()\n");
        result = mRender->SwitchScreenMode(layout.mRender);
        if (Failed(result))
            return failed(result);
    }
    else
    {
        LW_LOG(L"mWindow->SetWindowedSize()\n");
        result = mWindow->SetWindowedSize(layout.mFramedSize);
        if (Failed(result))
            return failed(result);
        LW_LOG(L"mRender->SwitchScreenMode()\n");
        result = mRender->SwitchScreenMode(layout.mRender);
        if (Failed(result))
            return failed(result);
        LW_LOG(L"SwitchWindowMode(true)\n");
        result = mWindow->SwitchWindowMode(layout.mFramedSize, true);
        if (Failed(result))
            return failed(result);
    }

    ApplyScreenLayout(placement);
    result = CreateOffscreenTarget(layout);
    if (Failed(result))
        return result;
    if (mWindow->IsWindowed() != wasWindowed)
        mScreenModeChanged.Raise(mWindow->IsWindowed());
    return LWResultEnum::Ok;
}

LWResultEnum GameApplication::ShowBoard(widget::BaseBoard* board)
{
    const math::RectF& canvas = mWideCanvasRect;
    board->SetHitRect(canvas.x, canvas.y, canvas.width, canvas.height);
    LWResultEnum result = board->Init(canvas);
    if (Failed(result) || board == mBoard)
        return result;
    if (mBoard)
    {
        result = mFrameManager->RemoveFrame(mBoard, true, true);
        if (Failed(result))
            return result;
    }
    mBoard = board;
    return mFrameManager->AddFrame(board, false, false, true);
}

render::Image* GameApplication::LoadImage(const std::wstring& path, file::ImageContainer* container)
{
    render::Image* image = nullptr;
    if (!mRender || Failed(mRender->LoadImage(path, container, &image)))
        return nullptr;
    return image;
}

LWResultEnum GameApplication::CreateImageLayer(const std::wstring& path, file::ImageContainer* container,
                                               layer::ImageLayer** out, base::ImageInfo* info)
{
    if (!mRender)
        return LWResultEnum::Error;
    render::Image* image = nullptr;
    base::ImageInfo description;
    LWResultEnum result = mRender->LoadImage(path, container, &image, &description);
    if (Failed(result))
        return result;
    layer::ImageLayer* imageLayer = new layer::ImageLayer(image, true);
    imageLayer->SetPosition({description.mRect.x, description.mRect.y, 0.0f});
    *out = imageLayer;
    if (info)
        *info = description;
    return LWResultEnum::Ok;
}

// Input goes to the frame manager: keys to the key-focus widget of its
// active frame, touches as presses, drags and releases of button 1. The
// listener cannot report failures; a failing handler shows in its own log.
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
