/*
 * Runs a real battlefield through building, selling, spot purchase, a refused upgrade, victory and
 * defeat, and compares the wallet, menus and windows with figures worked out from small sheets.
 * PZMapBuildTest writes those sheets and one level into the temporary data folder, opens the map
 * over them and starts the level. TowerAuraTest adds two enemy units and a tower, then asks the
 * map which auras reach the tower. The expected numbers come from the sheets, so a changed price,
 * radius or spot must be followed up in the tests.
 */
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Combat/PZWaveManager.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZSpot.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDLevelResultWindow.h"
#include "Tests/Game/Map/MapFixture.h"

namespace
{
using zv::test::MapTest;

// One straight road from a spawn to a goal. The first spot has no price and can be built on at
// once; the second has to be bought for 120 gold and 5 gems.
const char* kLevel = "<map><budget>500</budget>"
                     "<points><p id='1' x='0' y='300'><q name='spawn' value='1'/></p>"
                     "<p id='2' x='1000' y='300'><q name='goal' value='1'/></p></points>"
                     "<links><l sid='1' eid='2' anchor_x='500' anchor_y='300'/></links>"
                     "<spots><spot x='300' y='400'/>"
                     "<spot x='600' y='400'><p name='cost_gold' value='120'/><p name='cost_real' value='5'/></spot>"
                     "</spots><waves><wave timeout='1000' spawn='-1'><e id='1' y='0'/></wave></waves></map>"; // a wave far off: the level goes on

// A tower type of cost 50 with a level of cost 75, and one of cost 45.
const char* kTowers = "id;parent;type;levelid;level;require;psd;img;fps;strength;cooldown;r;speed;health;cost;"
                      "tierCost;tierUpdates;tierK;ammoid;addons;special\r\n"
                      "10000;-1;1;0;0;0;;;12;14;1;240;0;0;50;30;1;0;0;splash;artillery\r\n"
                      "10001;10000;0;1;1;0;;;12;20;1;250;0;0;75;0;0;0;0;splash;tower\r\n"
                      "20000;-1;1;0;0;0;;;12;7;1;260;0;0;45;20;0;0;0;dot;dart\r\n";

// Starts each test in a running level with 500 gold and both spot frames in place.
class PZMapBuildTest : public MapTest
{
protected:
    // The files must be there before Open and Play, which create the map and load the level from
    // this folder. The unlock row offers the three tower rows from the first level on.
    void SetUp() override
    {
        mFolder.Write("pz/setup_sheet.csv", "0;5;5;0;1\r\n");
        mFolder.Write("pz/towers_sheet.csv", kTowers);
        mFolder.Write("pz/unlocks.csv", "0;0;10000,10001,20000\r\n");
        mFolder.Write("pz/levels_normal/level_01_01.xml", kLevel);
        Open();
        ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
        // The tests index the frames as Spot(0) and Spot(1), in the order of the level file.
        ASSERT_EQ(map->getScenery()->spotFrames().size(), 2u);
    }
    zv::PZFrameEntry& Spot(int n) { return *map->getScenery()->spotFrames()[n]; }
    const zv::PZProto& Row(int id)
    {
        const zv::PZProto* row = map->getProtoStore()->findById(id);
        EXPECT_NE(row, nullptr);
        return *row;
    }
    // Looks through the shown and the waiting windows, because a new window stays pending until
    // the HUD's next update and these tests don't run one.
    size_t ResultWindows() const
    {
        size_t count = 0;
        for (const auto* list : {&map->getHud().windows, &map->getHud().pendingWindows})
            for (const auto& window : *list)
                count += dynamic_cast<zv::HUDLevelResultWindow*>(window.get()) ? 1 : 0;
        return count;
    }
};

// The refund is half the price of the tower's level plus that of the level below it, with the
// fraction dropped: 10001 gives (75 + 50) / 2 = 62.5, so 62, and 20000, which has no level below,
// gives 22.
TEST_F(PZMapBuildTest, BuildingPaysAndHidesTheSpotAndSellingRefundsHalfOfTheLastTwoLevels)
{
    zv::PlayerWallet& wallet = map->getWallet();
    const struct
    {
        int id;
        int refund;
    } cases[] = {{20000, 22}, {10001, 62}}; // 45 / 2; (75 + 50) / 2
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Refilled for each case, since the expected balance is counted from 500.
        wallet.gold = 500;
        zv::PZTower* tower = map->buildTower(Row(c.id), Spot(0));
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(wallet.gold, 500 - static_cast<int>(Row(c.id).cost));
        EXPECT_FALSE(Spot(0).mVisible);
        EXPECT_EQ(map->findTowerSpot(*tower), &Spot(0));
        const int before = wallet.gold;
        map->sellTower(*tower);
        EXPECT_EQ(wallet.gold, before + c.refund);
        EXPECT_TRUE(map->getCombat().towers.empty());
        // Shown again by hand so that the next case can see building hide it.
        Spot(0).mVisible = true;
    }

