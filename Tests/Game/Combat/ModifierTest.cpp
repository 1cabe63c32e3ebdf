/*
 * Checks the timed effects that sit on enemies, on towers or on the battlefield itself: damage
 * over time, healing, auras, tower boosts, holding, teleporting and summoning. Most tests take one
 * modifier and call its update() with chosen steps, so that neither the combat loop nor other
 * modifiers disturb the count. Abilities come from flags on a unit's row and are attached when the
 * enemy is spawned; spells and portals are built directly or live in the combat's area list. The
 * world records the looping effects opened and finished, which shows whether a modifier cleans up
 * after itself.
 */
#include "Game/Combat/PZModifier.h"
#include "Game/Combat/PZWaveManager.h"
#include "Tests/Support/CombatWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kPlainUnit = 5;
constexpr int kAbilityUnit = 6;

class ModifierTest : public ::testing::Test
{
protected:
    ModifierTest()
    {
        zv::PZProto& plain = world.addRow(kPlainUnit);
        plain.health = 100.0f;
        plain.speed = 40.0f;
        // This pointer and the two below are kept while tests add more rows, so the store must not
        // move its rows when it grows.
        ability = &world.addRow(kAbilityUnit);
        ability->health = 100.0f;
        ability->speed = 40.0f;
        ability->cooldown = 1.0f;
        ability->r = 100.0f;
        gun = &world.addRow(10000);
        gun->strength = 10.0f;
        gun->r = 100.0f;
        support = &world.addRow(10100);
        support->strength = -1.0f;
        support->speed = 50.0f; // half of the neighbours' strength and range
        support->r = 200.0f;
        support->boostTower = true;
    }

    // Runs a modifier's timing on its own.
    static void run(zv::PZModifier& modifier, zv::PZCombat& combat, zv::PZEnemy* target, float seconds, float step)
    {
        // Stopping half a step early keeps rounding in `t` from adding or losing a step: 3.0 s in
        // steps of 0.1 gives 30 updates.
        for (float t = 0.0f; t < seconds - step * 0.5f; t += step)
            modifier.update(combat, target, step);
    }
    zv::PZEnemy& spawnWithAbility(bool zv::PZProtoFields::*flag, math::Point2 at)
    {
        // The flag goes on the row before the spawn, because the new enemy takes its modifiers
        // from there. It stays set for later spawns of the same unit.
        ability->*flag = true;
        return world.spawnAt(kAbilityUnit, at);
    }

    test::CombatWorld world;
    zv::PZProto* ability = nullptr;
    zv::PZProto* gun = nullptr;
    zv::PZProto* support = nullptr;
};

TEST_F(ModifierTest, PeriodicModifierAppliesAfterEachPeriodAndEndsPastItsDuration)
{
    zv::PZEnemy& enemy = world.spawnAt(kPlainUnit, {100.0f, 0.0f});
    // Damage 0.5, duration 2, period 0.9, and no source.
    zv::DotModifier dot(0.5f, 2.0f, 0.9f, nullptr);
    std::vector<float> appliedAt;
    float t = 0.0f;
    while (dot.active)
    {
        const float before = enemy.health;
        // Steps of 0.25 are exact in binary, so the times below can be compared for equality. The
        // period of 0.9 is not yet over at 0.75 and is at 1.0; the second one is over at 2.0.
        dot.update(world.combat, &enemy, 0.25f);
        t += 0.25f;
        if (enemy.health < before)
            appliedAt.push_back(t);
        // Stops the test if the modifier never ends.
        ASSERT_LT(t, 10.0f);
    }
    EXPECT_EQ(appliedAt, (std::vector<float>{1.0f, 2.0f}));
    // At 2.0 s the duration is reached but not passed, so the modifier lives one step longer. Two
    // applications of 0.5 leave 99 of 100 health.
    EXPECT_FLOAT_EQ(t, 2.25f);
    EXPECT_FLOAT_EQ(enemy.health, 99.0f);

    // A negative duration means no end.
    zv::PZModifier endless("", 0.0f, -1.0f, nullptr);
    run(endless, world.combat, nullptr, 100.0f, 1.0f);
    EXPECT_TRUE(endless.active);
}

