/*
 * Drives one map object through whole level loads and checks what each load leaves behind. The
 * fixture writes small level files into a test folder, Play loads one of them, and the tests then
 * read the route graph, route table, spots, wallet and progress off the same map. Level files are
 * picked up at Play, so a test can write or replace one after the fixture has opened the map. The
 * tests cover good, broken and damaged files, the route cache, and how game speed and gems reach
 * the map and its wallet.
 */
#include "Core/Base/Stream.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZSpot.h"
#include "Game/Map/RouteTable.h"
#include "Game/Progress/PlayerProgress.h"
#include "Tests/Game/Map/MapFixture.h"

#include <tinyxml2.h>

#include <optional>

namespace
{
using zv::test::MapTest;

// Three points in a row joined by two links, with the spawn at one end and the goal at the other.
// The first spot has two multipliers other than 1, which is what gives it two boost icons; its
// damage_mult of 1 adds none. The second spot names a tower that does not exist.
const char* kLevel = "<map>"
                     "<li>c:/art/pz/data/levels/test/layers.xml</li>"
                     "<budget>100</budget>"
                     "<points>"
                     "<p id='1' x='0' y='300'><q name='spawn' value='1'/></p>"
                     "<p id='2' x='500' y='300'/>"
                     "<p id='3' x='1000' y='300'><q name='goal' value='1'/></p>"
                     "</points><links>"
                     "<l sid='1' eid='2' anchor_x='250' anchor_y='200'/>"
                     "<l sid='2' eid='3' anchor_x='750' anchor_y='400'/>"
                     "</links><spots>"
                     "<spot x='896' y='563'><p name='radius_mult' value='1.2'/><p name='income_mult' value='2'/>"
                     "<p name='damage_mult' value='1'/></spot>"
                     "<spot x='300' y='400'><p name='tower_id' value='99999'/><p name='radius_mult' value='1'/>"
                     "<p name='damage_mult' value='1'/><p name='income_mult' value='1'/></spot>"
                     "</spots>"
                     "<waves><wave spawn='-1'><e id='1' y='-65'/><e id='1' y='0'/></wave></waves>"
                     "</map>";

class PZMapLevelTest : public MapTest
{
protected:
    void SetUp() override
    {
        // Play counts episodes and levels from 0 while the file names count from 1, so episode 0,
        // level 0 reads level_01_01.xml. Each mode has its own folder, hence the two copies.
        mFolder.Write("pz/setup_sheet.csv", "0;5;5;0;1\r\n1;5;5;10;0\r\n");
        mFolder.Write("pz/levels_normal/level_01_01.xml", kLevel);
        mFolder.Write("pz/levels_hardcore/level_01_01.xml", kLevel);
        Open();
    }
};

TEST_F(PZMapLevelTest, ALevelLoadsItsGraphSpotsGoldAndRoutes)
{
    ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
    EXPECT_EQ(map->getLevelPath(), L"pz/levels_normal/level_01_01.xml");
    EXPECT_EQ(map->getGameSpeed(), 1.0f);
    EXPECT_EQ(map->getLives(), 25.0f);
    EXPECT_EQ(map->getLevelBudget(), 100);
    EXPECT_EQ(map->getWallet().gold, 100);
    EXPECT_EQ(map->getWallet().displayedGold, 100);
    EXPECT_EQ(map->getRouteGraph().points.size(), 3u);
    EXPECT_EQ(map->getEpisodeTable().at(1).hardcoreLevels, 5);

    // The -1 wave walks from point 1 on tracks 0 and -20 over both links.
    zv::RouteSamples samples;
    for (const auto& link : map->getRouteGraph().links)
        for (int track : {0, -20})
            EXPECT_TRUE(map->getRouteTable().getRouteVariants(link.get(), track, samples));

    // The first spot's two boost icons sit 16.5 px either side of its centre.
    const zv::PZSpot& spot = *map->getSpots().spots[0];
    // Asserted rather than expected, because the icons are indexed below.
    ASSERT_EQ(spot.boostIcons.size(), 2u);
    const math::RectF& box = map->getScenery()->spotFrames()[0]->mRect;
    const float centre = box.x + box.width * 0.5f;
    // Positions are cut to whole pixels after the offset is applied: a centre of 896 gives 879.5
    // and 912.5, stored as 879 and 912.
    EXPECT_EQ(spot.boostIcons[0]->mRect.x, static_cast<float>(static_cast<int>(centre - 16.5f)));
    EXPECT_EQ(spot.boostIcons[1]->mRect.x, static_cast<float>(static_cast<int>(centre + 16.5f)));
    // The second spot keeps its frame although its tower was skipped, so frame and spot indices
    // stay in step.
    EXPECT_EQ(map->getScenery()->spotFrames()[1]->mName, L"#1");
    EXPECT_EQ(::test::LogCapture::Count(L"pz/levels_normal/level_01_01.xml: spot 1 names tower 99999, which the "
                                        L"sheets do not hold; skipped.\n"),
              1u);

    ASSERT_EQ(Play(zv::GameModeHardcore, 0, 0), LWResultEnum::Ok);
    EXPECT_EQ(map->getLevelPath(), L"pz/levels_hardcore/level_01_01.xml");
    EXPECT_EQ(map->getLives(), 1.0f);
    EXPECT_EQ(map->getWallet().gold, 100); // the level's counters start again
}

TEST_F(PZMapLevelTest, AMissingOrBrokenLevelFileIsALoadErrorAndNeverWon)
{
    // Three ways to fail: level 1 has an unclosed root, level 2 has the wrong root element, and
    // level 3 has no file at all.
    mFolder.Write("pz/levels_normal/level_01_02.xml", "<map><budget>5</budget>");
    mFolder.Write("pz/levels_normal/level_01_03.xml", "<level><budget>5</budget></level>");
    for (int level : {1, 2, 3})
    {
        SCOPED_TRACE(level);
        // A good level goes first so that the map holds points, spots and a document; the failed
        // load has to clear them, not merely leave them unset.
        EXPECT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
        EXPECT_EQ(Play(zv::GameModeNormal, 0, level), LWResultEnum::Error);
        EXPECT_EQ(map->getScreenState(), zv::ScreenLevelSelect);
        EXPECT_EQ(map->getGameSpeed(), 0.0f);
        EXPECT_TRUE(map->getRouteGraph().points.empty());
        EXPECT_TRUE(map->getSpots().spots.empty());
        EXPECT_EQ(map->getLevelDocument(), nullptr);
        // Two seconds of frames after the failure: with no waves or enemies present, the map must
        // still not start the battle or record a win.
        for (int frame = 0; frame < 120; ++frame)
            map->update(1.0f / 60.0f);
        EXPECT_EQ(map->getScreenState(), zv::ScreenLevelSelect);
        EXPECT_EQ(map->getBattlefieldTime(), 0.0f);
        EXPECT_EQ(map->getProgress().getLevelRecord(0, level, zv::GameModeNormal).stars, 0);
    }
}

TEST_F(PZMapLevelTest, MissingLevelElementsReadAsEmpty)
{
    // Unlike a wrong root, a valid root with nothing but a budget is enough to load; each absent
    // element is logged once.
    mFolder.Write("pz/levels_normal/level_01_02.xml", "<map><budget>40</budget></map>");
    ASSERT_EQ(Play(zv::GameModeNormal, 0, 1), LWResultEnum::Ok);
    EXPECT_EQ(map->getWallet().gold, 40);
    EXPECT_TRUE(map->getRouteGraph().points.empty());
    EXPECT_TRUE(map->getScenery()->drawnFrames().empty());
    for (const char* name : {"li", "points", "links", "spots", "waves"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(::test::LogCapture::Count(L"pz/levels_normal/level_01_02.xml: the level has no <" +
                                            win32::Utf8ToWide(name) + L">; read as empty.\n"),
                  1u);
    }
}

// Damaged level files found by fuzzing: each loads, and a minute of play
// at double speed over it ends or goes on without a fault.
TEST_F(PZMapLevelTest, DamagedLevelsLoadAndPlay)
{
    // The value 1e30 fits a float but not an int, while the long y exceeds even a float's maximum
    // of about 3.4e38. Only the first case has a link, so the others leave the track empty and
    // links[0] is never read for them.
    const struct
    {
        const char* what;
        const char* level;
        std::optional<int> track; // sampled on the first link
    } cases[] = {
        // It walks the centre line.
        {"an entry's y beyond a float",
         "<map><points><p id='1' x='0' y='300'><q name='spawn' value='1'/></p>"
         "<p id='2' x='500' y='300'><q name='goal' value='1'/></p></points>"
         "<links><l sid='1' eid='2' anchor_x='250' anchor_y='200'/></links>"
         "<waves><wave spawn='-1'><e id='1' y='-7888888888888888888888888888888888888888888888'/></wave></waves>"
         "</map>",
         0},
        {"a spot beyond an int", "<map><spots><spot x='1e30' y='-1e30'/></spots></map>", {}},
        {"a spot's costs, type and tower beyond an int",
         "<map><spots><spot x='10' y='10'><p name='cost_gold' value='1e30'/><p name='cost_real' value='1e30'/>"
         "<p name='type' value='1e30'/><p name='tower_id' value='1e30'/></spot></spots></map>",
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mFolder.Write("pz/levels_normal/level_01_02.xml", c.level);
        ASSERT_EQ(Play(zv::GameModeNormal, 0, 1), LWResultEnum::Ok);
        zv::RouteSamples samples;
        if (c.track)
            EXPECT_TRUE(map->getRouteTable().getRouteVariants(map->getRouteGraph().links[0].get(), *c.track, samples));
        map->setGameSpeed(2.0f);
        // At most 240 steps of 0.25 s, which is 60 s of real time and 120 s of battle time at
        // speed 2. The loop stops early once the screen is no longer the playing one.
        for (int frame = 0; frame < 240 && map->getScreenState() == zv::ScreenPlaying; ++frame)
            map->update(0.25f);
    }
}

TEST_F(PZMapLevelTest, ARouteCacheIsUsedWholeOrNotAtAll)
{
    ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
    // One entry for the first link with one made-up track.
    zv::RouteTable cached;
    // The level's wave uses tracks 0 and -20, so finding track 7 after a load proves that the
    // routes came from the cache file and were not computed.
    cached.storeRouteVariants(map->getRouteGraph().links[0].get(), 7, {{0, 1, 5, 6}});
    base::MemoryStream bytes;
    ASSERT_EQ(cached.writeCache(bytes, map->getRouteGraph()), LWResultEnum::Ok);
    // The length is passed explicitly because the cache is binary and may contain zero bytes.
    const std::string file(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
    mFolder.Write("pz/levels_normal/level_01_01.cache", file);

    ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
    // One entry for a level of two links: an accepted cache is not topped up with computed routes,
    // so track 0 is missing too.
    ASSERT_EQ(map->getRouteTable().entries().size(), 1u);
    zv::RouteSamples samples;
    EXPECT_TRUE(map->getRouteTable().getRouteVariants(map->getRouteGraph().links[0].get(), 7, samples));
    EXPECT_FALSE(map->getRouteTable().getRouteVariants(map->getRouteGraph().links[0].get(), 0, samples));

    // Cutting three bytes off the end makes the cache unusable as a whole. The routes are computed
    // again, giving one entry for each of the two links.
    mFolder.Write("pz/levels_normal/level_01_01.cache", file.substr(0, file.size() - 3));
    ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
    EXPECT_EQ(map->getRouteTable().entries().size(), 2u);
    EXPECT_TRUE(map->getRouteTable().getRouteVariants(map->getRouteGraph().links[1].get(), -20, samples));
}

TEST_F(PZMapLevelTest, SpeedScalesTheBattleButNotTheWallet)
{
    ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
    map->getWallet().addMoney(40);
    map->setGameSpeed(0.0f);
    // With the speed at 0 the battle clock stands still, yet the displayed gold climbs from 100 to
    // 104 and the last step reports the unscaled 0.5 s.
    map->update(0.5f);
    EXPECT_EQ(map->getBattlefieldTime(), 0.0f);
    EXPECT_EQ(map->getWallet().displayedGold, 104);
    EXPECT_EQ(map->getLastStep(), 0.5f);
    map->setGameSpeed(2.0f);
    map->update(0.5f);
    // 0.5 s at speed 2 adds 1.0, and the paused update before it added nothing.
    EXPECT_EQ(map->getBattlefieldTime(), 1.0f);
}

TEST_F(PZMapLevelTest, GemsOfANewProfileReplaceTheWallets)
{
    // Setting replaces the amount, so 5 then 3 leaves 3, not 8. Adding 2 afterwards shows up in
    // the profile's progress as 5. No level needs to be loaded for this.
    map->setWalletGems(5);
    map->setWalletGems(3);
    EXPECT_EQ(map->getWallet().gems, 3);
    map->getWallet().addGems(2);
    EXPECT_EQ(map->getProgress().getGems(), 5);
}
}