    // One gold short of the price of 45: no tower, nothing taken, and the spot stays in view.
    wallet.gold = 44;
    EXPECT_EQ(map->buildTower(Row(20000), Spot(0)), nullptr);
    EXPECT_EQ(wallet.gold, 44);
    EXPECT_TRUE(Spot(0).mVisible);
}

// A damaged sheet's price (beyond an int, infinite, not a number) is never
// cast as it stands: building refuses what cannot be paid, and selling
// refunds what the wallet can hold.
TEST_F(PZMapBuildTest, ADamagedSheetsPriceNeitherOverflowsNorBuildsForFree)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    zv::PlayerWallet& wallet = map->getWallet();
    // A price too high or not a number refuses the build and leaves the 1000 gold alone. A huge
    // negative one can be paid, and the gain stops at the largest int. The refund 1073741824 is
    // half of 2147483648, which is what the largest int becomes as a float; a price that is not a
    // number refunds 0.
    const struct
    {
        float cost;
        bool builds;
        int goldAfterBuild;
        int refund; // for both levels of 10001 at that cost, figured in floats as the game does
    } cases[] = {{3e9f, false, 1000, 1073741824}, {kInf, false, 1000, 1073741824}, {kNan, false, 1000, 0},
                 {-3e9f, true, kMax, -1073741824}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cost);
        // findById hands out the stored row itself, so the change is seen by the build that
        // follows.
        map->getProtoStore()->findById(20000)->cost = c.cost;
        wallet.gold = 1000;
        zv::PZTower* built = map->buildTower(Row(20000), Spot(0));
        EXPECT_EQ(built != nullptr, c.builds);
        EXPECT_EQ(wallet.gold, c.goldAfterBuild);
        // Sold only to clear the spot; the gold is set afresh before the second half.
        if (built)
            map->sellTower(*built);
        Spot(0).mVisible = true;

        // Sound prices for the build, which leaves 500 - 75 = 425. The damaged ones are set only
        // afterwards, so that the sale alone meets them.
        map->getProtoStore()->findById(10000)->cost = 50.0f;
        map->getProtoStore()->findById(10001)->cost = 75.0f;
        wallet.gold = 500;
        zv::PZTower* tower = map->buildTower(Row(10001), Spot(0));
        ASSERT_NE(tower, nullptr);
        map->getProtoStore()->findById(10000)->cost = c.cost;
        map->getProtoStore()->findById(10001)->cost = c.cost;
        map->sellTower(*tower);
        // For a cost of 3e9 this is 425 + 1073741824 = 1073742249, still within an int.
        EXPECT_EQ(wallet.gold, 425 + c.refund);
        Spot(0).mVisible = true;
    }
}

