#include "Game/App/Game.h"

#include "Core/File/FileManager.h"
#include "Core/Widget/Frame.h"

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
    // Everything under "pz/" ships in the data archive ("--pack" rebuilds it).
    file::FileManager::Instance()->mMounts[L"pz/"] = L"data.dat";
    mCaption = kCaption;
    return LWResultEnum::Ok;
}

LWResultEnum Game::InitGame()
{
    // An empty root board until the game's own one exists.
    widget::BaseBoard* board = new widget::BaseBoard();
    LWResultEnum result = ShowBoard(board);
    if (Failed(result))
        delete board;
    return result;
}

LWResultEnum Game::UpdateGame(float)
{
    return LWResultEnum::Ok;
}