TEST_F(ModifierTest, SecondModifierOfTheSameSourceIsRefusedUnlessAnAbility)
{
    zv::PZEnemy& enemy = world.spawnAt(kPlainUnit, {100.0f, 0.0f});
    // Just the addresses matter: they stand for two towers as sources, and the equal values play
    // no part.
    const int towerA = 0;
    const int towerB = 0;
    enemy.addModifier(std::make_unique<zv::DotModifier>(0.5f, 2.0f, 0.9f, &towerA));
    enemy.addModifier(std::make_unique<zv::DotModifier>(0.5f, 2.0f, 0.9f, &towerA));
    EXPECT_EQ(enemy.modifiers.size(), 1u) << "same tower during the first dot";
    enemy.addModifier(std::make_unique<zv::StunModifier>(0.5f, 3.0f, &towerB));
    EXPECT_EQ(enemy.modifiers.size(), 2u) << "another tower";

    zv::PZEnemy& carrier = spawnWithAbility(&zv::PZProtoFields::regen, {200.0f, 0.0f});
    ASSERT_EQ(carrier.modifiers.size(), 1u);
    EXPECT_TRUE(carrier.modifiers[0]->ability);
    zv::RegenModifier second(1.0f);
    EXPECT_TRUE(carrier.offerModifier(second)) << "abilities do not block";
}

TEST_F(ModifierTest, RegenerationPausesWhileHeldAndStopsAtTheMaximum)
{
    zv::PZEnemy& enemy = spawnWithAbility(&zv::PZProtoFields::regen, {100.0f, 0.0f});
    zv::PZModifier& regen = *enemy.modifiers[0];
    enemy.health = 50.0f;
    // Equal to the unit's speed of 40, so the enemy is held.
    enemy.speedReduction = 40.0f;
    regen.update(world.combat, &enemy, 1.5f);
    EXPECT_FLOAT_EQ(enemy.health, 50.0f) << "held";
    enemy.speedReduction = 0.0f;
    // One period fits into the 1.5 s and gives back a tenth of the maximum: 50 + 10 = 60. From 95
    // the same step would reach 105 and is cut to 100.
    regen.update(world.combat, &enemy, 1.5f);
    EXPECT_FLOAT_EQ(enemy.health, 60.0f);
    enemy.health = 95.0f;
    regen.update(world.combat, &enemy, 1.5f);
    EXPECT_FLOAT_EQ(enemy.health, 100.0f);
}

TEST_F(ModifierTest, HealerHealsHurtNeighboursByATenthNeverAboveTheMaximum)
{
    zv::PZEnemy& healer = spawnWithAbility(&zv::PZProtoFields::healer, {100.0f, 0.0f});
    zv::PZEnemy& near = world.spawnAt(kPlainUnit, {150.0f, 0.0f});
    zv::PZEnemy& almost = world.spawnAt(kPlainUnit, {120.0f, 0.0f});
    // 150 px from the healer, beyond its range of 100; the other two are 50 and 20 px away.
    zv::PZEnemy& far = world.spawnAt(kPlainUnit, {250.0f, 0.0f});
    healer.health = near.health = far.health = 50.0f;
    almost.health = 95.0f;
    healer.modifiers[0]->update(world.combat, &healer, 1.5f);
    EXPECT_FLOAT_EQ(near.health, 60.0f);
    EXPECT_FLOAT_EQ(almost.health, 100.0f);
    EXPECT_FLOAT_EQ(far.health, 50.0f);
    EXPECT_FLOAT_EQ(healer.health, 50.0f) << "the healer does not heal itself";
    EXPECT_EQ(healer.state, zv::PZEnemy::Special);
}

TEST_F(ModifierTest, AurasReachOthersButNotTheirCarrier)
{
    struct Case
    {
        const char* name;
        bool zv::PZProtoFields::*flag;
    };
    const Case cases[] = {{"haste", &zv::PZProtoFields::haste_buff},
                          {"invisible area", &zv::PZProtoFields::invisibleArea}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.combat.clearLevel();
        // spawnWithAbility() leaves its flag on the shared row, so without this the second carrier
        // would have the haste aura too, and modifiers[0] might be the wrong one.
        ability->haste_buff = ability->invisibleArea = false;
        zv::PZEnemy& carrier = spawnWithAbility(c.flag, {100.0f, 0.0f});
        zv::PZEnemy& near = world.spawnAt(kPlainUnit, {150.0f, 0.0f});
        zv::PZEnemy& far = world.spawnAt(kPlainUnit, {250.0f, 0.0f});
        carrier.modifiers[0]->update(world.combat, &carrier, 1.5f);
        // One check serves both cases: haste gives 5 s, invisibility 2 s.
        EXPECT_TRUE(near.hasteTime == 5.0f || near.invisibleTime == 2.0f);
        EXPECT_FLOAT_EQ(carrier.hasteTime + carrier.invisibleTime, 0.0f);
        EXPECT_FLOAT_EQ(far.hasteTime + far.invisibleTime, 0.0f);
    }
}

