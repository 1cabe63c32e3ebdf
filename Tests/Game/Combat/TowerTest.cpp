/*
 * Drives single towers in a small simulated world and checks range, turning, reload, target
 * choice, purchases, beams and income. The fixture sets up one enemy row and one tower row; a test
 * changes the tower row, builds a tower from it, then either calls one method or lets the world
 * run in fixed time steps. Timers and states are often set by hand so that one behaviour can be
 * watched alone. Purchases, payments and messages are read back from the world's wallet, text list
 * and event list, which a test looping over cases must reset itself.
 */
#include "Game/Combat/PZTower.h"
#include "Tests/Support/CombatWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
class TowerTest : public ::testing::Test
{
protected:
    TowerTest()
    {
        zv::PZProto& unit = world.addRow(5);
        unit.health = 100.0f;
        // The tests keep changing the row through this pointer after more rows are added, so
        // adding a row must not move the earlier ones.
        type = &world.addRow(10000);
        type->r = 100.0f;
        type->strength = 10.0f;
        type->cooldown = 2.0f;
        type->speed = -1.0f; // instant hits
        type->ammoid = 2101;
        world.addRow(2101).r = 20.0f;
    }

    test::CombatWorld world;
    zv::PZProto* type = nullptr;
};

TEST_F(TowerTest, RangeIsHalfTheDiameterTimesTheSpotFactor)
{
    // The row's r of 100 is a diameter, so the plain range is 50, and a spot factor of 1.5 makes
    // it 75. The factor is read at each call, not fixed when the tower is built.
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(tower.getRange(), 50.0f);
    tower.spot.radiusMult = 1.5f;
    EXPECT_FLOAT_EQ(tower.getRange(), 75.0f);
}

TEST_F(TowerTest, TurnsUpwardAcrossZero)
{
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 0.0f});
    // Angles count from the +y axis towards +x, hence sine for x and cosine for y. The enemy
    // stands at 10 degrees, 40 units away and so inside the range of 50.
    enemy.position = enemy.aim = {std::sin(10.0f * 3.14159265f / 180.0f) * 40.0f, std::cos(10.0f * 3.14159265f / 180.0f) * 40.0f};
    tower.state = zv::PZTower::Aiming;
    tower.facing = tower.targetAngle = 350.0f;
    tower.cooldownTime = 5.0f; // aim only
    // The tower turns 360 degrees a second, so this step covers 5 degrees, from 350 to 355. The
    // next covers 15 and must wrap from 370 to 10. Comparing the bare numbers 350 and 10 would
    // send the tower the long way down.
    tower.update(world.combat, 5.0f / 360.0f);
    EXPECT_NEAR(tower.facing, 355.0f, 1e-3f);
    EXPECT_FLOAT_EQ(tower.targetAngle, 10.0f);
    tower.update(world.combat, 15.0f / 360.0f);
    EXPECT_NEAR(tower.facing, 10.0f, 1e-3f);
    EXPECT_EQ(tower.state, zv::PZTower::Aiming);
}

TEST_F(TowerTest, ReloadShrinksWithBonusAndGrowsWhenDebuffed)
{
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    // The bonus comes off before the debuff stretches the rest: (2 - 0.5) * 1.5 = 2.25. The other
    // order would give 2.5. The bonus is zeroed further down so that the 20 percent upgrade is
    // seen alone: 2 * 0.8 = 1.6.
    tower.getBonus().cooldown = 0.5f;
    tower.debuffed = true;
    EXPECT_FLOAT_EQ(tower.reloadTime(), 2.25f);
    tower.debuffed = false;
    tower.getBonus().cooldown = 0.0f;
    tower.addCooldownUpgrade(20.0f);
    EXPECT_FLOAT_EQ(tower.reloadTime(), 1.6f);
}

TEST_F(TowerTest, DebuffedTowerWaitsHalfAgainItsReload)
{
    type->cooldown = 1.5f;
    world.debuffAll = true;
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    tower.state = zv::PZTower::Idle;
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 20.0f});
    // Enough health to outlive both shots, so a drop in health can serve as the sign of a hit.
    enemy.health = 1e6f;
    world.run(0.1f, 0.05f);
    const float first = enemy.health;
    ASSERT_LT(first, 1e6f);
    // The debuffed reload is 1.5 * 1.5 = 2.25 s. At most 2.2 s have passed here, so no second shot
    // may fall, though an undebuffed tower would have fired at 1.5 s. The next 0.3 s cross the
    // limit.
    world.run(2.1f, 0.05f);
    EXPECT_FLOAT_EQ(enemy.health, first);
    world.run(0.3f, 0.05f);
    EXPECT_LT(enemy.health, first);
}

