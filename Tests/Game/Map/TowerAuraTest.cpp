// The enemy auras that disable a tower or slow its reload, as the
// battlefield answers them for the towers' update.

#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Combat/PZWaveManager.h"
#include "Tests/Game/Map/MapFixture.h"

namespace
{
using zv::test::MapTest;

// One straight road along y = 300 and one building spot 100 px below it. The single wave matters
// too: Enemy() adds its entries to the first wave of the list.
const char* kLevel = "<map><budget>500</budget>"
                     "<points><p id='1' x='0' y='300'><q name='spawn' value='1'/></p>"
                     "<p id='2' x='1000' y='300'><q name='goal' value='1'/></p></points>"
                     "<links><l sid='1' eid='2' anchor_x='500' anchor_y='300'/></links>"
                     "<spots><spot x='300' y='400'/></spots>"
                     "<waves><wave timeout='1000' spawn='-1'><e id='1' y='0'/></wave></waves></map>";
// The values follow the header's column order, so a column added in the middle must be added to
// the row as well. The id 10000 is the one that SetUp looks up and that the unlocks sheet names.
const char* kTowers = "id;parent;type;levelid;level;require;psd;img;fps;strength;cooldown;r;speed;health;cost;"
                      "tierCost;tierUpdates;tierK;ammoid;addons;special\r\n"
                      "10000;-1;1;0;0;0;;;12;14;1;240;0;0;50;30;0;0;0;splash;artillery\r\n";
// Unit 1 disables towers within 50 px (r 100), unit 2 slows them within 100 px.
const char* kUnits = "id;parent;type;levelid;level;psd;img;fps;strength;cooldown;health;speed;r;cost;dropChance;"
                     "fillColor;air;straight;haste_buff;fire_dmg_only;explodeStr;explodeRadius;debufftower;"
                     "poisonImmun;regen;raiseDead;invisible;invisibleArea;blocktower\r\n"
                     "1;-1;0;0;0;;;12;1;1;100;30;100;5;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1\r\n"
                     "2;-1;0;0;0;;;12;1;1;100;30;100;5;0;0;0;0;0;0;0;0;1;0;0;0;0;0;0\r\n";

class TowerAuraTest : public MapTest
{
protected:
    // The order counts: the sheets and the level must be in the folder before Open() and Play()
    // read them, and the combat world and the prototype store are asked for once the level is
    // loaded.
    void SetUp() override
    {
        mFolder.Write("pz/setup_sheet.csv", "0;5;5;0;1\r\n");
        mFolder.Write("pz/towers_sheet.csv", kTowers);
        mFolder.Write("pz/units_sheet.csv", kUnits);
        mFolder.Write("pz/unlocks.csv", "0;0;10000\r\n");
        mFolder.Write("pz/levels_normal/level_01_01.xml", kLevel);
        Open();
        ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
        zv::PZCombat& combat = map->getCombat();
        auto tower = std::make_unique<zv::PZTower>();
        // The tower stands at the level's building spot. It is put straight into the combat world,
        // without the build menu or a purchase.
        tower->position = tower->anchor = {300.0f, 400.0f};
        tower->setProto(combat, *map->getProtoStore()->findById(10000));
        // The combat world takes ownership, which leaves the local pointer empty, so the address
        // comes from the reference that addTower returns. mTower does not own the tower.
        mTower = &combat.addTower(std::move(tower));
    }
    // Puts one living enemy of the given unit at an exact place: it adds a new entry to the first
    // wave, spawns the enemy from it and then overrides the position that spawning gave it.
    zv::PZEnemy& Enemy(int unit, float x, float y)
    {
        zv::PZCombat& combat = map->getCombat();
        zv::PZWaveEntry& entry = combat.waves.waves.front()->addEntryInPlay(unit, 0.0f, zv::PZWaveEntry::kAlive);
        zv::PZEnemy* enemy = map->spawnEnemy(entry, 1);
        // EXPECT rather than ASSERT, because an ASSERT needs a function that returns void and this
        // one returns a reference.
        EXPECT_NE(enemy, nullptr);
        enemy->position = enemy->aim = {x, y};
        return *enemy;
    }
    zv::PZTower* mTower = nullptr;
};

TEST_F(TowerAuraTest, AnAuraCoversTheTowersWithinItsReachUnlessStoppedDeadOrSpellBoosted)
{
    // The tower is at x = 300 and the enemy is moved along x alone, so the distance in a row is
    // the exact gap. Unit 1 has r 100 and reaches half of it: at x = 350 the gap of 50 still
    // counts, at 351 it does not. Unit 2 reaches its full r, with 100 inside and 101 outside.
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
        // Without this the enemies of earlier rows would still stand near the tower and their
        // auras would answer for the new one.
        map->getCombat().waves.enemies.clear();
        zv::PZEnemy& enemy = Enemy(c.unit, 300.0f + c.distance, 400.0f);
        // Stopped dead means that the reduction equals the unit's whole speed, here 30 of 30.
        if (c.stopped)
            enemy.speedReduction = enemy.getProto().speed;
        if (c.dying)
            enemy.state = zv::PZEnemy::Dying;
        // Written for every row, false included, because the rows share one tower.
        mTower->spellBoosted = c.spellBoosted;
        EXPECT_EQ(map->isTowerInDisableAura(*mTower), c.disabled);
        EXPECT_EQ(map->isTowerInDebuffAura(*mTower), c.debuffed);
    }
}

TEST_F(TowerAuraTest, ADisabledTowerShowsItsOverlayUntilTheBlockerLeaves)
{
    zv::PZEnemy& blocker = Enemy(1, 320.0f, 400.0f);
    map->setGameSpeed(0.0f); // the blocker stays where it is
    // The disabled flag is set by the combat update, not by moving an enemy, so an update has to
    // run after each change of position before the flag is read.
    map->updateCombat(0.0f);
    EXPECT_TRUE(mTower->disabled);
    // 300 px from the tower, well past the 50 px reach.
    blocker.position = {600.0f, 400.0f};
    map->updateCombat(0.0f);
    EXPECT_FALSE(mTower->disabled);
}
}