// One run through the menus in which each step starts from the state the last one left: the spot
// bought first is the one built on and sold later, so the steps can't be reordered.
TEST_F(PZMapBuildTest, TheRingMenuBuildsSellsAndBuysSpots)
{
    zv::PlayerWallet& wallet = map->getWallet();
    wallet.gold = 500;
    // The second spot is not bought: its menu offers the purchase.
    zv::TowerRingMenu* menu = map->openSpotMenu(Spot(1));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->kind, zv::TowerRingMenu::BuySpotMenu);
    // A quarter of a second lets the menu finish opening; then layout places the entries, and
    // entryPosition with 1 gives their place in the open menu. The same three steps come before
    // the later presses on entries.
    map->update(0.25f);
    menu->layout();
    math::Point2 at = menu->entryPosition(*menu->entries[0], 1.0f);
    EXPECT_EQ(map->hoverRingMenu(at.x, at.y), zv::kRingBuyId);
    // Both currencies are needed. With 4 of the 5 gems the gold must stay whole too, not be taken
    // on its own.
    wallet.gems = 4; // one gem short: nothing happens
    (void)map->pressRingMenu(at.x, at.y);
    EXPECT_EQ(wallet.gold, 500);
    EXPECT_FALSE(static_cast<zv::PZSpot*>(Spot(1).mAttachment)->bought);

    wallet.gems = 5;
    map->openSpotMenu(Spot(1));
    map->update(0.25f);
    (void)map->pressRingMenu(at.x, at.y);
    // 500 - 120 = 380 gold, and 5 - 5 = 0 gems.
    EXPECT_EQ(wallet.gold, 380);
    EXPECT_EQ(wallet.gems, 0);
    EXPECT_TRUE(static_cast<zv::PZSpot*>(Spot(1).mAttachment)->bought);
    // The purchase is written to the player's progress as well, under the spot's name, and not
    // just to the spot in play.
    EXPECT_TRUE(map->getProgress().isSpotOwned(Spot(1).mName, 0, 0));

    // A press away from the entries closes the menu, which goes once dead.
    menu = map->openSpotMenu(Spot(1));
    EXPECT_EQ(menu->kind, zv::TowerRingMenu::BuildMenu);
    // The types 10000 and 20000. Row 10001 is a level of 10000 and is offered by the tower's own
    // menu instead.
    EXPECT_EQ(menu->entries.size(), 2u);
    EXPECT_EQ(map->openSpotMenu(Spot(1)), menu); // the same spot changes nothing
    map->update(0.25f);
    (void)map->pressRingMenu(0.0f, 0.0f);
    EXPECT_EQ(menu->state, zv::TowerRingMenu::Closing);
    // The first update runs out the closing; the second, short one removes the menu that is then
    // dead.
    map->update(0.25f);
    map->update(0.01f);
    EXPECT_EQ(map->getRingMenu(), nullptr);

    // A build entry that cannot be paid for keeps the menu open; one that can builds.
    menu = map->openSpotMenu(Spot(1));
    map->update(0.25f);
    menu->layout();
    // Looked up by id, so the test doesn't depend on the order of the entries.
    at = menu->entryPosition(*menu->findItem(20000), 1.0f);
    wallet.gold = 44;
    (void)map->pressRingMenu(at.x, at.y);
    EXPECT_EQ(menu->state, zv::TowerRingMenu::Open);
    EXPECT_TRUE(map->getCombat().towers.empty());
    // Exactly the price is enough, and leaves 0 gold.
    wallet.gold = 45;
    (void)map->pressRingMenu(at.x, at.y);
    EXPECT_EQ(menu->state, zv::TowerRingMenu::Closing);
    ASSERT_EQ(map->getCombat().towers.size(), 1u);
    zv::PZTower& tower = *map->getCombat().towers[0];
    EXPECT_EQ(tower.getType().id, 20000);
    EXPECT_FALSE(Spot(1).mVisible);

    // Selling through the tower's menu shows the spot again.
    map->update(0.25f);
    menu = map->openTowerMenu(tower);
    // The menu of a tower still finds the frame of the spot beneath it, although that frame is
    // hidden; the sale needs it to show the spot again.
    EXPECT_EQ(menu->spotFrame, &Spot(1));
    map->update(0.25f);
    menu->layout();
    at = menu->entryPosition(*menu->findItem(zv::kRingSellId), 1.0f);
    (void)map->pressRingMenu(at.x, at.y);
    EXPECT_TRUE(map->getCombat().towers.empty());
    EXPECT_TRUE(Spot(1).mVisible);
    // The wallet was empty after the build, so this is the refund alone: 45 / 2, cut to 22.
    EXPECT_EQ(wallet.gold, 22);
}

