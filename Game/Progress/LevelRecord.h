#pragma once

// The stored result of one level in one game mode.

namespace zv
{
struct LevelRecord
{
    int kills = 0; // kill score
    int combo = 0; // combo total
    int healthBonus = 0;
    int stars = 0;
    int gems = 0;
    int high = 0; // best total score
    int mode = 0; // GameMode

    int getTotalScore() const { return kills + healthBonus; }
};
}
