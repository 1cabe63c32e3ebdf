/*
 * Answers questions about one episode or the whole table without ever adding a row: the local find
 * returns null for an unknown index, and each caller turns that into its own fallback.
 */
#include "Game/Map/EpisodeQueries.h"

#include "Game/Content/WholeNumbers.h"

namespace zv
{
namespace
{
const EpisodeSetup* find(const EpisodeTable& table, int episode)
{
    const auto it = table.find(episode);
    return it == table.end() ? nullptr : &it->second;
}
}

int episodeLevelCount(const EpisodeTable& table, int episode)
{
    const EpisodeSetup* row = find(table, episode);
    return row ? row->normalLevels : -1;
}

int episodeHardcoreLevelCount(const EpisodeTable& table, int episode)
{
    const EpisodeSetup* row = find(table, episode);
    return row ? row->hardcoreLevels : -1;
}

int episodeStarsToUnlock(const EpisodeTable& table, int episode)
{
    const EpisodeSetup* row = find(table, episode);
    return row ? row->starsToUnlock : -1;
}

bool episodeFlag(const EpisodeTable& table, int episode)
{
    const EpisodeSetup* row = find(table, episode);
    return row && row->flag;
}

int totalLevelCount(const EpisodeTable& table, int* consecutive)
{
    int total = 0;
    int episode = 0;
    // The walk ends at the first missing index: rows 0, 1 and 3 give consecutive = 2 and row 3 is
    // ignored. A row without normal levels adds nothing to the total but is still walked and
    // counted.
    for (const EpisodeSetup* row = find(table, 0); row; row = find(table, ++episode))
        if (row->normalLevels > 0) // held to the int range: a damaged sheet's counts must not overflow
            total = saturatingSum(total, int64_t{row->normalLevels} + row->hardcoreLevels);
    if (consecutive)
        *consecutive = episode;
    return total;
}

bool isEpisodeOpen(const EpisodeTable& table, int episode, int totalStars)
{
    const EpisodeSetup* row = find(table, episode);
    // Tested before the flag, so neither the flag nor stars can open an episode that has only
    // hardcore levels.
    if (!row || row->normalLevels <= 0)
        return false;
    return totalStars >= row->starsToUnlock || row->flag;
}
}
