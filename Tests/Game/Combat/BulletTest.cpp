/*
 * Checks how bullets fly, hit and spread damage, and how the tower's and ammo's settings change
 * that. The fixture fills one enemy row, one tower row and one ammo row, which each test adjusts
 * before it spawns enemies or fires. Some tests pass a bullet straight to hitBy to check damage
 * alone, while others add it to the world and step the bullet list until it lands or vanishes. The
 * beam test runs the whole world, since there the enemy has to walk, be held and return.
 */
#include "Game/Combat/PZBullet.h"
#include "Game/Combat/PZModifier.h"
#include "Tests/Support/CombatWorld.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class BulletTest : public ::testing::Test
{
protected:
    BulletTest()
    {
        // These row pointers stay in use while tests add further rows, so they rely on addRow
        // leaving earlier rows at the same address.
        unit = &world.addRow(5);
        unit->health = 1000.0f;
        level = &world.addRow(10000);
        level->r = 400.0f;
        level->strength = 40.0f;
        level->cooldown = 2.0f;
        // Tests that add a bullet to the world set their own speed first.
        level->speed = -1.0f;
        level->ammoid = 2101;
        ammo = &world.addRow(2101);
        ammo->r = 80.0f;
    }

    // A tower at the origin firing at an enemy.
    zv::PZTower& tower() { return towerAt({0.0f, 0.0f}); }
    // Builds the tower on the first call and returns that same one afterwards, so a later position
    // is ignored. Building late lets a test change the level row first.
    zv::PZTower& towerAt(math::Point2 at)
    {
        if (!mTower)
            mTower = &world.buildTower(*level, at);
        return *mTower;
    }
    // Switches the level row to the arc ammo and gives that ammo its own row. The ammo member
    // still points at row 2101, so changes made through it do not affect arc shells.
    void useArcShells()
    {
        level->ammoid = zv::PZTower::kArcAmmoId;
        level->speed = 100.0f;
        world.addRow(zv::PZTower::kArcAmmoId).r = 60.0f;
    }
    // Skips the flight: the bullet lives on the stack, never enters the world's list and is handed
    // directly to hitBy. Returns the health lost, so 0 means the hit did nothing.
    float hit(zv::PZEnemy& enemy, bool direct)
    {
        const float before = enemy.health;
        zv::PZBullet bullet(world.combat, tower(), enemy);
        enemy.hitBy(world.combat, bullet, direct);
        return before - enemy.health;
    }

    test::CombatWorld world;
    zv::PZProto* unit = nullptr;
    zv::PZProto* level = nullptr;
    zv::PZProto* ammo = nullptr;
    // Null until towerAt first runs, and not reset when the world removes the tower.
    zv::PZTower* mTower = nullptr;
};

TEST_F(BulletTest, SplashFallsOffOverTheAmmoDiameter)
{
    level->splash = true;
    zv::PZEnemy& direct = world.spawnAt(5, {200.0f, 0.0f});
    zv::PZEnemy& at20 = world.spawnAt(5, {220.0f, 0.0f});
    zv::PZEnemy& at39 = world.spawnAt(5, {200.0f, 39.0f});
    zv::PZEnemy& at60 = world.spawnAt(5, {260.0f, 0.0f});
    zv::PZBullet bullet(world.combat, tower(), direct);
    // This bullet is never stepped, so it is placed by hand at the point of impact from which the
    // splash distances are meant to be measured.
    bullet.position = direct.aim;
    direct.hitBy(world.combat, bullet, true);
    EXPECT_FLOAT_EQ(1000.0f - direct.health, 40.0f);
    EXPECT_FLOAT_EQ(1000.0f - at20.health, 30.0f); // int(0.75 * 40)
    // 39 px away leaves 41 / 80 of 40, which is 20.5 and is cut to 20.
    EXPECT_FLOAT_EQ(1000.0f - at39.health, static_cast<float>(int(41.0f / 80.0f * 40.0f)));
    EXPECT_FLOAT_EQ(at60.health, 1000.0f); // beyond r / 2 of the hit enemy
    // Spawned after the first hit, so it is still unhurt. At 80 px, the full ammo diameter, the
    // falloff reaches 1 - 80 / 80 = 0, so even a hit passed to it directly takes nothing.
    zv::PZEnemy& at80 = world.spawnAt(5, {280.0f, 0.0f});
    const float before = at80.health;
    at80.hitBy(world.combat, bullet, false);
    EXPECT_FLOAT_EQ(at80.health, before);
    // Has to stop the test on failure, because the next line reads the first element.
    ASSERT_FALSE(world.combat.areaModifiers.empty());
    EXPECT_EQ(world.combat.areaModifiers[0]->kind, zv::PZModifier::kAreaDamageKind);
}

