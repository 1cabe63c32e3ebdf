#include "Game/App/Game.h"

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/Profiles.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameWindow.h"
#include "Game/App/RootBoard.h"
#include "Game/App/TMobShader.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"

#include <tinyxml2.h>

template <>
app::Application* base::Singletone<app::Application>::NewInstance()
{
    return new Game();
}

namespace
{
Game* gGame = nullptr;

const render::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The screens whose bars show the side images.
bool showsSideImages(zv::ScreenState state)
{
    return state == zv::ScreenEpisodeSelect || state == zv::ScreenLevelSelect || state == zv::ScreenShop ||
           state == zv::ScreenModal;
}

// The profile's window mode: full screen without "fs", else its "v"
// (windowed when "v" is missing).
bool windowedByProfile(const tinyxml2::XMLElement* profile)
{
    const tinyxml2::XMLElement* fs = profile ? profile->FirstChildElement("fs") : nullptr;
    return fs && !fs->BoolAttribute("v", false);
}
}

Game::Game()
{
    gGame = this;
    mCanvasWidth = 1024;
    mCanvasHeight = 768;
    mWideCanvasWidth = 1366;
    mCompanyFolder = L"Brasko";
    mGameFolder = L"MossgateRampart";
}

Game::~Game()
{
    // The atlases and every frame (the root board and its battlefield) go
    // while the renderer still exists.
    if (render::ParticleSystem* particles = render::ParticleSystem::Existing())
        particles->ReleaseAtlases();
    if (mFrameManager)
        mFrameManager->RemoveAllFrames(true, false);
    mRootBoard = nullptr;
    if (gGame == this)
        gGame = nullptr;
}

Game* Game::instance()
{
    return gGame;
}

LWResultEnum Game::PreInit()
{
    // Everything under "pz/" ships in the data archive ("--pack" rebuilds it).
    file::FileManager::Instance()->mMounts[L"pz/"] = L"data.dat";
    // The title is also the key of the single-instance rule.
    mCaption = zv::LocalStrings::Instance()->get(L"game_caption");
    file::Profiles* profiles = file::Profiles::Instance();
    profiles->Load();
    mWindowed = windowedByProfile(profiles->GetCurrentProfile());
    return LWResultEnum::Ok;
}

LWResultEnum Game::InitContent()
{
    if (Failed(mRender->LoadShader<zv::TMobShader>(zv::TMobShader::kFolder, mMobShader)))
        LW_LOG(L"%s(0): the enemy shader cannot be loaded; enemies are drawn untinted\n") << zv::TMobShader::kFolder;

    std::unique_ptr<file::ImageContainer> sides(file::FileManager::Instance()->OpenImageContainer(L"pz/data/sides"));
    if (sides)
    {
        mSideLeft = LoadImage(L"l", sides.get());
        mSideRight = LoadImage(L"r", sides.get());
    }
    else
    {
        LW_LOG(L"pz/data/sides(0): the layer document of the side images cannot be opened\n");
    }
    mLoadingImage = LoadImage(L"pz/data/loading", nullptr);
    // The player sees the loading picture while the battlefield loads.
    if (Failed(drawLoadingScreen()))
        LW_LOG(L"The loading frame cannot be drawn\n");

    auto board = std::make_unique<zv::RootBoard>();
    zv::RootBoard* shown = board.get();
    LWResultEnum result = ShowBoard(std::move(board));
    if (Failed(result))
        return result;
    mRootBoard = shown;
    return LWResultEnum::Ok;
}

zv::PZMap* Game::getMap() const
{
    return mRootBoard ? mRootBoard->getMap() : nullptr;
}

bool Game::isWindowed() const
{
    return mWindow ? mWindow->IsWindowed() : mWindowed;
}

// Bars and side images ------------------------------------------------------

LWResultEnum Game::DrawBars(render::Graphics* graphics)
{
    const zv::PZMap* map = getMap();
    // Boards other than the game's (the pack board) get the engine's bars.
    if (!map)
        return framework::GameApplication::DrawBars(graphics);
    if (!showsSideImages(map->getScreenState()))
        return LWResultEnum::Ok;
    if (!mBarsBeside)
        return framework::GameApplication::DrawBars(graphics);
    const math::RectF& left = mBarRects[0];
    const math::RectF& right = mBarRects[1];
    drawSides(*graphics, {left.x + left.width, left.y}, {right.x, right.y}, left.height);
    return LWResultEnum::Ok;
}

