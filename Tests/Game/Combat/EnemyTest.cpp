/*
 * Drives enemies through a small combat world and checks what they do when spawned, walking, hit,
 * dying and using abilities. Each test fills in prototype rows first and spawns from them
 * afterwards. Some tests call an enemy's own update() to look at one enemy alone, others step the
 * whole combat, which also takes finished enemies out of play. A reference from spawnAt() survives
 * further spawns, but not the removal of its enemy.
 */
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZWaveManager.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZSpriteSet.h"
#include "Tests/Support/CombatWorld.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
class EnemyTest : public ::testing::Test
{
protected:
    EnemyTest()
    {
        zv::PZProto& unit = world.addRow(5);
        unit.health = 100.0f;
        unit.cost = 10.0f;
    }

    // Passes the same time as both of the step's arguments.
    void step(float dt = 0.1f) { world.combat.step(dt, dt); }

    test::CombatWorld world;
};

TEST_F(EnemyTest, MaximumHealthFollowsTheGameMode)
{
    const std::pair<float, float> cases[] = {{0.1f, 110.0f}, {-0.1f, 90.0f}, {0.0f, 100.0f}};
    for (auto [factor, health] : cases)
    {
        SCOPED_TRACE(factor);
        // Set before the spawn, which works out the health: 100 * (1 + 0.1) = 110, and 100 * (1 -
        // 0.1) = 90.
        world.difficulty = factor;
        zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 0.0f});
        EXPECT_FLOAT_EQ(enemy.getMaxHealth(), health);
        EXPECT_FLOAT_EQ(enemy.health, health);
    }
}

TEST_F(EnemyTest, KillRewardAddsUpgradeFactorAndGoldTowers)
{
    zv::PZProto& gold = world.addRow(100);
    gold.goldIncome = 5;
    gold.health = 20.0f;
    gold.r = 400.0f;
    gold.strength = -1.0f;
    gold.cooldown = 100.0f;
    struct Case
    {
        float factor;
        bool goldTower;
        int reward;
    };
    for (const Case& c : {Case{0.5f, true, 17}, Case{0.0f, false, 10}})
    {
        SCOPED_TRACE(c.reward);
        // The second case expects the bare cost of 10, so the gold tower and the reward of the
        // first must be gone by then.
        world.combat.clearLevel();
        world.rewards.clear();
        world.killFactor = c.factor;
        if (c.goldTower)
            world.buildTower(gold, {0.0f, 50.0f});
        world.spawnAt(5, {0.0f, 0.0f}).health = 0.0f;
        step();
        ASSERT_EQ(world.rewards.size(), 1u);
        EXPECT_EQ(world.rewards[0], c.reward);
    }
}

TEST_F(EnemyTest, ADamagedCostGivesARewardHeldToTheIntRange)
{
    // Converting a float outside the int range, or a NaN, is undefined in C++, so the reward has
    // to be limited before the conversion. 3e9 is above the largest int, 2147483647, and a NaN
    // gives 0.
    const struct
    {
        float cost;
        int reward;
    } cases[] = {{3e9f, std::numeric_limits<int>::max()},
                 {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
                 {-3e9f, std::numeric_limits<int>::min()},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cost);
        world.combat.clearLevel();
        world.rewards.clear();
        world.killFactor = 0.5f;
        // Changes the shared row, so it must come before the spawn of this case.
        world.store.findById(5)->cost = c.cost;
        world.spawnAt(5, {0.0f, 0.0f}).health = 0.0f;
        step();
        ASSERT_EQ(world.rewards.size(), 1u);
        EXPECT_EQ(world.rewards[0], c.reward);
    }
}

TEST_F(EnemyTest, ExplosionHurtsEnemiesWithinItsRadiusOnly)
{
    zv::PZProto& bomber = world.addRow(6);
    bomber.health = 10.0f;
    bomber.explodeStr = 50.0f;
    bomber.explodeRadius = 100.0f;
    zv::PZEnemy& bomb = world.spawnAt(6, {500.0f, 0.0f});
    // Exactly 100 px from the bomb: the edge of the radius counts as inside.
    zv::PZEnemy& near = world.spawnAt(5, {600.0f, 0.0f});
    zv::PZEnemy& far = world.spawnAt(5, {500.0f, 101.0f});
    zv::PZEnemy& dying = world.spawnAt(5, {450.0f, 0.0f});
    // At 50 px it is well within reach, but an enemy that is already dying takes no damage.
    dying.state = zv::PZEnemy::Dying;
    bomb.health = 0.0f;
    // A time step of 0 is enough: the death and its explosion follow from the health alone.
    bomb.update(world.combat, 0.0f);
    EXPECT_FLOAT_EQ(near.health, 50.0f);
    EXPECT_FLOAT_EQ(far.health, 100.0f);
    EXPECT_FLOAT_EQ(dying.health, 100.0f);
    EXPECT_EQ(world.count(world.effects, "mg_00"), 1u);
}

