/*
 * Keeps the level's gold, gems and kill score and tells an optional observer about changes. Kills
 * raise the score and gold at once and build a combo, whose bonus is paid when it ends; update
 * moves the displayed gold and times the combo, so it has to run every frame.
 */
#include "Game/Map/PlayerWallet.h"

#include "Game/Content/WholeNumbers.h"

#include <cstdlib>

namespace zv
{
void PlayerWallet::addMoney(int amount)
{
    gold = saturatingSum(gold, amount);
    goldChanged();
}

void PlayerWallet::spendMoney(int amount)
{
    // Widened before the minus sign, because negating the smallest int would overflow.
    gold = saturatingSum(gold, -int64_t{amount});
    goldChanged();
}

void PlayerWallet::addGems(int amount)
{
    gems += amount;
    gemsThisLevel += amount;
    gemsChanged();
}

void PlayerWallet::spendGems(int amount)
{
    if (gems >= amount)
        gems -= amount;
    gemsChanged();
}

void PlayerWallet::setGems(int total)
{
    gems = total;
}

void PlayerWallet::onEnemyKilled(int reward, float, float)
{
    if (timeSinceKill <= comboWindow)
        ++comboCount;
    else
        endCombo();
    killScore = saturatingSum(killScore, reward);
    gold = saturatingSum(gold, reward);
    timeSinceKill = 0.0f;
    // One report covers both the reward and a bonus that endCombo may just have paid.
    goldChanged();
}

void PlayerWallet::update(float dt)
{
    if (displayedGold != gold)
    {
        const int gap = saturatingSum(gold, -int64_t{displayedGold});
        // A gap of 10 closes in steps of 4, 4, 1 and 1, so the counter never overshoots.
        const int step = std::abs(gap) >= 4 ? 4 : 1;
        displayedGold += gap > 0 ? step : -step;
        goldChanged();
    }
    timeSinceKill += dt;
    if (timeSinceKill > comboWindow)
    {
        timeSinceKill = 0.0f;
        // Any bonus paid here is not reported at once; the next update sees the gap and reports
        // it.
        endCombo();
    }
}

void PlayerWallet::endCombo()
{
    if (comboCount > 1)
    {
        // Adding 0.5 rounds to the nearest whole: a count of 3 gives 4.4, so 4 gold, while a count
        // of 1 earns nothing.
        const int bonus = static_cast<int>(comboCount * 1.3f + 0.5f);
        comboBonusTotal = saturatingSum(comboBonusTotal, bonus);
        gold = saturatingSum(gold, bonus);
    }
    comboCount = 0;
}

void PlayerWallet::reset()
{
    displayedGold = 0;
    killScore = 0;
    comboBonusTotal = 0;
    gemsThisLevel = 0;
    gold = 0;
    comboCount = 0;
}

LevelRecord PlayerWallet::getLevelSummary(float lives, int mode) const
{
    LevelRecord record;
    record.kills = killScore;
    record.combo = comboBonusTotal;
    record.healthBonus = static_cast<int>(lives * 100.0f);
    record.mode = mode;
    return record;
}

int PlayerWallet::startGold(int budget, float startGoldFactor)
{
    // A budget of 200 with a factor of 0.25 starts the level with 250.
    return saturatingSum(budget, truncatedInt(budget * startGoldFactor));
}

void PlayerWallet::goldChanged()
{
    if (mObserver)
        mObserver->goldChanged();
}

void PlayerWallet::gemsChanged()
{
    if (mObserver)
        mObserver->gemsChanged(gems);
}
}
