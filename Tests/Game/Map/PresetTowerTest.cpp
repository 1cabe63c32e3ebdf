// A level file's preset tower ("tower_id" of a spot) stands from the start
// and leaves the gold as it was, also when a bought upgrade changes the
// tower's price.

#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Progress/PlayerProgress.h"
#include "Tests/Game/Map/MapFixture.h"

#include <fstream>
#include <sstream>

namespace
{
const char* kLevel = "<map>"
                     "<li>/pz/data/levels/test/layers.xml</li>"
                     "<budget>100</budget>"
                     "<points>"
                     "<p id='1' x='0' y='300'><q name='spawn' value='1'/></p>"
                     "<p id='2' x='1000' y='300'><q name='goal' value='1'/></p>"
                     "</points><links><l sid='1' eid='2' anchor_x='500' anchor_y='300'/></links>"
                     "<spots><spot x='300' y='400'><p name='tower_id' value='10000'/></spot></spots>"
                     "<waves/>"
                     "</map>";

// The shipped tower sheet's header and its first row (cost 70).
std::string shippedTowerRows()
{
    std::ifstream sheet(LW_SOURCE_DIR "/Content/pz/towers_sheet.csv");
    std::string header, row;
    std::getline(sheet, header);
    std::getline(sheet, row);
    return header + "\n" + row + "\n";
}

// The same with the row's cost field replaced.
std::string shippedTowerRowsCosting(const std::string& cost)
{
    std::string rows = shippedTowerRows();
    const size_t headEnd = rows.find('\n');
    // The cost is the 15th field in both lines.
    const auto fieldStart = [&](size_t from) {
        for (int field = 0; field < 14; ++field)
            from = rows.find(';', from) + 1;
        return from;
    };
    const size_t start = fieldStart(headEnd + 1);
    return rows.replace(start, rows.find(';', start) - start, cost);
}

class PresetTowerTest : public zv::test::MapTest
{
protected:
    void SetUp() override
    {
        mFolder.Write("pz/setup_sheet.csv", "0;5;5;0;1\r\n");
        mFolder.Write("pz/levels_normal/level_01_01.xml", kLevel);
        mFolder.Write("pz/towers_sheet.csv", shippedTowerRows());
        mFolder.Write("pz/upgrades.xml",
                      "<upgrades><upgrade id='7' section='0' icon='artillery'><unlock episode='0' level='0'/>"
                      "<targets><target id='10000'/><target id='-1'/></targets><steps>"
                      "<step cost_g='0' cost_r='1'><attributes><param name='cost' value='-20'/></attributes></step>"
                      "</steps></upgrade></upgrades>");
        Open();
        // A loaded profile store, so that the bought step is kept.
        map.reset();
        file::Profiles::Instance()->Load();
        map = std::make_unique<zv::PZMap>();
    }
};

TEST_F(PresetTowerTest, ThePresetTowerStandsAtNoCostWithOrWithoutACheaperPrice)
{
    for (int owned : {-1, 0})
    {
        SCOPED_TRACE(owned);
        map->getProgress().setUpgradeLevel(7, owned);
        ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
        ASSERT_EQ(map->getCombat().towers.size(), 1u);
        const zv::PZTower& tower = *map->getCombat().towers[0];
        EXPECT_EQ(tower.getType().id, 10000);
        EXPECT_EQ(tower.position, (math::Point2{300.0f, 400.0f}));
        EXPECT_EQ(map->getWallet().gold, 100);
        // The bought step does make the tower cheaper.
        const auto priced = map->getUpgradeCatalogue().createUpgradedProto(*map->getProtoStore(), 10000);
        ASSERT_NE(priced, nullptr);
        EXPECT_EQ(priced->cost, owned == 0 ? 56.0f : 70.0f);
    }
}

// A damaged sheet's price beyond an int, infinite or not a number still
// leaves the gold as it was.
TEST_F(PresetTowerTest, ADamagedPriceLeavesTheGoldAsItWas)
{
    for (const char* cost : {"3e9", "1e300", "-3e9", "inf", "nan"})
    {
        SCOPED_TRACE(cost);
        mFolder.Write("pz/towers_sheet.csv", shippedTowerRowsCosting(cost));
        map = std::make_unique<zv::PZMap>(); // the sheets are read at its start
        ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
        ASSERT_EQ(map->getCombat().towers.size(), 1u);
        EXPECT_EQ(map->getWallet().gold, 100);
    }
}
}
