/*
 * Drives a PlayerWallet through kills, payments and timed updates and checks its gold, its gems
 * and the level summary. Kills add to the gold and the kill score at once, but a combo's bonus and
 * the displayed gold move only through update, so the tests call it in small steps. An observer
 * that counts its calls shows which changes the wallet reports.
 */
#include "Game/Map/PlayerWallet.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class CountingObserver : public zv::WalletObserver
{
public:
    void goldChanged() override { ++goldRefreshes; }
    void gemsChanged(int gems) override { storedGems.push_back(gems); }

    int goldRefreshes = 0;
    std::vector<int> storedGems;
};

TEST(PlayerWalletTest, ACombosBonusIsPaidOneSecondAfterItsLastKill)
{
    // The expected bonuses equal a quarter of the combo's gold, rounded up: five kills of 5 make
    // 25, a quarter is 6.25, so 7 is paid. Kills 1.5 s apart never join into a combo, and a single
    // kill earns nothing extra.
    const struct
    {
        int kills;
        float gap;
        int bonus;
    } cases[] = {{10, 0.5f, 13}, {2, 0.5f, 3}, {3, 0.9f, 4}, {5, 0.2f, 7}, {2, 1.5f, 0}, {1, 0.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kills << " kills " << c.gap << " s apart");
        zv::PlayerWallet wallet;
        for (int i = 0; i < c.kills; ++i)
        {
            wallet.onEnemyKilled(5, 0.0f, 0.0f);
            // The half step of 0.05 keeps rounding in t from adding or losing an update: a gap of
            // 0.5 gives five updates, a gap of 0 none.
            for (float t = 0.0f; t + 0.05f <= c.gap; t += 0.1f)
                wallet.update(0.1f);
        }
        // Another 1.2 s without a kill takes every case past the one second after which a combo is
        // settled.
        for (int i = 0; i < 12; ++i)
            wallet.update(0.1f);
        EXPECT_EQ(wallet.comboBonusTotal, c.bonus);
        EXPECT_EQ(wallet.gold, 5 * c.kills + c.bonus);
        EXPECT_EQ(wallet.killScore, 5 * c.kills);
        EXPECT_EQ(wallet.comboCount, 0);
    }
}

TEST(PlayerWalletTest, DisplayedGoldCountsTowardTheGoldEveryCall)
{
    zv::PlayerWallet wallet;
    wallet.gold = 100;
    wallet.displayedGold = 90;
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i)
    {
        wallet.update(0.0f);
        shown.push_back(wallet.displayedGold);
    }
    // Steps go by calls, not by time, since each update passes 0 seconds: 4 while 10 or 6 are
    // missing, 1 when 2 or 1 are, then it rests on the gold.
    EXPECT_EQ(shown, (std::vector<int>{94, 98, 99, 100, 100}));
    wallet.spendMoney(6);
    wallet.update(0.0f);
    EXPECT_EQ(wallet.displayedGold, 96);
}

TEST(PlayerWalletTest, GemsAreStoredAtEveryChangeAndAProfileSwitchSetsThem)
{
    // Declared before the wallet that is given its address, so it is destroyed after it.
    CountingObserver observer;
    zv::PlayerWallet wallet(&observer);
    wallet.setGems(7); // the profile's total, not stored back
    wallet.spendGems(10); // refused, still stored
    wallet.addGems(3);
    wallet.spendGems(4);
    wallet.setGems(2); // another profile's total replaces the gems
    EXPECT_EQ(observer.storedGems, (std::vector<int>{7, 10, 6}));
    // Only added gems count for the level: neither the 4 spent nor the totals given to setGems
    // change the 3.
    EXPECT_EQ(wallet.gemsThisLevel, 3);

    wallet.addMoney(50);
    wallet.spendMoney(20);
    EXPECT_EQ(observer.goldRefreshes, 2);
    wallet.reset();
    EXPECT_EQ(wallet.gold, 0);
    EXPECT_EQ(wallet.gemsThisLevel, 0);
    // A reset clears what belongs to the level, but the gem total stays.
    EXPECT_EQ(wallet.gems, 2);
}

TEST(PlayerWalletTest, StartGoldAndTheLevelSummary)
{
    EXPECT_EQ(zv::PlayerWallet::startGold(100, 0.15f), 115);
    EXPECT_EQ(zv::PlayerWallet::startGold(100, 0.0f), 100);
    // 250 raised by 15% is 287.5, and the half is dropped.
    EXPECT_EQ(zv::PlayerWallet::startGold(250, 0.15f), 287);
    zv::PlayerWallet wallet;
    wallet.onEnemyKilled(12, 0.0f, 0.0f);
    const zv::LevelRecord record = wallet.getLevelSummary(12.5f, 3);
    EXPECT_EQ(record.healthBonus, 1250);
    // kills carries the gold value of the kills, here 12 from a single enemy, not their number.
    EXPECT_EQ(record.kills, 12);
    EXPECT_EQ(record.mode, 3);
    EXPECT_EQ(record.stars, 0);
}

// Found by fuzzing: a level's budget near the int's end overflowed the gold.
TEST(PlayerWalletTest, GoldIsHeldToTheIntRange)
{
    constexpr int kMost = std::numeric_limits<int>::max();
    EXPECT_EQ(zv::PlayerWallet::startGold(kMost, 0.5f), kMost);
    EXPECT_EQ(zv::PlayerWallet::startGold(kMost, 1e30f), kMost);
    zv::PlayerWallet wallet;
    wallet.addMoney(kMost);
    wallet.onEnemyKilled(70, 0.0f, 0.0f);
    wallet.addMoney(70);
    EXPECT_EQ(wallet.gold, kMost);
    // Spending a negative amount adds to the gold, and the negated minimum does not even fit an
    // int, so the limit has to hold here too.
    wallet.spendMoney(std::numeric_limits<int>::min());
    EXPECT_EQ(wallet.gold, kMost);
    // The distance from here to the gold is wider than an int, yet the step must still be an
    // ordinary 4.
    wallet.displayedGold = std::numeric_limits<int>::min();
    wallet.update(0.0f);
    EXPECT_EQ(wallet.displayedGold, std::numeric_limits<int>::min() + 4); // counts toward it as ever
}
}
