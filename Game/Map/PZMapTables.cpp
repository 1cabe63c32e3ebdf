// The battlefield's questions to its episode table, unlock table and upgrade
// catalogue, answered for the level being played and the current profile.

#include "Game/Map/EpisodeQueries.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"

namespace zv
{
int PZMap::getEpisodeCount() const
{
    return static_cast<int>(mEpisodes.size());
}

// The episode index is handed on unchecked, here and in the three queries below; the range is the
// helpers' concern.
int PZMap::getLevelCount(int episode) const
{
    return episodeLevelCount(mEpisodes, episode);
}

int PZMap::getHardcoreLevelCount(int episode) const
{
    return episodeHardcoreLevelCount(mEpisodes, episode);
}

int PZMap::getStarsToUnlock(int episode) const
{
    return episodeStarsToUnlock(mEpisodes, episode);
}

bool PZMap::getEpisodeFlag(int episode) const
{
    return episodeFlag(mEpisodes, episode);
}

int PZMap::getTotalLevelCount(int* consecutive) const
{
    return totalLevelCount(mEpisodes, consecutive);
}

// Passes the game mode as well, unlike the two isUnlocked queries below, which go by episode and
// level alone.
void PZMap::getCurrentLevelUnlocks(std::vector<int>& list) const
{
    mUnlocks->getLevelUnlocks(mEpisode, mLevel, mGameMode, list);
}

int PZMap::getUpgradeLevel(int upgradeId)
{
    return mProgress->getUpgradeLevel(upgradeId);
}

// Asks about the level being played, which can lie well before the player's furthest one when an
// old level is replayed.
bool PZMap::isUnlockedAtCurrentLevel(int id)
{
    return mUnlocks->isUnlockedAt(mEpisode, mLevel, id);
}

bool PZMap::isUnlockedByProgress(int id)
{
    // getFurthestLevel fills both by reference, so the answer does not depend on mEpisode or
    // mLevel.
    int episode = 0;
    int level = 0;
    mProgress->getFurthestLevel(episode, level);
    return mUnlocks->isUnlockedAt(episode, level, id);
}
}