TEST_F(EnemyTest, NecromancerRaisesTheDeadButNotTheRaised)
{
    zv::PZProto& necro = world.addRow(7);
    necro.health = 100.0f;
    necro.raiseDead = true;
    necro.r = 200.0f;
    world.addRow(zv::PZEnemy::kRaisedUnitId).health = 30.0f;
    for (int unit : {5, zv::PZEnemy::kRaisedUnitId})
    {
        SCOPED_TRACE(unit);
        world.combat.clearLevel();
        zv::PZEnemy& raiser = world.spawnAt(7, {100.0f, 0.0f});
        // 50 px from the raiser, within its range of 200.
        world.spawnAt(unit, {150.0f, 0.0f}).health = 0.0f;
        step(); // dies; without death frames it leaves play at once
        step();
        size_t raised = 0;
        // Counts whoever is left beside the raiser. A body still in play would count too, so the
        // state checked below tells a real raising apart from it.
        for (const auto& enemy : world.combat.waves.enemies)
            raised += enemy.get() != &raiser;
        EXPECT_EQ(raised, unit == 5 ? 1u : 0u);
        EXPECT_EQ(raiser.state, unit == 5 ? zv::PZEnemy::Special : zv::PZEnemy::Walking);
    }
}

TEST_F(EnemyTest, ADyingSummonerDiesOnce)
{
    zv::PZProto& summoner = world.addRow(8);
    summoner.health = 10.0f;
    summoner.cost = 4.0f;
    summoner.summon = true;
    zv::PZEnemy& enemy = world.spawnAt(8, {100.0f, 0.0f});
    enemy.health = 0.0f;
    // Updated directly instead of through step(), which takes a dead enemy out of play and would
    // leave `enemy` dangling for the lines below.
    enemy.update(world.combat, 0.1f);
    enemy.enterSpecial(); // its summoning ability fires while it dies
    enemy.state = zv::PZEnemy::Special; // even forced back, it does not die again
    enemy.update(world.combat, 0.1f);
    enemy.update(world.combat, 0.1f);
    // One reward for three updates at zero health: the death is handled a single time, whatever
    // the state is set to afterwards.
    EXPECT_EQ(world.rewards.size(), 1u);
    EXPECT_EQ(world.count(world.effects, "mg_00"), 0u);
    EXPECT_EQ(enemy.alive, 0);
}

TEST_F(EnemyTest, WalkerFollowsItsRouteToTheGoal)
{
    world.store.findById(5)->speed = 100.0f;
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 0.0f});
    enemy.update(world.combat, 1.0f);
    EXPECT_NEAR(enemy.position.x, 100.0f, 0.01f);
    EXPECT_NEAR(enemy.direction.x, 1.0f, 1e-4f);
    // The walk ends within this run and the enemy is removed, so `enemy` must not be read from
    // here on.
    world.run(10.0f, 0.5f);
    EXPECT_EQ(world.goals, 1);
    EXPECT_TRUE(world.combat.waves.enemies.empty());
}

TEST_F(EnemyTest, HeldEnemyNeitherWalksNorAnimates)
{
    world.store.findById(5)->speed = 100.0f;
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 0.0f});
    // Remembered instead of assumed to be 0, since the test is about change and not about the
    // starting value.
    const float animation = enemy.animationTime;
    // Takes away the whole speed of 100, which is what being held means here.
    enemy.speedReduction = 100.0f;
    enemy.update(world.combat, 1.0f);
    EXPECT_FLOAT_EQ(enemy.position.x, 0.0f);
    EXPECT_FLOAT_EQ(enemy.animationTime, animation);
}

