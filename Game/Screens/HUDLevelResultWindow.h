#pragma once

// The window shown when a level is won or lost: it rates the result with
// zero to three stars, works out the gems for new stars and the one-time
// episode bonus, stores the level's result in the profile, zooms in and then
// counts the score lines up one after another. Its buttons answer "done",
// "close", "restart" and "menu".

#include "Game/Progress/GameMode.h"
#include "Game/Progress/LevelRecord.h"
#include "Game/Screens/HUDWindow.h"

namespace zv
{
class PlayerProgress;

// What the level's end hands the result window.
struct LevelOutcome
{
    bool won = false;
    float lives = 0.0f;
    float maxLives = 0.0f;
    int episode = 0;
    int level = 0;
    GameMode mode = GameModeNormal;
    int normalLevelCount = 0; // of the episode, for the episode bonus
    LevelRecord summary;      // the wallet's: kill score, combo total, health bonus, mode
};

class HUDLevelResultWindow : public HUDWindow
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/ui_levelresult";
    static constexpr int kEpisodeBonusGems = 100;

    // Reads "pz/ui_levelresult" collapsed to nothing, shows the stars, and
    // stores the record. The gems earned are in gemsPaid: the caller adds
    // them to the wallet (which stores the gem total), once.
    HUDLevelResultWindow(const LevelOutcome& outcome, PlayerProgress& progress);

    // The zoom-in, then the phases that pass over empty score lines.
    void update(float dt) override;
    // The score line of the phase counts up over a second, then the next.
    void draw(render::Graphics* graphics) override;

    int stars = 0;
    int gemsPaid = 0;

private:
    void countLine(const std::wstring& key, const std::wstring& label, int value, unsigned nextPhase);

    LevelOutcome mOutcome;
};

// 3 for full lives, 2 from half, 1 above none, 0 otherwise (above full too).
int starsForLives(float lives, float maxLives);
// The gems for the stars above oldStars: 3 for the first, 5 each for the others.
int gemsForNewStars(int oldStars, int newStars);
}
