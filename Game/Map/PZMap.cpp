#include "Game/Map/PZMap.h"

#include "Game/App/Game.h"
#include "Game/Map/EpisodeQueries.h"
#include "Game/Progress/PlayerProgress.h"

#include <algorithm>

namespace zv
{
PZMap::PZMap() : mProgress(std::make_unique<PlayerProgress>(*this))
{
    mGameMode = mProgress->getMode();
    mUpgrades = std::make_unique<UpgradeCatalogue>(UpgradeCatalogue::kPath, *this);
    mUnlocks = std::make_unique<UnlockTable>(UnlockTable::kPath);
}

PZMap::~PZMap() = default;

void PZMap::update(float dt)
{
    if (!mLoaded)
        return;
}

void PZMap::draw(render::Graphics* graphics) {}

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

int PZMap::levelCount(int episode, GameMode mode) const
{
    const int count = isHardcore(mode) ? getHardcoreLevelCount(episode) : getLevelCount(episode);
    return std::max(count, 0); // an episode the table lacks has no levels
}

int PZMap::episodeCount() const
{
    return getEpisodeCount();
}

bool PZMap::isEpisodeUnlocked(int episode) const
{
    return isEpisodeOpen(mEpisodes, episode, mProgress->getStarCount(-1));
}

std::vector<int> PZMap::upgradeIds() const
{
    return mUpgrades ? mUpgrades->getIds() : std::vector<int>();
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
