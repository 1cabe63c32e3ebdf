// The battlefield over the game's own unlocks and upgrades and a fresh
// profile: what is unlocked where, what the bought upgrades give, and when
// an episode opens.

#include "Game/Combat/PZProto.h"
#include "Game/Map/EpisodeQueries.h"
#include "Game/Map/PZMap.h"
#include "Tests/Game/Progress/ProgressFixture.h"
#include "Tests/Support/DataRoot.h"

namespace
{
class PZMapTablesTest : public zv::test::ProgressTest
{
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        mDataRoot = std::make_unique<test::WorkInDataRoot>();
        file::Profiles::Instance()->Load();
        mMap = std::make_unique<zv::PZMap>();
    }
    void TearDown() override
    {
        mMap.reset();
        mDataRoot.reset();
        ProgressTest::TearDown();
    }

    std::unique_ptr<test::WorkInDataRoot> mDataRoot;
    std::unique_ptr<zv::PZMap> mMap;
};
}

TEST_F(PZMapTablesTest, UnlocksFollowTheLevelBeingPlayed)
{
    zv::PZMap& map = *mMap;
    map.setGameMode(zv::GameModeNormal);
    EXPECT_TRUE(map.isUnlockedAtCurrentLevel(20000));
    EXPECT_FALSE(map.isUnlockedAtCurrentLevel(10000));
    map.setLevel(1);
    EXPECT_TRUE(map.isUnlockedAtCurrentLevel(10000));
    EXPECT_TRUE(map.isUnlockedAtCurrentLevel(20000));
    std::vector<int> notice;
    map.getCurrentLevelUnlocks(notice);
    EXPECT_EQ(notice, (std::vector<int>{10000, 10001, 20002}));

    map.setLevel(0);
    map.setGameMode(zv::GameModeHardcore);
    notice.clear();
    map.getCurrentLevelUnlocks(notice);
    EXPECT_EQ(notice, (std::vector<int>{36, 37, 38}));
}

TEST_F(PZMapTablesTest, BoughtUpgradesApplyExceptInHardcore)
{
    zv::PZMap& map = *mMap;
    map.setGameMode(zv::GameModeNormal);
    zv::PlayerProgress& progress = map.getProgress();
    // A fresh profile lists every upgrade of the catalogue, none bought.
    EXPECT_EQ(progress.getUpgradeLevel(1), -1);
    EXPECT_EQ(map.upgradeIds(), map.getUpgradeCatalogue().getIds());
    EXPECT_EQ(progress.getUpgradeLevel(14), -1);
    progress.setUpgradeLevel(1, 2);   // artillery strength, its third step
    progress.setUpgradeLevel(14, 0);  // start gold
    progress.setUpgradeLevel(12, 40); // more than the steps: the last applies

    map.setLevel(1); // where the artillery is open
    zv::PZProto level;
    level.id = 10001;
    level.strength = 20.0f;
    zv::PZProto bonus;
    struct Case
    {
        zv::GameMode mode;
        float strength;
        zv::LevelStartUpgrades start;
    };
    const Case cases[] = {{zv::GameModeNormal, 7.0f, {10, 0.0f, 0.1f}}, {zv::GameModeHardcore, 0.0f, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        map.setGameMode(c.mode);
        zv::resetCombatStats(bonus);
        map.getUpgradeCatalogue().applyToTower(level, bonus);
        EXPECT_EQ(bonus.strength, c.strength); // ceil(35 % of 20)
        zv::LevelStartUpgrades start;
        map.getUpgradeCatalogue().applyLevelStartUpgrades(start);
        EXPECT_EQ(start.extraLives, c.start.extraLives);
        EXPECT_FLOAT_EQ(start.startGoldFactor, c.start.startGoldFactor);
    }
}

TEST_F(PZMapTablesTest, ExactlyThirtyStarsOpenAThirtyStarEpisode)
{
    zv::PZMap& map = *mMap;
    map.setGameMode(zv::GameModeNormal);
    zv::EpisodeTable episodes;
    episodes[0] = {0, 5, 5, 0, false};
    episodes[1] = {1, 5, 5, 30, false};
    zv::PlayerProgress& progress = map.getProgress();
    // Stars of every mode count: 15 in normal, 14 in hardcore.
    zv::LevelRecord record;
    record.stars = 3;
    for (int level = 0; level < 5; ++level)
        progress.storeLevelRecord(0, level, zv::GameModeNormal, record);
    for (int level = 0; level < 4; ++level)
        progress.storeLevelRecord(0, level, zv::GameModeHardcore, record);
    record.stars = 2;
    progress.storeLevelRecord(0, 4, zv::GameModeHardcore, record);
    EXPECT_EQ(progress.getStarCount(-1), 29);
    EXPECT_FALSE(zv::isEpisodeOpen(episodes, 1, progress.getStarCount(-1)));

    record.stars = 3;
    progress.storeLevelRecord(0, 4, zv::GameModeHardcore, record);
    EXPECT_EQ(progress.getStarCount(-1), 30);
    EXPECT_TRUE(zv::isEpisodeOpen(episodes, 1, progress.getStarCount(-1)));
    EXPECT_FALSE(zv::isEpisodeOpen(episodes, 2, progress.getStarCount(-1)));

    // Whatever the furthest level, what the first level unlocks stays unlocked.
    EXPECT_TRUE(map.isUnlockedByProgress(20001));
}