TEST_F(BulletTest, ImmunitiesByUnitAndTower)
{
    struct Case
    {
        const char* name;
        bool stone;
        bool fireOnly;
        bool dot;
        int ammoId;
        bool hurt;
    };
    const Case cases[] = {
        {"stone, dot tower", true, false, true, 2101, false},
        {"stone, plain tower", true, false, false, 2101, true},
        {"fire only, plain ammo", false, true, false, 2101, false},
        {"fire only, ammo 2001", false, true, false, 2001, true},
        {"fire only, ammo 2003", false, true, false, 2003, true},
    };
    world.addRow(2001);
    world.addRow(2003);
    // The tower is built in the first case and reused, so later cases depend on changes to the
    // level row reaching a tower that already stands. The enemy is new in each case.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit->stone = c.stone;
        unit->fire_dmg_only = c.fireOnly;
        level->dot = c.dot;
        level->ammoid = c.ammoId;
        // Without this, a text left by an earlier case could pass for this one's.
        world.texts.clear();
        zv::PZEnemy& enemy = world.spawnAt(5, {100.0f, 0.0f});
        EXPECT_EQ(hit(enemy, true) > 0.0f, c.hurt);
        // A text of kind 2 must come last exactly when the hit did no damage.
        EXPECT_EQ(!world.texts.empty() && world.texts.back().kind == 2, !c.hurt);
    }
}

TEST_F(BulletTest, DotFromTheSameTowerDoesNotStack)
{
    level->dot = true;
    zv::PZEnemy& enemy = world.spawnAt(5, {100.0f, 0.0f});
    hit(enemy, true);
    // A second bullet object from the same tower, so the modifier must be matched by tower and not
    // by bullet.
    hit(enemy, true);
    EXPECT_EQ(enemy.modifiers.size(), 1u);
}

TEST_F(BulletTest, SpotDamageMultiplierScalesEveryHit)
{
    zv::PZEnemy& enemy = world.spawnAt(5, {100.0f, 0.0f});
    EXPECT_FLOAT_EQ(hit(enemy, true), 40.0f);
    // Changed after the tower was built and has already hit once, so the multiplier must be read
    // for each hit: 40 * 2 = 80.
    tower().spot.damageMult = 2.0f;
    EXPECT_FLOAT_EQ(hit(enemy, true), 80.0f);
}

TEST_F(BulletTest, StraightShotThatMissesVanishesAtTheRange)
{
    level->speed = 700.0f; // 35 px a step: 15 px short of the aim point, then 20 px past it
    level->r = 200.0f; // range 100
    zv::PZEnemy& enemy = world.spawnAt(5, {50.0f, 0.0f});
    world.combat.bullets.add(world.combat, std::make_unique<zv::PZBullet>(world.combat, tower(), enemy));
    // Steps end at 35, 70 and 105 px, so the third passes the range of 100. The limit of 20 keeps
    // a bullet that never vanishes from hanging the test.
    for (int i = 0; i < 20 && !world.combat.bullets.bullets.empty(); ++i)
        world.combat.bullets.update(world.combat, 0.05f);
    EXPECT_TRUE(world.combat.bullets.bullets.empty());
    EXPECT_FLOAT_EQ(enemy.health, 1000.0f);
}

TEST_F(BulletTest, HomingShotHitsItsTarget)
{
    level->speed = 400.0f;
    level->aimed = true;
    zv::PZEnemy& enemy = world.spawnAt(5, {100.0f, 0.0f});
    world.combat.bullets.add(world.combat, std::make_unique<zv::PZBullet>(world.combat, tower(), enemy));
    // At 20 px a step the target is about five steps away. The remaining steps run on an empty
    // list and must not hurt the enemy again, so exactly one hit of 40 is lost.
    for (int i = 0; i < 20; ++i)
        world.combat.bullets.update(world.combat, 0.05f);
    EXPECT_TRUE(world.combat.bullets.bullets.empty());
    EXPECT_FLOAT_EQ(enemy.health, 960.0f);
}

TEST_F(BulletTest, ATowerSoldWhileItsShellFliesTakesTheShellAlong)
{
    useArcShells();
    zv::PZEnemy& enemy = world.spawnAt(5, {100.0f, 0.0f});
    zv::PZTower& shooter = tower();
    shooter.state = zv::PZTower::AfterArc;
    world.combat.bullets.add(world.combat, std::make_unique<zv::PZBullet>(world.combat, shooter, enemy));
    world.combat.bullets.update(world.combat, 0.1f);
    // Proves the shell is still in the air; had it already landed, the removal below would test
    // nothing.
    ASSERT_EQ(world.combat.bullets.bullets.size(), 1u);
    // Neither shooter nor tower() may be used after this, as mTower still holds the old address.
    world.combat.removeTower(shooter);
    EXPECT_TRUE(world.combat.towers.empty());
    EXPECT_TRUE(world.combat.bullets.bullets.empty());
    // Gives a shell that wrongly survived two seconds to land and do damage.
    world.run(2.0f, 0.1f);
    EXPECT_FLOAT_EQ(enemy.health, 1000.0f);
}

