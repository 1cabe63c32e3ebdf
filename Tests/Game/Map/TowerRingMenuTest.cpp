/*
 * Fills the ring menu that opens around a tower or a spot and checks where its entries lie, what
 * they cost and which one a point hits, without a map or a screen. A test adds entries by hand or
 * through one of the setup calls, moves the clock past the opening, lays the ring out and then
 * reads angles and positions. The fixture shares one menu, one upgrade catalogue and a context
 * that unlocks everything. Labels, chain prices and attribute icons come from free functions and
 * are also checked on their own.
 */
#include "Game/Combat/UpgradeCatalogue.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZSpot.h"
#include "Game/Map/TowerRingMenu.h"
#include "Tests/Support/CombatWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Everything unlocked, nothing bought.
class OpenContext : public zv::UpgradeContext
{
public:
    int getUpgradeLevel(int) override { return -1; }
    bool isUnlockedAtCurrentLevel(int) override { return true; }
    bool isUnlockedByProgress(int) override { return true; }
};

class TowerRingMenuTest : public ::testing::Test
{
protected:
    // Sets the centre before the caller lays the ring out, since the angles depend on where the
    // centre is on the canvas. It does not call layout() itself; it returns the menu so that the
    // call can be chained.
    zv::TowerRingMenu& OpenAt(float x, float y)
    {
        menu.centreX = x;
        menu.centreY = y;
        menu.update(0.25f); // past the opening
        return menu;
    }

    // Must stay above upgrades: members are built in the order of their declaration, and the
    // catalogue is given this context when it is built.
    OpenContext context;
    zv::UpgradeCatalogue upgrades{std::string(), L"none", context};
    zv::PZFrameEntry frame;
    zv::TowerRingMenu menu;
};

// Five entries share 180 degrees, which leaves 45 between neighbours. Angle 0 is straight below
// the centre and 180 straight above, so with the ring's radius of 104 the first entry is at (100,
// 504) and the last at (100, 296).
TEST_F(TowerRingMenuTest, AtTheLeftEdgeTheEntriesSpreadOverTheRightHalfCircle)
{
    for (int i = 0; i < 5; ++i)
        menu.addItem(i, 100 + i);
    OpenAt(100.0f, 400.0f);
    ASSERT_EQ(menu.state, zv::TowerRingMenu::Open);
    menu.layout();
    EXPECT_FALSE(menu.reversed);
    const float expected[] = {0.0f, 45.0f, 90.0f, 135.0f, 180.0f};
    for (size_t i = 0; i < menu.entries.size(); ++i)
    {
        SCOPED_TRACE(i);
        const zv::RingMenuItem& item = *menu.entries[i];
        EXPECT_FLOAT_EQ(item.angle, expected[i]);
        const math::Point2 at = menu.entryPosition(item, menu.animationFactor());
        EXPECT_NEAR(std::hypot(at.x - 100.0f, at.y - 400.0f), 104.0f, 1e-3f);
        // The first and last entries have the centre's own x, so rounding may put them a hair to
        // its left.
        EXPECT_GE(at.x, 100.0f - 1e-3f); // the right half
    }
    EXPECT_NEAR(menu.entryPosition(*menu.entries[0], 1.0f).y, 504.0f, 1e-3f); // below
    EXPECT_NEAR(menu.entryPosition(*menu.entries[4], 1.0f).y, 296.0f, 1e-3f); // above
}

TEST_F(TowerRingMenuTest, TheBaseTowersKeepTheirPlacesWhateverTheSheetOrder)
{
    zv::PZProtoStore store;
    // Neither rising nor falling, so entries placed in sheet order would miss the pinned angles.
    for (int id : {40000, 20000, 10000, 30000, 50000})
    {
        auto row = std::make_unique<zv::PZProto>();
        row->id = id;
        // Type 0 keeps 50000 off the menu, which leaves four entries from five rows.
        row->type = id == 50000 ? 0 : 1; // not a tower type: not offered
        // A different price for each row, 10 for 10000 up to 50 for 50000, so a price taken from
        // the wrong row shows.
        row->cost = static_cast<float>(id / 1000);
        store.add(std::move(row));
    }
    menu.setupBuildMenu(frame, store, upgrades, context);
    ASSERT_EQ(menu.entries.size(), 4u);
    OpenAt(512.0f, 400.0f).layout();
    // The angle belongs to the id, not to the place in the list, and the angles do not rise with
    // the ids.
    const std::pair<int, float> pinned[] = {{10000, 270.0f}, {20000, 180.0f}, {30000, 0.0f}, {40000, 90.0f}};
    for (const auto& [id, angle] : pinned)
    {
        SCOPED_TRACE(id);
        const zv::RingMenuItem* item = menu.findItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->angle, angle);
        EXPECT_FLOAT_EQ(menu.getItemPrice(id), static_cast<float>(id / 1000));
    }
    // An id without an entry costs 0, although its row in the store says 50.
    EXPECT_EQ(menu.getItemPrice(50000), 0.0f);
}

