#include "Game/App/Game.h"

#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/Widget/Frame.h"
#include "Game/Content/LocalStrings.h"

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
    // The players' store is read before the window exists; it is saved when
    // the game ends.
    file::Profiles::Instance()->Load();
    // The title is also the key of the single-instance rule.
    mCaption = zv::LocalStrings::Instance()->get(L"game_caption");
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
