/*
 * Casts spells in a small combat world and checks which numbers each phase uses. A spell has two
 * sources: the stored row, and a copy with the player's upgrades that is handed to the cast. The
 * cast hits at once and leaves its areas with the upgraded numbers, while later updates hit
 * newcomers and end the spell by the stored row. The tests give the two different values to tell
 * them apart, and move time on by updating the bullet list.
 */
#include "Game/Combat/PZModifier.h"
#include "Game/Combat/PZSpell.h"
#include "Tests/Support/CombatWorld.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace
{
constexpr int kUnit = 5;
constexpr int kSpell = 3001;

class SpellTest : public ::testing::Test
{
protected:
    SpellTest()
    {
        world.addRow(kUnit).health = 1000.0f;
        row = &world.addRow(kSpell);
        row->strength = 40.0f;
        row->speed = 4.0f; // the duration
        row->r = 200.0f;   // a diameter: enemies up to 100 px away
        // Copies the stats as they are now. A later change to the row does not reach this copy, so
        // a test that needs a flag in both sets it twice.
        upgraded.assignStats(*row);
    }

    // The spell cast at (0, 0) with the upgraded copy, listed like the battlefield lists it.
    zv::PZSpell& Cast()
    {
        auto spell = std::make_unique<zv::PZSpell>(world.combat, kSpell);
        zv::PZSpell& cast = *spell;
        world.combat.bullets.add(world.combat, std::move(spell));
        cast.cast(world.combat, upgraded);
        return cast;
    }
    void Step(float dt) { world.combat.bullets.update(world.combat, dt); }

    test::CombatWorld world;
    zv::PZProto* row = nullptr;
    zv::PZProto upgraded; // the row with the player's upgrades
};

TEST_F(SpellTest, SplashHitsWithTheUpgradedStrengthAtTheCastAndLateComersOnceWithTheStoredOne)
{
    row->splash = true;
    upgraded.splash = true;
    upgraded.strength = 60.0f;
    zv::PZEnemy& atCast = world.spawnAt(kUnit, {50.0f, 0.0f});
    zv::PZEnemy& outside = world.spawnAt(kUnit, {150.0f, 0.0f});

    zv::PZSpell& spell = Cast();
    EXPECT_FLOAT_EQ(atCast.health, 940.0f) << "the upgraded strength at the cast";
    EXPECT_FLOAT_EQ(outside.health, 1000.0f);
    EXPECT_EQ(world.count(world.events, "spell_casted"), 1u);

    Step(0.5f);
    EXPECT_FLOAT_EQ(atCast.health, 940.0f) << "an enemy hit at the cast is not hit again";
    outside.position = outside.aim = {80.0f, 0.0f}; // walks in
    Step(0.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(outside.health, 960.0f) << "once, with the stored strength";
    EXPECT_FLOAT_EQ(atCast.health, 940.0f);
    EXPECT_TRUE(outside.modifiers.empty()) << "a row without stun stuns nobody";

    // The steps so far add up to 1.5, so this one reaches 3.9 of the duration of 4, and the next
    // passes it at 4.1.
    Step(2.4f);
    ASSERT_EQ(world.combat.bullets.bullets.size(), 1u) << "alive below its duration";
    EXPECT_EQ(world.combat.bullets.bullets[0].get(), &spell);
    Step(0.2f);
    EXPECT_TRUE(world.combat.bullets.bullets.empty()) << "gone once the stored duration is reached";
}

TEST_F(SpellTest, AStunningRowStunsTheLateComersForItsDuration)
{
    row->stun = true;
    Cast();
    // Spawned after the cast, so only an update can reach it. It loses the stored 40 although the
    // row has no splash flag.
    zv::PZEnemy& walker = world.spawnAt(kUnit, {30.0f, 0.0f});
    Step(0.1f);
    ASSERT_EQ(walker.modifiers.size(), 1u);
    EXPECT_NE(dynamic_cast<zv::StunModifier*>(walker.modifiers[0].get()), nullptr);
    EXPECT_FLOAT_EQ(walker.modifiers[0]->duration, 4.0f);
    EXPECT_FLOAT_EQ(walker.health, 960.0f);
}

TEST_F(SpellTest, EachFlagLeavesItsAreaWithTheUpgradedNumbers)
{
    // Differs from the row's 4, so a duration of 6 can only come from the upgraded copy.
    upgraded.speed = 6.0f;
    struct Case
    {
        bool zv::PZProtoFields::*flag;
        const std::type_info& kind;
        float value;
    };
    const Case cases[] = {
        {&zv::PZProtoFields::firesplash, typeid(zv::FireSplashModifier), 40.0f},
        {&zv::PZProtoFields::hold, typeid(zv::MapImpassableArea), 0.0f},
        {&zv::PZProtoFields::dot, typeid(zv::DotModifierArea), 40.0f},
        {&zv::PZProtoFields::boostTower, typeid(zv::TowersBoost), 0.4f}, // a percentage
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind.name());
        world.combat.areaModifiers.clear();
        // One flag is on at a time and is taken back after the cast, so exactly one area appears
        // per case. The strength of 40 becomes the area's value, except for the tower boost, where
        // 40 percent gives 0.4, and the impassable area, which has 0.
        upgraded.*c.flag = true;
        Cast();
        upgraded.*c.flag = false;
        ASSERT_EQ(world.combat.areaModifiers.size(), 1u);
        const zv::PZModifier& area = *world.combat.areaModifiers[0];
        EXPECT_EQ(typeid(area), c.kind);
        EXPECT_FLOAT_EQ(area.duration, 6.0f) << "the upgraded duration";
        EXPECT_FLOAT_EQ(area.value, c.value);
    }
}

TEST_F(SpellTest, ARowOfNoDurationGoesAtItsFirstUpdateAndAnUnknownIdIsNeverCast)
{
    // Only the stored row gets the zero; the upgraded copy keeps 4. The spell still ends at its
    // first update, before it can hit the walker standing in range.
    row->speed = 0.0f;
    row->splash = true;
    Cast();
    zv::PZEnemy& walker = world.spawnAt(kUnit, {10.0f, 0.0f});
    Step(0.1f);
    EXPECT_TRUE(world.combat.bullets.bullets.empty());
    EXPECT_FLOAT_EQ(walker.health, 1000.0f);

    ::test::LogCapture::Clear();
    zv::PZSpell unknown(world.combat, 9999);
    unknown.cast(world.combat, upgraded);
    EXPECT_EQ(unknown.alive, 0);
    EXPECT_TRUE(world.combat.areaModifiers.empty());
    EXPECT_TRUE(::test::LogCapture::Contains(L"spell 9999 has no row"));
}
}