void Game::drawSideImages(render::Graphics* graphics)
{
    drawSides(*graphics, {1.0f, 0.0f}, {static_cast<float>(mCanvasWidth) - 1.0f, 0.0f}, mCanvasRect.height);
}

void Game::drawSides(render::Graphics& graphics, const math::Point2& leftEdge, const math::Point2& rightEdge,
                     float height)
{
    if (!mSideLeft || !mSideRight)
    {
        if (!mSideImagesMissingLogged)
            LW_LOG(L"pz/data/sides(0): a side image is missing; the sides are not drawn\n");
        mSideImagesMissingLogged = true;
        return;
    }
    // One scale for both, from the left image.
    const float scale = height / static_cast<float>(mSideLeft->GetHeight());
    math::Transform2D placeLeft;
    placeLeft.Scale(scale, scale);
    placeLeft.Translate(leftEdge.x, leftEdge.y);
    graphics.DrawImage(mSideLeft.get()).Anchor(render::AnchorRight, render::AnchorTop).ToTransform2D(placeLeft);
    math::Transform2D placeRight;
    placeRight.Scale(scale, scale);
    placeRight.Translate(rightEdge.x, rightEdge.y);
    graphics.DrawImage(mSideRight.get()).ToTransform2D(placeRight);
}

// Loading screen ------------------------------------------------------------

LWResultEnum Game::drawLoadingScreen()
{
    if (!mRender || !mRender->BeginFrame())
        return LWResultEnum::Ok;
    LWResultEnum result = mRender->BeginScene();
    if (Failed(result))
        return result;
    // The usual drawing pass (back buffer or offscreen target), with the
    // loading picture in place of the frames.
    mDrawingLoadingScreen = true;
    LWResultEnum drawn = DrawScene();
    mDrawingLoadingScreen = false;
    LWResultEnum ended = mRender->EndScene();
    LWResultEnum presented = mRender->Present();
    LWResultEnum replayed = mRender->ExecuteCommands();
    for (LWResultEnum step : {drawn, ended, presented, replayed})
        if (Failed(step))
            return step;
    return LWResultEnum::Ok;
}

LWResultEnum Game::DrawFrames(render::Graphics& graphics)
{
    if (!mDrawingLoadingScreen)
        return framework::GameApplication::DrawFrames(graphics);
    if (!mLoadingImage)
    {
        if (!mLoadingImageMissingLogged)
            LW_LOG(L"pz/data/loading(0): the loading picture is missing; the loading frame stays black\n");
        mLoadingImageMissingLogged = true;
        return LWResultEnum::Ok;
    }
    graphics.DrawImage(mLoadingImage.get())
        .Anchor(render::AnchorCenter, render::AnchorMiddle)
        .Translate(mCanvasRect.x + mCanvasRect.width * 0.5f, mCanvasRect.y + mCanvasRect.height * 0.5f);
    return LWResultEnum::Ok;
}

// Activation, mode switch and keys -------------------------------------------

void Game::OnActivate()
{
    if (sound::SoundSystem* sound = sound::SoundSystem::Existing())
        sound->Resume();
}

void Game::OnDeactivate()
{
    if (sound::SoundSystem* sound = sound::SoundSystem::Existing())
        sound->Pause();
    if (zv::PZMap* map = getMap())
        map->pauseOnDeactivate();
}

LWResultEnum Game::SwitchScreenMode()
{
    const bool wasWindowed = isWindowed();
    LWResultEnum result = framework::GameApplication::SwitchScreenMode();
    if (Failed(result))
        return result;
    zv::PZMap* map = getMap();
    if (map && isWindowed() != wasWindowed)
        map->getProgress().setFullscreen(!isWindowed());
    return LWResultEnum::Ok;
}

// The root board takes the keys whatever widget has the focus; before it
// exists (and with "--pack") the frame manager routes them.
void Game::OnKeyDown(int key)
{
    if (mRootBoard)
        (void)mRootBoard->OnKeyDown(key); // the board answers Ok; its handlers log their own faults
    else
        framework::GameApplication::OnKeyDown(key);
}

void Game::OnKeyUp(int key)
{
    if (mRootBoard)
        (void)mRootBoard->OnKeyUp(key); // the board answers Ok; its handlers log their own faults
    else
        framework::GameApplication::OnKeyUp(key);
}

void Game::OnChar(wchar_t character)
{
    if (mRootBoard)
        (void)mRootBoard->OnChar(character); // the board answers Ok; its handlers log their own faults
    else
        framework::GameApplication::OnChar(character);
}