TEST_F(ModifierTest, SupportBoostNeedsTheSpotsRadiusWhileTheSpellReachesEveryTower)
{
    zv::PZTower& booster = world.buildTower(*support, {0.0f, 0.0f});
    zv::PZTower& near = world.buildTower(*gun, {50.0f, 0.0f});
    zv::PZTower& far = world.buildTower(*gun, {5000.0f, 0.0f});
    ASSERT_EQ(booster.modifiers.size(), 1u);
    booster.modifiers[0]->update(world.combat, nullptr, 0.1f);
    EXPECT_FLOAT_EQ(near.getBonus().strength, 0.0f) << "no radius_mult on the spot";

    // The spot's factor scales the support's range: 200 * 1 reaches the gun at 50 px but not the
    // one at 5000, while the 0 before reached nobody.
    booster.spot.radiusMult = 1.0f;
    booster.modifiers[0]->update(world.combat, nullptr, 0.1f);
    // 50 percent of the gun's strength 10 and of its range 100.
    EXPECT_FLOAT_EQ(near.getBonus().strength, 5.0f);
    EXPECT_FLOAT_EQ(near.getBonus().r, 50.0f);
    EXPECT_TRUE(near.boosted);
    EXPECT_FALSE(far.boosted);
    EXPECT_FALSE(booster.boosted);

    zv::TowersBoost spell(20.0f, 5.0f);
    spell.update(world.combat, nullptr, 0.1f);
    // The spell adds 20 percent of 10, whatever the distance, and sets a mark of its own beside
    // `boosted`.
    EXPECT_FLOAT_EQ(far.getBonus().strength, 2.0f);
    EXPECT_TRUE(far.spellBoosted);
}

TEST_F(ModifierTest, EndingBoostSpellLeavesTheMarksOfAnotherThatStillRuns)
{
    zv::PZTower& first = world.buildTower(*gun, {0.0f, 0.0f});
    zv::PZTower& sold = world.buildTower(*gun, {100.0f, 0.0f});
    world.combat.addAreaModifier(std::make_unique<zv::TowersBoost>(20.0f, 1.0f));
    // The list holds pointers, so this reference stays valid when the second spell is added.
    auto& shortSpell = *world.combat.areaModifiers.back();
    shortSpell.update(world.combat, nullptr, 0.5f);
    // Removed after the spell has reached it, so the spell's end must cope with a tower that no
    // longer exists.
    world.combat.removeTower(sold);
    zv::PZTower& later = world.buildTower(*gun, {200.0f, 0.0f});
    world.combat.addAreaModifier(std::make_unique<zv::TowersBoost>(20.0f, 10.0f));
    auto& longSpell = *world.combat.areaModifiers.back();
    longSpell.update(world.combat, nullptr, 0.5f);

    // 0.5 + 1.0 = 1.5 s is past its duration of 1. Updating it directly keeps it in the list,
    // where `active` can still be read.
    shortSpell.update(world.combat, nullptr, 1.0f);
    ASSERT_FALSE(shortSpell.active);
    EXPECT_TRUE(first.spellBoosted) << "the longer spell still boosts it";
    EXPECT_TRUE(later.spellBoosted);

    longSpell.update(world.combat, nullptr, 10.0f);
    EXPECT_FALSE(first.spellBoosted);
    EXPECT_FALSE(later.spellBoosted);
}

TEST_F(ModifierTest, HeldStraightFlyerWalksAgainAfterTheTeleport)
{
    zv::PZProto& flyer = world.addRow(7);
    flyer.health = 100.0f;
    flyer.speed = 40.0f;
    flyer.air = flyer.straight = true;
    zv::PZEnemy& enemy = world.spawnAt(7, {500.0f, 0.0f});
    // Set by hand, because the modifier below is run on its own and never added to the enemy.
    enemy.state = zv::PZEnemy::Held;
    zv::HoldAndTeleport hold(world, nullptr);
    run(hold, world.combat, &enemy, 3.0f, 0.1f);
    EXPECT_EQ(enemy.state, zv::PZEnemy::Held);
    // The whole speed of 40 is taken away during the hold.
    EXPECT_FLOAT_EQ(enemy.speedReduction, 40.0f);
    // These two steps carry the modifier past three seconds into its second kind, which lets the
    // enemy walk again.
    hold.update(world.combat, &enemy, 0.1f);
    hold.update(world.combat, &enemy, 0.1f);
    EXPECT_EQ(hold.kind, 2);
    EXPECT_EQ(enemy.state, zv::PZEnemy::Walking);
}

