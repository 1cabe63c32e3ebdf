// The battlefield's questions to its episode table, unlock table and upgrade
// catalogue, answered for the level being played and the current profile.

#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"

#include <algorithm>

namespace zv
{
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
    return mEpisodes.isEpisodeUnlocked(episode, mProgress->getStarCount(-1));
}

std::vector<int> PZMap::upgradeIds() const
{
    return mUpgrades ? mUpgrades->getIds() : std::vector<int>();
}

void PZMap::getCurrentLevelUnlocks(std::vector<int>& list) const
{
    mUnlocks->getLevelUnlocks(mEpisode, mLevel, mGameMode, list);
}

int PZMap::getUpgradeLevel(int upgradeId)
{
    return mProgress->getUpgradeLevel(upgradeId);
}

bool PZMap::isUnlockedAtCurrentLevel(int id)
{
    return mUnlocks->isUnlockedAt(mEpisode, mLevel, id);
}

bool PZMap::isUnlockedByProgress(int id)
{
    int episode = 0;
    int level = 0;
    mProgress->getFurthestLevel(episode, level);
    return mUnlocks->isUnlockedAt(episode, level, id);
}
}
