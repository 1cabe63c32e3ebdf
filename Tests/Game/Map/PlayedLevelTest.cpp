// The first shipped level played headless through the battlefield's frame
// update: its waves spawn enemies that walk the level's links toward the
// goal, a tower on the first spot kills them for gold, and without one they
// escape and cost lives.

#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Combat/PZWaveManager.h"
#include "Game/Map/PZSpot.h"
#include "Game/Map/RouteTable.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Tests/Game/Map/MapFixture.h"

#include <cmath>
#include <limits>
#include <map>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFastTower = 20000; // a base tower type of the sheets

class PlayedLevelTest : public zv::test::MapTest
{
protected:
    void SetUp() override
    {
        Open(LW_BINARY_DIR "/data");
        // A player who skipped the tutorial: its steps would pause the battle.
        map->getTutorial().cancel();
        ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
    }

    void Run(float seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame)
            map->update(kFrame);
    }

    // A tower of a base type of the sheets on a spot of the level.
    void BuildTower(int typeId, size_t spotIndex)
    {
        const zv::PZProto* type = map->getProtoStore()->findById(typeId);
        ASSERT_NE(type, nullptr);
        const zv::PZSpot& spot = *map->getSpots().spots.at(spotIndex);
        auto tower = std::make_unique<zv::PZTower>();
        tower->position = tower->anchor = {spot.x, spot.y};
        tower->spot = {1.0f, 1.0f, 1.0f};
        tower->setProto(map->getCombat(), *type);
        map->getCombat().addTower(std::move(tower));
    }
};

TEST_F(PlayedLevelTest, EnemiesWalkTheLinksTowardTheGoal)
{
    const zv::PZPoint* goal = map->getRouteGraph().findGoalPoint();
    ASSERT_NE(goal, nullptr);
    zv::PZWaveManager& waves = map->getCombat().waves;
    int walked = 0;
    for (int second = 0; second < 90 && walked < 20; ++second)
    {
        Run(1.0f);
        // Where every walking enemy is now, and how far from the goal.
        std::map<const zv::PZEnemy*, math::Point2> before;
        for (const auto& enemy : waves.enemies)
        {
            if (!enemy->alive || enemy->isDying())
                continue;
            SCOPED_TRACE(enemy->getProto().id);
            ASSERT_GE(enemy->route.size(), 2u);
            EXPECT_EQ(enemy->route.back(), goal->id);
            // Sampled tracks lie at most 20 px to either side of the curve.
            EXPECT_LT(DistanceToRoad(enemy->position), 25.0f);
            before[enemy.get()] = enemy->position;
        }
        Run(0.5f);
        for (const auto& enemy : waves.enemies)
        {
            const auto found = before.find(enemy.get());
            if (found == before.end() || !enemy->alive)
                continue;
            const math::Point2 was = found->second;
            EXPECT_NE(enemy->position, was);
            EXPECT_LT(std::hypot(goal->x - enemy->position.x, goal->y - enemy->position.y),
                      std::hypot(goal->x - was.x, goal->y - was.y) + 1.0f);
            ++walked;
        }
    }
    EXPECT_GE(walked, 20);
}

// One base tower alone covers too little of the road to kill; a tower on
// every spot holds the level and wins it.
TEST_F(PlayedLevelTest, TowersOnTheSpotsKillForGoldAndWithoutThemEnemiesEscape)
{
    const float fullLives = map->getLives();
    EXPECT_EQ(fullLives, 25.0f);
    const int startGold = map->getWallet().gold;
    EXPECT_EQ(startGold, map->getLevelBudget());

    for (size_t spot = 0; spot < map->getSpots().spots.size(); ++spot)
        BuildTower(kFastTower, spot);
    Run(180.0f);
    EXPECT_GT(map->getWallet().killScore, 0);
    EXPECT_GT(map->getWallet().gold, startGold);
    EXPECT_EQ(map->getLives(), fullLives);
    EXPECT_EQ(map->getScreenState(), zv::ScreenLevelWon); // every wave beaten

    ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
    EXPECT_TRUE(map->getCombat().towers.empty());
    EXPECT_EQ(map->getWallet().gold, startGold);
    Run(180.0f);
    EXPECT_EQ(map->getWallet().killScore, 0);
    EXPECT_LT(map->getLives(), fullLives);
    EXPECT_GE(map->getLives(), 0.0f);
}

TEST_F(PlayedLevelTest, HardcoreHasOneLifeThatTheFirstEscapeTakes)
{
    ASSERT_EQ(Play(zv::GameModeHardcore, 0, 0), LWResultEnum::Ok);
    EXPECT_EQ(map->getLives(), 1.0f);
    EXPECT_EQ(map->getMaxLives(), 1.0f);
    Run(180.0f);
    EXPECT_EQ(map->getLives(), 0.0f);
    EXPECT_EQ(map->getMaxLives(), 1.0f);
}

// A carrier killed early on its second link releases three larvae, one
// tier above it, a tenth of the link apart on its route.
TEST_F(PlayedLevelTest, ADeadCarrierReleasesItsChildrenOnItsRoute)
{
    zv::PZCombat& combat = map->getCombat();
    ASSERT_FALSE(combat.waves.waves.empty());
    zv::PZWaveEntry& entry = combat.waves.waves[0]->addEntryInPlay(8, -65.0f, zv::PZWaveEntry::kAlive);
    const int spawn = map->getRouteGraph().findSpawnPoint()->id;
    zv::PZEnemy* carrier = map->spawnEnemy(entry, spawn);
    ASSERT_NE(carrier, nullptr);
    ASSERT_GE(carrier->route.size(), 3u);
    carrier->linkIndex = 1;
    carrier->routeFraction = 0.05f;
    carrier->takeDamage(combat, carrier->health + 1.0f);
    const size_t before = combat.waves.enemies.size();
    carrier->update(combat, 0.0f);
    ASSERT_EQ(combat.waves.enemies.size(), before + 3);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const zv::PZEnemy& child = *combat.waves.enemies[before + i];
        EXPECT_EQ(child.getUnitRow().id, 11);
        EXPECT_EQ(child.tier, carrier->tier + 1);
        EXPECT_EQ(child.route, carrier->route);
        EXPECT_EQ(child.linkIndex, 1);
        EXPECT_NEAR(child.routeFraction, 0.1f * static_cast<float>(i), 1e-5f);
        EXPECT_EQ(child.alive, 1);
    }
}

TEST_F(PlayedLevelTest, TheFrameUpdateRunsAtEverySpeed)
{
    for (float speed : {0.0f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(speed);
        ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
        map->setGameSpeed(speed);
        Run(40.0f);
        const size_t spawned = map->getCombat().waves.enemies.size();
        if (speed == 0.0f)
            EXPECT_EQ(spawned, 0u);
        else
            EXPECT_GT(spawned, 0u);
    }
}
}
