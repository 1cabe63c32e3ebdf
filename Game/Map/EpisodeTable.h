#pragma once

// The episodes of the game, one row per line of "pz/setup_sheet.csv": how
// many levels each has in the ordinary modes and in hardcore, how many stars
// open it and its flag; and the questions the screens ask of them. An
// episode the table lacks has no levels and is closed.

#include <map>

namespace zv
{
struct EpisodeSetup
{
    int normalLevels = 0;
    int hardcoreLevels = 0;
    int starsToUnlock = 0;
    bool flag = false; // opens the episode whatever the stars
};

class EpisodeTable
{
public:
    // Stores or replaces the row of an episode index.
    void set(int episode, const EpisodeSetup& row) { mRows[episode] = row; }
    void clear() { mRows.clear(); }

    int getEpisodeCount() const { return static_cast<int>(mRows.size()); }
    // -1 (false for the flag) for an episode the table lacks.
    int getLevelCount(int episode) const;
    int getHardcoreLevelCount(int episode) const;
    int getStarsToUnlock(int episode) const;
    bool getEpisodeFlag(int episode) const;
    // The normal and hardcore levels of the episodes 0, 1, 2 ... as long as
    // the table has the next index, counting only episodes with normal
    // levels; consecutive receives how many episodes were walked.
    int getTotalLevelCount(int* consecutive = nullptr) const;
    // An episode with normal levels opens with enough stars over all
    // episodes, or by its flag.
    bool isEpisodeUnlocked(int episode, int totalStars) const;

private:
    const EpisodeSetup* find(int episode) const;

    std::map<int, EpisodeSetup> mRows;
};
}