TEST_F(ModifierTest, TeleportPortalsBoostHammersAndSummonerPortalsFinishWithWhatStartedThem)
{
    using Ids = std::vector<zv::CombatEffectId>;
    zv::PZEnemy& enemy = world.spawnAt(kPlainUnit, {500.0f, 0.0f});
    enemy.route = {1, 2};
    {
        zv::HoldAndTeleport hold(world, nullptr);
        run(hold, world.combat, &enemy, 2.5f, 0.1f);
        // The portal at the enemy after one second, the one at the route's start after two.
        EXPECT_EQ(world.loopingEffects, (std::vector<std::string>{"portal_1", "portal_1"}));
        EXPECT_TRUE(world.finishedEffects.empty());
        run(hold, world.combat, &enemy, 0.7f, 0.1f);
        ASSERT_EQ(hold.kind, 2);
        EXPECT_EQ(world.finishedEffects, Ids{1}) << "the teleport closes the portal at the enemy";
        hold.update(world.combat, &enemy, 0.1f);
        EXPECT_EQ(world.loopingEffects.size(), 3u) << "and opens one where it lands";
    }
    // Portals 2 and 3 were still open when `hold` went out of scope; its destructor finishes them.
    EXPECT_EQ(world.finishedEffects, (Ids{1, 2, 3}));

    world.finishedEffects.clear();
    world.buildTower(*gun, {0.0f, 0.0f});
    world.buildTower(*gun, {100.0f, 0.0f});
    {
        zv::TowersBoost spell(20.0f, 1.0f);
        run(spell, world.combat, nullptr, 0.5f, 0.1f);
        EXPECT_EQ(world.count(world.loopingEffects, "hammer"), 2u) << "one per tower, once";
        // 0.5 + 1.0 s passes the duration of 1, so the spell ends here by itself and not through
        // its destructor.
        run(spell, world.combat, nullptr, 1.0f, 0.1f);
        EXPECT_EQ(world.finishedEffects, (Ids{4, 5}));
    }
    EXPECT_EQ(world.finishedEffects.size(), 2u) << "an ended spell finishes nothing twice";

    world.finishedEffects.clear();
    world.addRow(2501).onFire = "summon_gate";
    world.combat.addAreaModifier(
        std::make_unique<zv::ShamanPortal>(world.combat, enemy, *world.store.findById(2501)));
    EXPECT_EQ(world.loopingEffects.back(), "summon_gate");
    // Destroying the portal before its time must finish its effect as well.
    world.combat.areaModifiers.clear();
    EXPECT_EQ(world.finishedEffects, Ids{6});
}

TEST_F(ModifierTest, SummonerOpensAPortalThatBringsOutSummonedEnemies)
{
    world.addRow(zv::ShamanPortal::kSummonedUnitId).health = 10.0f;
    zv::PZProto& portal = world.addRow(2501);
    // For a portal row the cooldown is how long it stays open and the speed is the time between
    // two summoned enemies.
    portal.cooldown = 3.0f;
    portal.speed = 1.0f;
    // Names the row that describes the portal.
    ability->ammoid = 2501;
    zv::PZEnemy& summoner = spawnWithAbility(&zv::PZProtoFields::summon, {100.0f, 0.0f});
    const size_t before = world.combat.waves.enemies.size();
    summoner.modifiers[0]->update(world.combat, &summoner, 2.5f);
    ASSERT_EQ(world.combat.areaModifiers.size(), 1u);
    EXPECT_EQ(summoner.state, zv::PZEnemy::Special);
    zv::PZModifier& opened = *world.combat.areaModifiers[0];
    // The period must be exceeded, not just reached, and counting restarts at 0 after each enemy;
    // that is why two come out and not three. At 3.5 s the portal is past its 3 s and ends.
    run(opened, world.combat, nullptr, 3.5f, 0.5f);
    EXPECT_FALSE(opened.active);
    // Period 1 in steps of 0.5: at 1.5 and 3.0 seconds of its 3.
    EXPECT_EQ(world.combat.waves.enemies.size(), before + 2);
    EXPECT_EQ(world.combat.waves.enemies.back()->getUnitRow().id, zv::ShamanPortal::kSummonedUnitId);
}

TEST_F(ModifierTest, SpellAreasPoisonOnceAndStopEveryEnemyInside)
{
    zv::PZEnemy& inside = world.spawnAt(kPlainUnit, {100.0f, 0.0f});
    zv::PZEnemy& outside = world.spawnAt(kPlainUnit, {300.0f, 0.0f});
    // Centred on (100, 0) with radius 100, so the enemy at x = 300 is 200 px away and stays out of
    // it.
    zv::DotModifierArea poison(2.0f, 3.0f, 100.0f, 0.0f, 100.0f);
    // Ten updates offer the poison ten times, but all the offers have the same source, so the
    // first one blocks the rest.
    run(poison, world.combat, nullptr, 1.0f, 0.1f);
    EXPECT_EQ(inside.modifiers.size(), 1u) << "later offers are refused";
    EXPECT_TRUE(outside.modifiers.empty());

    zv::MapImpassableArea hold(3.0f, 100.0f, 0.0f, 100.0f);
    hold.update(world.combat, nullptr, 0.1f);
    // The area takes away the unit's full speed, as a hold does.
    EXPECT_FLOAT_EQ(inside.speedReduction, 40.0f);
    EXPECT_FLOAT_EQ(outside.speedReduction, 0.0f);
}
}