TEST_F(BulletTest, ArcShellLandsAndSplashes)
{
    useArcShells();
    zv::PZEnemy& enemy = world.spawnAt(5, {100.0f, 0.0f});
    world.combat.bullets.add(world.combat, std::make_unique<zv::PZBullet>(world.combat, tower(), enemy));
    for (int i = 0; i < 40 && !world.combat.bullets.bullets.empty(); ++i)
        world.combat.bullets.update(world.combat, 0.05f);
    // Fails if the shell is still flying after 40 steps, or two seconds. The next check asks only
    // for some damage, not an exact amount.
    EXPECT_TRUE(world.combat.bullets.bullets.empty());
    EXPECT_LT(enemy.health, 1000.0f);
}

TEST_F(BulletTest, UnknownAmmoIsLoggedAndDropped)
{
    level->ammoid = 4242;
    level->speed = 100.0f;
    // Drops messages from earlier tests, which could otherwise satisfy the check below.
    test::LogCapture::Clear();
    zv::PZEnemy& enemy = world.spawnAt(5, {100.0f, 0.0f});
    world.combat.bullets.add(world.combat, std::make_unique<zv::PZBullet>(world.combat, tower(), enemy));
    world.combat.bullets.update(world.combat, 0.1f);
    EXPECT_TRUE(world.combat.bullets.bullets.empty());
    EXPECT_TRUE(test::LogCapture::Contains(L"names ammo 4242, which has no row"));
    EXPECT_FLOAT_EQ(enemy.health, 1000.0f);
}

TEST_F(BulletTest, ModifierTimingAppliesByPeriod)
{
    zv::PZEnemy& enemy = world.spawnAt(5, {100.0f, 0.0f});
    zv::DotModifier dot(10.0f, 2.0f, 0.9f, nullptr);
    // Nine steps make 2.25 s, past the 2.0 given above. Two periods of 0.9 fit into that time, so
    // the enemy loses 2 * 10 = 20. The modifier is stepped by hand and is not attached to the
    // enemy.
    for (int i = 0; i < 9; ++i)
        dot.update(world.combat, &enemy, 0.25f);
    EXPECT_FLOAT_EQ(enemy.health, 980.0f);
    EXPECT_FALSE(dot.active);
}
}

namespace
{
TEST_F(BulletTest, BeamHoldsThreeSecondsThenSendsTheEnemyBack)
{
    level->teleportEnemy = true;
    level->r = 120.0f; // range 60: the enemy sent back is out of reach
    unit->speed = 60.0f;
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 0.0f});
    world.run(2.0f, 0.1f); // walks 120 px
    const float walked = enemy.position.x;
    ASSERT_GT(walked, 100.0f);
    zv::PZTower& beamer = towerAt({walked, -30.0f}); // already facing the enemy
    beamer.state = zv::PZTower::Idle;
    // Two seconds is inside the three-second hold, so the enemy must still be held.
    world.run(2.0f, 0.1f);
    EXPECT_EQ(enemy.state, zv::PZEnemy::Held);
    // At 60 px a second a 0.1 s step covers 6 px, which the tolerance of 7 lets through.
    EXPECT_NEAR(enemy.position.x, walked, 7.0f); // stopped within a frame or two
    // Brings the total to 3.5 s, past the hold. At most about half a second of walking is left
    // after the return, or 30 px, hence the limit checked below.
    world.run(1.5f, 0.1f);
    EXPECT_EQ(world.count(world.effects, "blow_bub"), 1u);
    // One portal at the enemy, one at the route's start, a new one where it reappears.
    EXPECT_EQ(world.count(world.effects, "portal_1"), 3u);
    EXPECT_LT(enemy.position.x, 30.0f); // back at the route's start, walking again
    EXPECT_EQ(enemy.state, zv::PZEnemy::Walking);
}
}

namespace
{
// Both lengths used as divisors are zero here: the distance to the target and the ammo's diameter.
// A NaN from either would fail these checks, since NaN equals nothing. The expected result is a
// zero direction and a splash hit without damage.
TEST_F(BulletTest, ZeroDistanceAndZeroAmmoDiameterStayFinite)
{
    ammo->r = 0.0f;
    zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 0.0f}); // on the tower
    zv::PZBullet bullet(world.combat, tower(), enemy);
    EXPECT_FLOAT_EQ(bullet.direction.x, 0.0f);
    EXPECT_FLOAT_EQ(bullet.direction.y, 0.0f);
    enemy.hitBy(world.combat, bullet, false);
    EXPECT_FLOAT_EQ(enemy.health, 1000.0f);
}
}
