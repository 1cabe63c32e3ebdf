#include "Framework/GameApplication.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/Render/Render.h"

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
    // TODO(resources): create resource::ResourceManager here and register the
    // teardown pair (this, resource manager) once the resource manager exists.
}

GameApplication::~GameApplication()
{
    DeleteAll();
    delete mRender;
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
            LW_LOG(L"\"--data_path\" takes exactly one folder: --data_path FOLDER (%u arguments given)\n")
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
    // TODO(files): hand the folder to file::UserDataFileContainer once it
    // exists; it creates the missing levels the same way.
    if (Failed(base::CreateFolderPath(mUserDataFolder)))
        LW_LOG(L"%s(0): the per-user folder cannot be created\n") << mUserDataFolder;

    InitLogFile(mUserDataFolder);
    app::Application::Init();

    result = PreInit();
    if (Failed(result))
    {
        LW_LOG(L"Start-up failed: the game's pre-initialisation returned %d\n") << static_cast<int>(result);
        return result;
    }

    mWideCanvasRect = {(static_cast<float>(mCanvasWidth) - static_cast<float>(mWideCanvasWidth)) * 0.5f, 0.0f,
                       static_cast<float>(mWideCanvasWidth), static_cast<float>(mCanvasHeight)};

    // TODO(window): create input::InputWin32, the window task, the display
    // list, render::RenderDX9, the screen layout, the native window (with the
    // single-instance check), the device and the offscreen target here, then
    // add the window task as a child.

    // TODO(frames): create widget::FrameManager here.

    if (!mArguments.empty() && mArguments[0] == kPackArgument)
    {
        if (mArguments.size() != 2)
        {
            LW_LOG(L"\"--pack\" takes exactly one argument: --pack FOLDER (%u arguments given)\n")
                << static_cast<unsigned>(mArguments.size());
            return LWResultEnum::Error;
        }
        // TODO(frames): show gui::PackScreen with mArguments[1] once boards exist.
        LW_LOG(L"\"--pack\" needs the pack screen, which this build does not have\n");
        return LWResultEnum::Error;
    }

    result = LoadGameXml();
    if (Failed(result))
        return result;

    result = InitGame();
    if (Failed(result))
        LW_LOG(L"Start-up failed: the game's initialisation returned %d\n") << static_cast<int>(result);
    return result;
}

LWResultEnum GameApplication::LoadGameXml()
{
    std::string text = base::ReadTextFile(L"data/game.xml");
    mGameXml.Parse(text.c_str(), text.size());
    tinyxml2::XMLElement* root = mGameXml.FirstChildElement("Game");
    tinyxml2::XMLElement* effects = root ? root->FirstChildElement("DialogEffects") : nullptr;
    if (!effects)
        return LWResultEnum::Ok;
    // TODO(dialogs): hand `effects` to widget::DialogEffectsManager::Load.
    return LWResultEnum::Ok;
}

LWResultEnum GameApplication::Frame(float dt)
{
    if (!mRender || !mRender->BeginFrame())
        return LWResultEnum::Ok;

    // TODO(window): mInput->Update() comes first once the input object exists.
    LWResultEnum result = UpdateGame(dt);
    if (Failed(result))
        return result;
    // TODO(frames): update mFrameManager here.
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
    // TODO(graphics): a render::Graphics on the back buffer clears it; the
    // frames are drawn through the offscreen target when there is one, then
    // the bars.
    return mRender->Clear(render::ClearTarget, kClearColor, 1.0f, 0);
}

LWResultEnum GameApplication::SwitchScreenMode()
{
    // TODO(window): the layout for the other mode, the renderer's and the
    // window's switch with their log lines, and the offscreen target.
    return LWResultEnum::Ok;
}

void GameApplication::AddScreenModeReceiver(ScreenModeReceiver receiver)
{
    mScreenModeReceivers.push_back(std::move(receiver));
}

void GameApplication::RaiseScreenModeChanged(bool windowed)
{
    for (const ScreenModeReceiver& receiver : mScreenModeReceivers)
        receiver(windowed);
}
}