TEST_F(TowerTest, SelectionPreferenceTakesWeakestFlyerThenNearest)
{
    zv::PZProto& flyer = world.addRow(6);
    flyer.air = true;
    type->air = true;
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    zv::PZEnemy& nearWalker = world.spawnAt(5, {0.0f, 5.0f});
    zv::PZEnemy& farFlyer = world.spawnAt(6, {0.0f, 30.0f});
    zv::PZEnemy& nearFlyer = world.spawnAt(6, {0.0f, 20.0f});
    // Equal health leaves distance to decide between the two flyers. With the preference on, the
    // nearer flyer beats the walker, although the walker is closer still; with it off, plain
    // distance wins.
    farFlyer.health = nearFlyer.health = 5.0f;
    const std::vector<zv::PZEnemy*> list{&nearWalker, &farFlyer, &nearFlyer};
    EXPECT_EQ(tower.chooseTarget(world.combat, list, nullptr, true), &nearFlyer);
    EXPECT_EQ(tower.chooseTarget(world.combat, list, nullptr, false), &nearWalker);
    // The player's selection overrides both rules: the far flyer is taken over the nearer one and
    // over the walker passed as the third argument.
    world.selected = &farFlyer;
    EXPECT_EQ(tower.chooseTarget(world.combat, list, &nearWalker, true), &farFlyer);
}

TEST_F(TowerTest, WaitAfterTurningAwayLastsThreeSeconds)
{
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    tower.state = zv::PZTower::Waiting;
    tower.waitTime = 3.0f;
    // Checking at 2.9 and 3.1 s leaves a full step on either side of the limit, so rounding in the
    // summed steps cannot decide the result.
    world.run(2.9f, 0.1f);
    EXPECT_EQ(tower.state, zv::PZTower::Waiting);
    world.run(0.2f, 0.1f);
    EXPECT_NE(tower.state, zv::PZTower::Waiting);
}

TEST_F(TowerTest, TierIsPaidFromTheWalletAndKeepsItsBonus)
{
    type->tierUpdates = 2;
    type->tierK = 0.5f;
    type->tierCost = 30.0f;
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    world.wallet = 40;
    tower.buyTier(world.combat);
    EXPECT_EQ(world.wallet, 10);
    EXPECT_EQ(tower.tierCount, 1);
    // Only 10 of the 30 needed are left. The row allows two tiers, so it is the price and not the
    // tier limit that refuses this one.
    tower.buyTier(world.combat); // too poor
    EXPECT_EQ(tower.tierCount, 1);
    // Several updates pass before the check because the bonus must neither fade nor pile up: one
    // tier stays 100 * 0.5 = 50 on r, which gives a range of (100 + 50) / 2 = 75.
    world.run(0.3f, 0.1f);
    EXPECT_FLOAT_EQ(tower.getBonus().r, 50.0f);
    EXPECT_FLOAT_EQ(tower.getBonus().strength, 5.0f);
    EXPECT_FLOAT_EQ(tower.getRange(), 75.0f);
}