// The next level costs 75 and only 10 gold is left. The press must change neither the level nor
// the tiers already paid for.
TEST_F(PZMapBuildTest, ARefusedUpgradeKeepsTheBoughtTiers)
{
    map->getWallet().gold = 500;
    zv::PZTower* tower = map->buildTower(Row(10000), Spot(0));
    ASSERT_NE(tower, nullptr);
    // Set by hand rather than bought. The sheet gives this type one tier, so 1 is the full count.
    tower->tierCount = 1; // all the type's tiers: the menu offers the levels
    // Lowered only now, because building the tower took 50.
    map->getWallet().gold = 10;
    zv::TowerRingMenu* menu = map->openTowerMenu(*tower);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->kind, zv::TowerRingMenu::TowerMenu);
    ASSERT_NE(menu->findItem(10001), nullptr);
    map->update(0.25f);
    menu->layout();
    const math::Point2 at = menu->entryPosition(*menu->findItem(10001), 1.0f);
    (void)map->pressRingMenu(at.x, at.y);
    EXPECT_EQ(tower->level, 0);
    EXPECT_EQ(tower->tierCount, 1);
    // The tower menu closes on a refused press, unlike the build menu, which stays open.
    EXPECT_EQ(menu->state, zv::TowerRingMenu::Closing);
}

// The first call ends the level; the second victory and the late defeat must change nothing, or
// the gems would be credited twice or a second result would open.
TEST_F(PZMapBuildTest, AVictoryStoresTheRecordAndCreditsTheGemsOnce)
{
    // All 25 lives left, which earns the three stars checked below.
    map->setLives(25.0f, 25.0f);
    // Read beforehand, so that the checks hold for whatever the profile starts with.
    const int gems = map->getProgress().getGems();
    map->onVictory();
    map->onVictory();
    map->onDefeat();
    EXPECT_EQ(map->getScreenState(), zv::ScreenLevelWon);
    EXPECT_EQ(map->getGameSpeed(), 0.0f);
    EXPECT_EQ(map->afterShopAction, 2) << "the shop after the result leads on to the next level";
    EXPECT_EQ(ResultWindows(), 1u);
    // The level number doesn't move on by itself; that is left to the action after the shop.
    EXPECT_EQ(map->getLevel(), 0);
    EXPECT_EQ(map->getProgress().getLevelRecord(0, 0, zv::GameModeNormal).stars, 3);
    EXPECT_EQ(map->getProgress().getGems(), gems + 13); // 3 + 5 + 5 for three new stars
    EXPECT_EQ(map->getWallet().gems, gems + 13);
}

// Several enemies may reach the goal in the same frame, so a repeated defeat must be ignored. A
// defeat earns no stars in the record.
TEST_F(PZMapBuildTest, TwoDefeatsInOneFrameOpenOneResult)
{
    map->setLives(0.0f, 25.0f);
    map->onDefeat();
    map->onDefeat();
    EXPECT_EQ(map->getScreenState(), zv::ScreenLevelLost);
    EXPECT_EQ(map->afterShopAction, 1) << "the shop after the result plays the level again";
    EXPECT_EQ(ResultWindows(), 1u);
    EXPECT_EQ(map->getProgress().getLevelRecord(0, 0, zv::GameModeNormal).stars, 0);
}

// Unit 1 disables towers within 50 px (r 100), unit 2 slows them within 100 px.
const char* kUnits = "id;parent;type;levelid;level;psd;img;fps;strength;cooldown;health;speed;r;cost;dropChance;"
                     "fillColor;air;straight;haste_buff;fire_dmg_only;explodeStr;explodeRadius;debufftower;"
                     "poisonImmun;regen;raiseDead;invisible;invisibleArea;blocktower\r\n"
                     "1;-1;0;0;0;;;12;1;1;100;30;100;5;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1\r\n"
                     "2;-1;0;0;0;;;12;1;1;100;30;100;5;0;0;0;0;0;0;0;0;1;0;0;0;0;0;0\r\n";

