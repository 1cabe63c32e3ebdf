#pragma once

// The difficulty the player chose. Hardcore has its own level files, level
// records and bought build spots, and no upgrades.

namespace zv
{
enum GameMode : int
{
    GameModeEasy = 0,
    GameModeNormal = 1,
    GameModeHard = 2,
    GameModeHardcore = 3,
};

inline bool isHardcore(GameMode mode)
{
    return mode == GameModeHardcore;
}
}
