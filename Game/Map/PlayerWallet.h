#pragma once

// The money of the level being played: spendable gold and the gold the HUD
// shows (which counts toward it frame by frame), the player's gem total,
// the kill score and the combo bonus for kills in quick succession.

#include "Game/Progress/LevelRecord.h"

namespace zv
{
// Told of every change: the gold counter wants a refresh, the gem total
// wants the HUD and the profile updated.
class WalletObserver
{
public:
    virtual ~WalletObserver() = default;
    virtual void goldChanged() = 0;
    virtual void gemsChanged(int gems) = 0;
};

class PlayerWallet
{
public:
    explicit PlayerWallet(WalletObserver* observer = nullptr) : mObserver(observer) {}

    void addMoney(int amount);
    // No check: callers compare the price first.
    void spendMoney(int amount);
    void addGems(int amount);
    // Refused (gems unchanged) when the gems do not suffice; the total is
    // reported either way.
    void spendGems(int amount);
    // The gem total of a newly chosen profile: neither a gain of this level
    // nor a change to store back.
    void setGems(int gems);
    // A kill worth reward gold; a kill within the combo window of the last
    // one carries the combo on.
    void onEnemyKilled(int reward, float x, float y);
    // Unscaled time: the displayed gold counts toward the gold by 4 (by 1
    // for the last few) per call, and a combo ends after the window.
    void update(float dt);
    // The level's counters back to 0; gems, combo window and the time since
    // the last kill stay.
    void reset();
    // Kill score, combo total, game mode and the health bonus of the lives;
    // stars, gems and best score are the caller's.
    LevelRecord getLevelSummary(float lives, int mode) const;

    // Gold at level start: the budget plus its share from the start-gold factor.
    static int startGold(int budget, float startGoldFactor);

    int displayedGold = 0;
    int killScore = 0;
    int comboBonusTotal = 0;
    int gemsThisLevel = 0;
    int gold = 0;
    int gems = 0;
    float comboWindow = 1.0f;
    int comboCount = 0;
    float timeSinceKill = 0.0f;

private:
    void endCombo();
    void goldChanged();
    void gemsChanged();

    WalletObserver* mObserver; // not owned
};
}