// The enemy auras that disable a tower or slow its reload, as the
// battlefield answers them for the towers' update.
class TowerAuraTest : public PZMapBuildTest
{
protected:
    // The units sheet has to be written before the base set-up, which opens the map. The tower is
    // added straight to the combat, so no gold is spent and no spot is hidden.
    void SetUp() override
    {
        mFolder.Write("pz/units_sheet.csv", kUnits);
        PZMapBuildTest::SetUp();
        zv::PZCombat& combat = map->getCombat();
        auto tower = std::make_unique<zv::PZTower>();
        tower->position = tower->anchor = {300.0f, 400.0f};
        tower->setProto(combat, Row(10000));
        // The combat owns the tower from here on; mTower only points to it and is valid while the
        // tower stays in play.
        mTower = &combat.addTower(std::move(tower));
    }
    // Spawns a unit through the map, as the game does, then moves it to the place wanted. The
    // combat owns the result, so the reference ends when the enemies are cleared.
    zv::PZEnemy& Enemy(int unit, float x, float y)
    {
        zv::PZCombat& combat = map->getCombat();
        zv::PZWaveEntry& entry = combat.waves.waves.front()->addEntryInPlay(unit, 0.0f, zv::PZWaveEntry::kAlive);
        zv::PZEnemy* enemy = map->spawnEnemy(entry, 1);
        EXPECT_NE(enemy, nullptr);
        enemy->position = enemy->aim = {x, y};
        return *enemy;
    }
    zv::PZTower* mTower = nullptr;
};

// Both reaches include their edge: with r 100 the blocker still acts at 50 and the slower at 100,
// and one pixel further neither does. Each case asks for both auras, so a unit that answered for
// the wrong one would show up.
TEST_F(TowerAuraTest, AnAuraCoversTheTowersWithinItsReachUnlessStoppedDeadOrSpellBoosted)
{
    const struct
    {
        const char* what;
        int unit;
        float distance;
        bool stopped, dying, spellBoosted;
        bool disabled, debuffed;
    } cases[] = {
        {"blocker at half its r", 1, 50.0f, false, false, false, true, false},
        {"blocker beyond half its r", 1, 51.0f, false, false, false, false, false},
        {"slower at its r", 2, 100.0f, false, false, false, false, true},
        {"slower beyond its r", 2, 101.0f, false, false, false, false, false},
        {"blocker stopped dead", 1, 10.0f, true, false, false, false, false},
        {"slower dying", 2, 10.0f, false, true, false, false, false},
        {"spell-boosted tower", 1, 10.0f, false, false, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The last case's enemy would otherwise still stand near the tower and cover it.
        map->getCombat().waves.enemies.clear();
        zv::PZEnemy& enemy = Enemy(c.unit, 300.0f + c.distance, 400.0f);
        // A reduction as large as the unit's speed stops it completely.
        if (c.stopped)
            enemy.speedReduction = enemy.getProto().speed;
        if (c.dying)
            enemy.state = zv::PZEnemy::Dying;
        // Written in every case, off as well as on, because all cases share one tower.
        mTower->spellBoosted = c.spellBoosted;
        EXPECT_EQ(map->isTowerInDisableAura(*mTower), c.disabled);
        EXPECT_EQ(map->isTowerInDebuffAura(*mTower), c.debuffed);
    }
}

// The flag is worked out anew with each combat update: at 20 px the blocker covers the tower, at
// 300 px it doesn't. Updates of zero seconds are enough for that.
TEST_F(TowerAuraTest, ADisabledTowerShowsItsOverlayUntilTheBlockerLeaves)
{
    zv::PZEnemy& blocker = Enemy(1, 320.0f, 400.0f);
    map->setGameSpeed(0.0f); // the blocker stays where it is
    map->updateCombat(0.0f);
    EXPECT_TRUE(mTower->disabled);
    blocker.position = {600.0f, 400.0f};
    map->updateCombat(0.0f);
    EXPECT_FALSE(mTower->disabled);
}
}
