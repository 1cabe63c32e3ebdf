#pragma once

// The questions the screens and the player's progress ask of the episode
// table: level counts, stars needed, the flag, the total level count and
// whether an episode is open. An episode the table lacks gives -1 (false
// for the flag) and is closed.

#include "Game/Map/LevelFiles.h"

namespace zv
{
int episodeLevelCount(const EpisodeTable& table, int episode);
int episodeHardcoreLevelCount(const EpisodeTable& table, int episode);
int episodeStarsToUnlock(const EpisodeTable& table, int episode);
bool episodeFlag(const EpisodeTable& table, int episode);
// The normal and hardcore levels of the episodes 0, 1, 2 ... as long as the
// table has the next index, counting only episodes with normal levels;
// consecutive receives how many episodes were walked.
int totalLevelCount(const EpisodeTable& table, int* consecutive = nullptr);
// An episode with normal levels opens with enough stars over all episodes,
// or by its flag.
bool isEpisodeOpen(const EpisodeTable& table, int episode, int totalStars);
}
