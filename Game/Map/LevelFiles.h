#pragma once

// Where a level's files are and what its data sheets say: the level XML
// and route cache paths, the level music of an episode, the picture folder
// a level file names, and the episode table of "pz/setup_sheet.csv".

#include "Game/Progress/GameMode.h"

#include <map>
#include <optional>
#include <string>

namespace zv
{
// One row of the setup sheet.
struct EpisodeSetup
{
    int episode = -1; // zero-based
    int normalLevels = 0;   // in modes 0 to 2
    int hardcoreLevels = 0; // in mode 3
    int starsToUnlock = 0;
    bool flag = false;
};

using EpisodeTable = std::map<int, EpisodeSetup>;

// "pz/levels_normal/level_EE_LL.xml" (or "pz/levels_hardcore/..." in mode 3)
// for zero-based episode and level indices.
std::wstring levelPath(GameMode mode, int episode, int level);
// The route cache beside it: "pz/levels_%s/level_%02d_%02d.cache".
std::wstring routeCachePath(GameMode mode, int episode, int level);
// "pz/data/music/ingame2.ogg" .. "ingame7.ogg" for episodes 1 to 6,
// "ingame1.ogg" for every other index.
std::wstring levelMusic(int episode);
// "pz/data/" + what follows the last "/pz/data/" of a level's `li` text,
// without its file name: the picture's layer-document folder. Empty when
// the text holds no "/pz/data/" or no folder follows it.
std::string pictureFolder(const std::string& li);

// Adds (or replaces) one row per line of the sheet text: every blank is
// removed, the rest split at ';'; lines of other than 5 fields, or with an
// empty first field, are skipped. A header line is read like any other.
void readSetupSheet(const std::string& text, EpisodeTable& table);
}