TEST_F(EnemyTest, StraightFlyerOnItsGoalStaysFinite)
{
    zv::PZProto& flyer = world.addRow(9);
    flyer.air = true;
    flyer.straight = true;
    flyer.speed = 50.0f;
    flyer.health = 10.0f;
    // Spawned on its own goal, the flyer has a way of length zero. Normalizing that by dividing by
    // the length would be 0 / 0 and turn the position into NaN.
    zv::PZEnemy& enemy = world.spawnAt(9, world.goal);
    enemy.update(world.combat, 0.1f);
    EXPECT_TRUE(std::isfinite(enemy.position.x) && std::isfinite(enemy.position.y));
    EXPECT_EQ(world.goals, 1);
}

TEST_F(EnemyTest, HasteDoublesTheSpeedFactorOverASecond)
{
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 0.0f});
    // Longer than the second under test, so the haste cannot run out halfway.
    enemy.hasteTime = 5.0f;
    enemy.speedFactorTarget = 2.0f;
    for (int i = 0; i < 10; ++i)
        enemy.update(world.combat, 0.1f);
    // Ten steps of 0.1 do not add up to exactly 1 in float, hence the tolerance.
    EXPECT_NEAR(enemy.speedFactor, 2.0f, 1e-4f);
}

TEST_F(EnemyTest, HealthBarShowsAfterAHitAndFades)
{
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 0.0f});
    EXPECT_FALSE(enemy.isHealthBarShown());
    enemy.takeDamage(world.combat, 25.0f);
    EXPECT_TRUE(enemy.isHealthBarShown());
    EXPECT_FLOAT_EQ(enemy.healthFraction(), 0.75f);
    EXPECT_FLOAT_EQ(enemy.healthBarOpacity(), 1.0f);
    // Half faded after 2.25 s without a further hit, and gone by 2.75 s.
    enemy.update(world.combat, 2.25f);
    EXPECT_FLOAT_EQ(enemy.healthBarOpacity(), 0.5f);
    enemy.update(world.combat, 0.5f);
    EXPECT_FALSE(enemy.isHealthBarShown());
    EXPECT_EQ(world.sounds.front(), L"enemy5hit");
}

TEST_F(EnemyTest, DeathPlaysItsFramesThenFadesOut)
{
    tinyxml2::XMLDocument document;
    // The element has no children, and it belongs to `document`, which is declared first and so
    // outlives the set.
    const auto set = std::make_unique<zv::PZSpriteSet>(*document.NewElement("unit")); // no pictures to load
    for (int i = 0; i < 5; ++i)
        set->mStates["death"].push_back(std::make_unique<zv::PZFrameEntry>());
    zv::PZProto& row = *world.store.findById(5);
    row.spriteSet = set.get();
    row.fps = 10.0f;
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 0.0f});
    // Fully visible and not changing, so that any fading seen later comes from the death.
    enemy.fade = 1.0f;
    enemy.fadeRate = 0.0f;
    enemy.health = 0.0f;
    enemy.update(world.combat, 0.1f);
    EXPECT_EQ(enemy.state, zv::PZEnemy::Dying);
    // Five frames at 10 fps last 0.5 s. The last one starts at 4 / 10 = 0.4 s, where the animation
    // time is held during the fade.
    world.run(0.5f, 0.1f);
    EXPECT_EQ(enemy.state, zv::PZEnemy::Fading);
    EXPECT_FLOAT_EQ(enemy.animationTime, 0.4f); // the last frame stays
    world.run(0.7f, 0.1f);
    EXPECT_TRUE(world.combat.waves.enemies.empty());
    EXPECT_EQ(world.rewards.size(), 1u);
    // The set dies with this function while the row lives on in the fixture, so the raw pointer is
    // taken out first.
    row.spriteSet = nullptr;
}

TEST_F(EnemyTest, ShadowsByPrototype)
{
    zv::PZProto proto;
    const struct
    {
        int id;
        bool flyer;
        // Unit 4 shows that the flag matters as well as the id: as a flyer it has no shadow image,
        // on the ground it gets the dragon's.
        const wchar_t* shadow;
    } cases[] = {{3, true, L"pz/data/ui_parts/shadows/wywern_shadow"},
                 {32, true, L"pz/data/ui_parts/shadows/dragon_shadow"},
                 {4, true, L""},
                 {4, false, L"pz/data/ui_parts/shadows/dragon_shadow"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        proto.id = c.id;
        EXPECT_EQ(zv::shadowImageFor(proto, c.flyer), c.shadow);
    }
}
}
