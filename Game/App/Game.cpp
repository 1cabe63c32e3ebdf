#include "Game/App/Game.h"

namespace
{
// The window title until the localised strings provide "game_caption".
const wchar_t kCaption[] = L"MossgateRampart";
}

template <>
app::Application* base::Singletone<app::Application>::NewInstance()
{
    return new Game();
}

Game::Game()
{
    mCanvasWidth = 1024;
    mCanvasHeight = 768;
    mWideCanvasWidth = 1366;
    mCompanyFolder = L"Brasko";
    mGameFolder = L"MossgateRampart";
}

LWResultEnum Game::PreInit()
{
    mCaption = kCaption;
    return LWResultEnum::Ok;
}

LWResultEnum Game::InitGame()
{
    // TODO(frames): show an empty root board through ShowBoard.
    return LWResultEnum::Ok;
}

LWResultEnum Game::UpdateGame(float)
{
    return LWResultEnum::Ok;
}
