#pragma once

// Which tower, spell and upgrade ids each episode and level makes available,
// read once from "pz/unlocks.csv". Every line "episode;level;id,id,..." adds
// its ids from that level on: a level's cumulative list holds every id of
// the lines up to and including its own, its row list only its own ids. A
// list holding -1 accepts every id; a level without a line has empty lists.
// The cumulative lists are the beginnings of one list of every id in file
// order, so a long file costs memory in proportion to its length.

#include "Game/Progress/GameMode.h"

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace zv
{
class UnlockTable
{
public:
    static constexpr const wchar_t* kPath = L"pz/unlocks.csv";

    // Reads the file whole through the file manager; a missing file gives
    // an empty table (nothing unlocked anywhere).
    explicit UnlockTable(const std::wstring& path);
    // The table of a file's text.
    static UnlockTable fromText(const std::string& text);

    // The cumulative list of (episode, level) holds id or -1.
    bool isUnlockedAt(int episode, int level, int id) const;
    // The ids of the level's own line; empty without one.
    const std::vector<int>& getRowUnlocks(int episode, int level) const;
    std::span<const int> getCumulativeUnlocks(int episode, int level) const;
    // What the level-start notice announces: the level's row list; in
    // hardcore the table is not used, and only the first level announces
    // the hardcore ids 36, 37 and 38 (other levels leave list as it is).
    void getLevelUnlocks(int episode, int level, GameMode mode, std::vector<int>& list) const;

private:
    UnlockTable() = default;
    void parse(const std::string& text);

    // Every id of the file in file order; a level's cumulative list is
    // its first mCumulativeLength[episode][level] ids.
    std::vector<int> mAllIds;
    std::map<int, std::map<int, size_t>> mCumulativeLength;
    std::map<int, std::map<int, std::vector<int>>> mRows;
};
}
