/*
 * Answers the screens' questions from a map of rows keyed by episode index. The lookups go through
 * find, which returns a pointer into the map, usable until clear removes the row, or null for an
 * unknown index.
 */
#include "Game/Map/EpisodeTable.h"

namespace zv
{
const EpisodeSetup* EpisodeTable::find(int episode) const
{
    const auto it = mRows.find(episode);
    return it == mRows.end() ? nullptr : &it->second;
}

int EpisodeTable::getLevelCount(int episode) const
{
    const EpisodeSetup* row = find(episode);
    return row ? row->normalLevels : -1;
}

int EpisodeTable::getHardcoreLevelCount(int episode) const
{
    const EpisodeSetup* row = find(episode);
    return row ? row->hardcoreLevels : -1;
}

int EpisodeTable::getStarsToUnlock(int episode) const
{
    const EpisodeSetup* row = find(episode);
    return row ? row->starsToUnlock : -1;
}

bool EpisodeTable::getEpisodeFlag(int episode) const
{
    const EpisodeSetup* row = find(episode);
    return row && row->flag;
}

int EpisodeTable::getTotalLevelCount(int* consecutive) const
{
    int total = 0;
    int episode = 0;
    // The index advances before each further lookup, so it ends on the first missing one, which
    // equals the number of rows walked: rows 0 and 1 leave 2.
    for (const EpisodeSetup* row = find(0); row; row = find(++episode))
        if (row->normalLevels > 0)
            total += row->normalLevels + row->hardcoreLevels;
    if (consecutive)
        *consecutive = episode;
    return total;
}

bool EpisodeTable::isEpisodeUnlocked(int episode, int totalStars) const
{
    const EpisodeSetup* row = find(episode);
    // Without normal levels the episode stays closed, even with its flag set.
    if (!row || row->normalLevels <= 0)
        return false;
    return totalStars >= row->starsToUnlock || row->flag;
}
}