// A damaged sheet's tier cost or level price (beyond an int, infinite, not
// a number) is never paid and never cast as it stands.
TEST_F(TowerTest, ADamagedPriceBuysNoTierAndNoLevel)
{
    auto next = std::make_unique<zv::PZProto>();
    // Level 1 must exist, or the upgrade below would be refused for want of a level and not
    // because of its price.
    next->levelid = 1;
    type->children.push_back(std::move(next));
    type->tierUpdates = 2;
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    // Not-a-number makes every ordered comparison false, so a test such as "price greater than
    // wallet" alone would let it through.
    for (float price : {3e9f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(price);
        world.wallet = std::numeric_limits<int>::max();
        type->tierCost = price;
        tower.buyTier(world.combat);
        EXPECT_EQ(tower.tierCount, 0);
        tower.upgrade(world.combat, 1, price);
        EXPECT_EQ(tower.level, 0);
        EXPECT_EQ(world.wallet, std::numeric_limits<int>::max());
    }
}

TEST_F(TowerTest, UpgradeTextsGuardZeroAndShowTheRateOfFire)
{
    auto next = std::make_unique<zv::PZProto>();
    next->levelid = 1;
    next->id = 10001;
    next->r = 100.0f;
    next->strength = 10.0f;
    // Reload falls by 20 percent, from 2 to 1.6 s, but the rate of fire rises from 0.5 to 0.625
    // shots a second, which is the 25 percent the message must show.
    next->cooldown = 1.6f;
    next->fps = 30.0f;
    type->children.push_back(std::move(next));
    auto broken = std::make_unique<zv::PZProto>();
    broken->levelid = 2;
    broken->r = 50.0f;
    broken->cooldown = 0.0f;
    type->children.push_back(std::move(broken));
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    world.wallet = 100;
    tower.upgrade(world.combat, 1, 60.0f);
    EXPECT_EQ(world.wallet, 40);
    ASSERT_FALSE(world.texts.empty());
    EXPECT_EQ(world.texts.back().kind, 5);
    EXPECT_NE(world.texts.back().text.find(L"25"), std::wstring::npos);
    EXPECT_EQ(tower.level, 1);
    tower.upgrade(world.combat, 2, 0.0f); // new cooldown 0: no rate-of-fire line
    EXPECT_EQ(world.texts.back().text.find(L"towerUpgradeInfoRof"), std::wstring::npos);
    EXPECT_EQ(world.count(world.events, "tower_upgraded"), 2u);
}

TEST_F(TowerTest, BeamIsForgottenWhenItsEffectEnds)
{
    type->teleportEnemy = true;
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    tower.state = zv::PZTower::Idle;
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 20.0f});
    world.run(0.2f, 0.05f);
    ASSERT_EQ(world.beams.size(), 1u);
    EXPECT_TRUE(tower.holdsBeam());
    EXPECT_EQ(enemy.state, zv::PZEnemy::Held);
    // The tower must notice that the beam is gone without being told, since nothing calls it
    // between this line and the next check.
    world.beams.clear(); // the effect list deletes the finished beam
    EXPECT_FALSE(tower.holdsBeam());
    world.run(0.2f, 0.05f); // and the tower carries on without it
    enemy.alive = 0; // the held enemy leaves play: the tower is free again
    world.run(0.1f, 0.05f);
    EXPECT_EQ(tower.target, nullptr);
    EXPECT_NE(tower.state, zv::PZTower::AfterBeam);
}

TEST_F(TowerTest, SupportTowerNeverTargetsOrTurns)
{
    type->strength = -1.0f;
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    // The enemy is about 42 units away, inside the range, and at 45 degrees, so a tower that aimed
    // would show it in its facing. A strength of -1 is what keeps this one still.
    world.spawnAt(5, {30.0f, 30.0f});
    world.run(4.0f, 0.1f);
    EXPECT_EQ(tower.target, nullptr);
    EXPECT_FLOAT_EQ(tower.facing, 0.0f);
    EXPECT_EQ(tower.state, zv::PZTower::Idle);
}

TEST_F(TowerTest, GoldTowerPaysItsIncomeTimesTheSpotFactor)
{
    type->strength = -1.0f;
    type->goldIncome = 10;
    type->cooldown = 1.0f;
    zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
    tower.spot.incomeMult = 1.5f;
    world.run(2.05f, 0.1f);
    EXPECT_EQ(world.wallet, 30); // twice 15
    ASSERT_FALSE(world.texts.empty());
    EXPECT_EQ(world.texts.back().text, L"+15");
}

// A damaged level's spot factor (beyond an int, not a number) pays an
// income held to the int range.
TEST_F(TowerTest, ADamagedSpotFactorPaysAnIncomeHeldToTheIntRange)
{
    type->strength = -1.0f;
    type->goldIncome = 10;
    type->cooldown = 1.0f;
    const struct
    {
        float factor;
        const wchar_t* text;
    } cases[] = {{1e30f, L"+2147483647"}, {-1e30f, L"+-2147483648"}, {std::numeric_limits<float>::quiet_NaN(), L"+0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.factor);
        // Removes the previous case's tower, which would otherwise go on paying and add its own
        // texts.
        world.combat.clearLevel();
        world.texts.clear();
        world.wallet = 0;
        zv::PZTower& tower = world.buildTower(*type, {0.0f, 0.0f});
        tower.spot.incomeMult = c.factor;
        world.run(1.05f, 0.1f); // one payment
        ASSERT_FALSE(world.texts.empty());
        EXPECT_EQ(world.texts.back().text, c.text);
    }
}
}