// The limit is strict: 31.9 px from the entry's middle hits and 32 does not. While the menu is
// opening or closing, nothing is hit.
TEST_F(TowerRingMenuTest, AnEntryIsHitWithinLessThan32Pixels)
{
    menu.addItem(1, 7);
    EXPECT_EQ(menu.hitTest(512.0f, 400.0f), -1); // still opening
    OpenAt(512.0f, 400.0f).layout();
    const math::Point2 at = menu.entryPosition(*menu.entries[0], 1.0f);
    EXPECT_EQ(menu.hitTest(at.x + 31.9f, at.y), 7);
    // hitTest also records the entry it found, and a miss sets it back to null, so the hover state
    // follows the last point tested.
    EXPECT_EQ(menu.hoveredEntry, menu.entries[0].get());
    EXPECT_EQ(menu.hitTest(at.x + 32.0f, at.y), -1);
    EXPECT_EQ(menu.hoveredEntry, nullptr);

    menu.close();
    // The same point that lies in the middle of the entry is refused as soon as close() was
    // called. The menu then needs time to pass in update() before it counts as gone.
    EXPECT_EQ(menu.hitTest(at.x, at.y), -1);
    menu.update(0.21f);
    EXPECT_FALSE(menu.alive);
}

TEST(SpotPriceLabel, ShowsTheMoneyAndGemPricesThatAreNotZero)
{
    // Money is written with $ and gems with #, joined by a semicolon. A price of zero drops its
    // part, so two zeros give an empty label.
    const struct
    {
        int gold, gems;
        const char* label;
    } cases[] = {{120, 0, "$120"}, {0, 5, "#5"}, {120, 5, "$120; #5"}, {0, 0, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(zv::spotPriceLabel(c.gold, c.gems), c.label);
    }
    zv::PZSpot spot;
    spot.costGold = 120;
    spot.costReal = 5;
    zv::PZFrameEntry frame;
    zv::TowerRingMenu menu;
    menu.setupBuySpotMenu(frame, spot);
    ASSERT_EQ(menu.entries.size(), 1u);
    EXPECT_EQ(menu.entries[0]->labelText, "$120; #5");
    EXPECT_EQ(menu.entries[0]->id, zv::kRingBuyId);
}

// The tower stands at level 0. Level 1 costs 100 and level 2 costs 150 and requires level 1, so
// the entry for level 2 is priced at 100 + 150 = 250.
TEST_F(TowerRingMenuTest, AnUpgradeTwoLevelsAheadCostsBothSteps)
{
    test::CombatWorld world;
    zv::PZProto& type = world.addRow(10000);
    type.type = 1;
    const struct
    {
        int id, levelid, require;
        float cost;
    } levels[] = {{10001, 1, 0, 100.0f}, {10002, 2, 1, 150.0f}};
    for (const auto& l : levels)
    {
        auto child = std::make_unique<zv::PZProto>();
        child->id = l.id;
        child->parent = 10000;
        child->levelid = l.levelid;
        child->require = l.require;
        child->cost = l.cost;
        type.children.push_back(std::move(child));
    }
    zv::PZTower& tower = world.buildTower(type, {500.0f, 400.0f});
    menu.setupTowerMenu(tower, &frame, upgrades, context);
    EXPECT_EQ(menu.kind, zv::TowerRingMenu::TowerMenu);
    // The sell entry comes first and the two upgrades follow in the order of the children.
    ASSERT_EQ(menu.entries.size(), 3u);
    EXPECT_EQ(menu.entries[0]->id, zv::kRingSellId);
    EXPECT_EQ(menu.priceLabel(*menu.entries[1]), "$100");
    EXPECT_EQ(menu.priceLabel(*menu.entries[2]), "$250");
    const std::vector<const zv::PZProto*> rows = {type.children[0].get(), type.children[1].get()};
    EXPECT_EQ(zv::getChainPrice(0, rows, 2), 250.0f);
    EXPECT_EQ(zv::getChainPrice(0, rows, 5), 0.0f); // no such level

    // While tiers are left to buy, the menu offers one tier step at its tier cost.
    type.tierUpdates = 2;
    // The row is changed after the tower was built, and the new menu made from the same tower
    // follows it. The first menu keeps the entries it has.
    type.tierCost = 30.0f;
    zv::TowerRingMenu tiers;
    tiers.setupTowerMenu(tower, &frame, upgrades, context);
    EXPECT_EQ(tiers.kind, zv::TowerRingMenu::TierMenu);
    ASSERT_EQ(tiers.entries.size(), 2u);
    EXPECT_EQ(tiers.priceLabel(*tiers.entries[1]), "$30");
    EXPECT_EQ(tiers.iconName(*tiers.entries[1]), "ui/lvl2");
    EXPECT_EQ(tiers.iconName(*tiers.entries[0]), "ui/sell");
    EXPECT_EQ(menu.iconName(*menu.entries[2]), "ui/tower_01");
}

TEST(RingMenuAttributeIcons, FollowTheAddonOrderAndSkipNamesWithoutAnIcon)
{
    zv::PZProto proto;
    // Four addons give three icons: "none" has no icon and leaves no gap between its neighbours.
    proto.addonsList = {"stun", "none", "aim", "air"};
    EXPECT_EQ(zv::attributeIcons(proto), (std::vector<std::string>{"ui/dazed_01", "ui/beam_01", "ui/wing_01"}));
}
}
