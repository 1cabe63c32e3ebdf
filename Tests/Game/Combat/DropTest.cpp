/*
 * Checks the life of a dropped gem: it arcs out of an enemy, lies on the ground where a click can
 * reach it, then flies to the counter and leaves the list. The fixture's list owns the gems while
 * the tests keep raw pointers, so a pointer holds good as long as its gem is still listed. Time
 * passes through explicit update() calls, and the tests write `position` themselves before asking
 * findDropAt(), which searches by that field.
 */
#include "Game/Combat/PZDrop.h"
#include "Game/Content/PZObjectList.h"
#include "Tests/Support/CombatWorld.h"
#include "Tests/Support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class DropTest : public test::SpriteFixture
{
protected:
    DropTest() { world.addRow(5).health = 100.0f; }

    zv::PZCrystallSpecial* dropGem(math::Point2 at)
    {
        auto gem = std::make_unique<zv::PZCrystallSpecial>(world.spawnAt(5, at), world);
        // Taken before the move, because `gem` is empty afterwards.
        zv::PZCrystallSpecial* dropped = gem.get();
        drops.add(std::move(gem));
        return dropped;
    }
    // Lets a gem land and places it where it lies.
    static void land(zv::PZGoldSpecial& gem)
    {
        // 1.5 s is longer than the arc of one second, so a single step ends in Lying.
        gem.update(1.5f);
        gem.position = gem.curvePoint();
    }

    test::CombatWorld world;
    zv::PZObjectList drops;
};

TEST_F(DropTest, GemArcsFromTheEnemyAndLandsInTheRing)
{
    zv::PZCrystallSpecial* gem = dropGem({300.0f, 300.0f});
    EXPECT_EQ(gem->state, zv::PZTowerSpecial::Appearing);
    const math::Point2 from = gem->start;
    const float distance = std::hypot(gem->end.x - from.x, gem->end.y - from.y);
    // The landing distance may fall anywhere from 50 to 100 px; the slack absorbs float rounding.
    EXPECT_GE(distance, 50.0f - 1e-3f);
    EXPECT_LE(distance, 100.0f + 1e-3f);
    EXPECT_FLOAT_EQ(gem->control.y, std::min(from.y, gem->end.y) - 25.0f);

    gem->update(0.5f);
    EXPECT_EQ(gem->state, zv::PZTowerSpecial::Appearing);
    // 0.5 + 0.6 = 1.1 s passes the end of the arc. The timer is held at 1, which makes
    // curvePoint() give the end point itself.
    gem->update(0.6f);
    EXPECT_EQ(gem->state, zv::PZTowerSpecial::Lying);
    EXPECT_FLOAT_EQ(gem->timer, 1.0f);
    const math::Point2 lying = gem->curvePoint();
    EXPECT_FLOAT_EQ(lying.x, gem->end.x);
    EXPECT_FLOAT_EQ(lying.y, gem->end.y);
}

TEST_F(DropTest, ClickReachesOnlyALyingGemWithinItsPickRadius)
{
    zv::PZCrystallSpecial* gem = dropGem({300.0f, 300.0f});
    gem->position = {400.0f, 400.0f};
    EXPECT_EQ(zv::findDropAt(drops, 400.0f, 400.0f), nullptr) << "still in its arc";

    gem->update(1.5f);
    gem->position = {400.0f, 400.0f};
    // Squared distance below 1200: 34.64 px.
    const std::pair<float, bool> cases[] = {{20.0f, true}, {31.9f, true}, {32.0f, true}, {34.6f, true},
                                            {34.65f, false}, {35.0f, false}};
    // 34.6 squared is 1197.2 and still counts; 34.65 squared is 1200.6 and does not.
    for (auto [offset, found] : cases)
    {
        SCOPED_TRACE(offset);
        EXPECT_EQ(zv::findDropAt(drops, 400.0f + offset, 400.0f) == gem, found);
    }
}

TEST_F(DropTest, CollectedGemFliesToTheCounterAndGoes)
{
    zv::PZCrystallSpecial* gem = dropGem({300.0f, 300.0f});
    land(*gem);
    const math::Point2 lying = gem->end;
    gem->setState(zv::PZTowerSpecial::Collected);
    EXPECT_EQ(world.events.back(), "gem_collected");
    EXPECT_FLOAT_EQ(gem->start.x, lying.x);
    EXPECT_FLOAT_EQ(gem->end.x, zv::PZGoldSpecial::kCounter.x);
    EXPECT_LE(gem->timer, 0.0f);
    // The timer starts at or below 0: the negative part is the wait before the flight.
    EXPECT_GE(gem->timer, -1.0f);
    EXPECT_EQ(zv::findDropAt(drops, lying.x, lying.y), nullptr);

    // The wait (up to 0.2 s at 5x) and the 0.2 s flight: gone within 0.4 s.
    float lived = 0.0f;
    // The 1 s limit ends the loop if the gem stays. Once the list is empty, `gem` points at
    // nothing.
    while (!drops.items().empty() && lived < 1.0f)
    {
        drops.update(0.01f);
        lived += 0.01f;
    }
    EXPECT_TRUE(drops.items().empty());
    EXPECT_LE(lived, 0.41f);
}

TEST_F(DropTest, TutorialGemLiesAtItsSpotAtOnce)
{
    // Must be set before the drop, since the gem is already Lying when it has been built.
    world.dropOverride = true;
    zv::PZCrystallSpecial* gem = dropGem({300.0f, 300.0f});
    EXPECT_EQ(gem->state, zv::PZTowerSpecial::Lying);
    EXPECT_FLOAT_EQ(gem->end.x, 200.0f);
    EXPECT_FLOAT_EQ(gem->end.y, 200.0f);
    gem->position = gem->curvePoint();
    EXPECT_EQ(zv::findDropAt(drops, 200.0f, 200.0f), gem);
}

TEST_F(DropTest, LevelEndGivesOneGemPerUncollectedDrop)
{
    for (int i = 0; i < 3; ++i)
        dropGem({100.0f * static_cast<float>(i + 1), 300.0f});
    // One gem lies and two are still in their arcs, yet the level end counts all three.
    land(*dynamic_cast<zv::PZGoldSpecial*>(drops.items()[1]));
    EXPECT_EQ(zv::collectAllDropsAtLevelEnd(drops), 3);
    EXPECT_TRUE(drops.items().empty());

    // A gem already on its way to the counter was paid when it was clicked.
    land(*dropGem({300.0f, 300.0f}));
    dropGem({400.0f, 300.0f})->setState(zv::PZTowerSpecial::Collected);
    EXPECT_EQ(zv::collectAllDropsAtLevelEnd(drops), 1);
}

TEST_F(DropTest, GemsLyingTooLongAreCollected)
{
    zv::PZCrystallSpecial* early = dropGem({300.0f, 300.0f});
    early->update(1.0f + 1e-3f);
    // Now it has lain for 5.5 s, past the limit of 5; the second gem has lain for half a second at
    // most.
    early->update(5.5f);
    dropGem({400.0f, 300.0f})->update(1.5f);
    EXPECT_EQ(zv::collectLongLyingDrops(drops, 5.0f), 1);
    EXPECT_EQ(early->state, zv::PZTowerSpecial::Collected);
    EXPECT_EQ(zv::collectLongLyingDrops(drops, 5.0f), 0);
}
}
