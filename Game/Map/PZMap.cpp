#include "Game/Map/PZMap.h"

#include "Game/App/Game.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"

namespace zv
{
PZMap::PZMap() : mProgress(std::make_unique<PlayerProgress>(*this))
{
    mGameMode = mProgress->getMode();
    mHud = std::make_unique<HUD>(*this);
}

PZMap::~PZMap() = default;

void PZMap::update(float dt)
{
    if (!mLoaded)
        return;
    mHud->update(dt);
}

void PZMap::draw(render::Graphics* graphics)
{
    mHud->draw(graphics);
    mHud->drawWindows(graphics, 0);
    mHud->drawWindows(graphics, 1);
}

void PZMap::onMouseDown(int x, int y) {}

void PZMap::onMouseUp(int x, int y) {}

void PZMap::onMouseMove(int x, int y) {}

void PZMap::onMouseWheel(int delta) {}

void PZMap::onKey(int key) {}

void PZMap::onChar(wchar_t character) {}

void PZMap::pauseOnDeactivate()
{
    if (mScreenState == ScreenPlaying)
        openIngameMenu();
}

void PZMap::openIngameMenu()
{
    mGameSpeed = 0.0f;
    mScreenState = ScreenPauseMenu;
}

// The battlefield holds no episode table, unlock table or upgrade catalogue
// until its data sheets are read: no episodes, levels or upgrades.
int PZMap::levelCount(int episode, GameMode mode) const
{
    return 0;
}

int PZMap::episodeCount() const
{
    return 0;
}

bool PZMap::isEpisodeUnlocked(int episode) const
{
    return false;
}

std::vector<int> PZMap::upgradeIds() const
{
    return {};
}

bool PZMap::isWindowed() const
{
    const Game* game = Game::instance();
    return !game || game->isWindowed();
}

void PZMap::setWalletGems(int gems) {}

void PZMap::reloadTutorialStates() {}

void PZMap::setTutorialEnabled(bool enabled) {}

void PZMap::switchScreenMode()
{
    if (Game* game = Game::instance())
        (void)game->SwitchScreenMode(); // a failed switch is logged and keeps the mode and the profile
}
}
