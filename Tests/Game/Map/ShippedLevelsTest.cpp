// Every level the setup sheet lists, in both modes, from the build's data
// root: it loads, its waves walk from named spawn points along links drawn
// in walking direction to its one goal, and a simulated minute of play at
// every speed runs clean.

#include "Core/File/FileManager.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZSpot.h"
#include "Game/Map/RouteBuilder.h"
#include "Game/Map/RouteSearch.h"
#include "Game/Map/RouteTable.h"
#include "Tests/Game/Map/MapFixture.h"

#include <tinyxml2.h>

#include <algorithm>

namespace
{
// Works on the real levels of the build, where the fixtures with small hand-made maps write their
// own folder, so a change to the level files alone can make these tests fail.
class ShippedLevelsTest : public zv::test::MapTest
{
protected:
    void SetUp() override { Open(LW_BINARY_DIR "/data"); }
};

TEST_F(ShippedLevelsTest, EveryLevelLoadsAndEveryWaveHasARouteToTheOneGoal)
{
    const zv::EpisodeTable episodes = map->getEpisodeTable();
    // An ASSERT, because the minute of play below loads episode 1 and so needs a second episode.
    ASSERT_GE(episodes.size(), 2u);
    int levels = 0;
    for (const auto& [episode, setup] : episodes)
        for (zv::GameMode mode : {zv::GameModeNormal, zv::GameModeHardcore})
        {
            const int count = zv::isHardcore(mode) ? setup.hardcoreLevels : setup.normalLevels;
            // Levels count from 0, so at least five of them also means that level 4, which the
            // minute of play loads, exists. Two episodes in two modes with five levels each give
            // the 20 expected at the end.
            EXPECT_GE(count, 5);
            for (int level = 0; level < count; ++level, ++levels)
            {
                SCOPED_TRACE(zv::levelPath(mode, episode, level));
                // The checks below read the map that this call has just loaded, so a level that
                // fails to load ends the test instead of letting the previous level be checked
                // again.
                ASSERT_EQ(Play(mode, episode, level), LWResultEnum::Ok);
                const zv::RouteGraph& graph = map->getRouteGraph();
                // Counted by hand, because findGoalPoint hands back a single point and would not
                // show a second goal.
                int goals = 0;
                for (const auto& point : graph.points)
                    goals += point->isGoal() ? 1 : 0;
                EXPECT_EQ(goals, 1);
                EXPECT_GT(map->getLevelBudget(), 0);
                const auto& frames = map->getScenery()->drawnFrames();
                EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                                        [](const zv::PZFrameEntry* frame) { return frame->mName == L"ground"; }))
                    << "no level picture";

                for (const auto& spot : map->getSpots().spots)
                    for (const wchar_t* name : {L"radius_mult", L"damage_mult", L"income_mult"})
                        EXPECT_GT(spot->params.getFloat(name), 0.0f) << spot->x << "," << spot->y;

                const tinyxml2::XMLElement* waves = map->getLevelDocument()->RootElement()->FirstChildElement("waves");
                ASSERT_NE(waves, nullptr);
                const std::vector<zv::WaveTrack> tracks = zv::readWaveTracks(*waves);
                ASSERT_FALSE(tracks.empty());
                for (const zv::WaveTrack& wave : tracks)
                {
                    // A wave's spawnId is resolved to a point first, and the search starts from
                    // that point's own id rather than from the number in the wave.
                    const zv::PZPoint* spawn = zv::resolveSpawnPoint(graph, wave.spawnId);
                    ASSERT_NE(spawn, nullptr) << wave.spawnId;
                    EXPECT_TRUE(spawn->isSpawn()) << wave.spawnId;
                    const std::vector<int> path = zv::RouteSearch(graph).findPath(spawn->id, graph.findGoalPoint()->id);
                    ASSERT_GE(path.size(), 2u) << "spawn " << spawn->id;
                    const std::vector<const zv::PZLink*> chain = zv::linkChain(graph, path);
                    // A path of n points has n - 1 links: the path 1, 4, 7 must give the links 1-4
                    // and 4-7. A shorter chain would mean that two neighbours on the path have no
                    // link.
                    ASSERT_EQ(chain.size(), path.size() - 1);
                    for (size_t i = 0; i < chain.size(); ++i)
                    {
                        // The chain and the path run in step, so link i must start at point i. A
                        // link whose startId is the far end would join the same two points but
                        // point against the walk.
                        EXPECT_EQ(chain[i]->startId, path[i]) << "link drawn against the walk";
                        // A fresh list for each link, so the count below is that of one link on
                        // this wave's track.
                        zv::RouteSamples samples;
                        EXPECT_TRUE(map->getRouteTable().getRouteVariants(chain[i], wave.track, samples));
                        EXPECT_GE(samples.size(), 20u);
                    }
                }
            }
        }
    EXPECT_GE(levels, 20);
}

TEST_F(ShippedLevelsTest, TheFirstLevelHasTheTutorialsBuildSpot)
{
    ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
    bool found = false;
    for (const auto& spot : map->getSpots().spots)
        found = found || (spot->x == 896.0f && spot->y == 563.0f);
    EXPECT_TRUE(found);
}

TEST_F(ShippedLevelsTest, AMinuteOfPlayRunsAtEverySpeed)
{
    // Speed 0 is the paused game: the same 3600 updates must leave the battlefield clock where it
    // was, while speeds 1 and 2 move it by 60 and 120 seconds.
    for (float speed : {0.0f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(speed);
        ASSERT_EQ(Play(zv::GameModeNormal, 1, 4), LWResultEnum::Ok);
        map->setGameSpeed(speed);
        // Read after loading, so that the check measures the time gained and does not depend on
        // the clock starting at zero.
        const float start = map->getBattlefieldTime();
        for (int frame = 0; frame < 60 * 60; ++frame)
            map->update(1.0f / 60.0f);
        EXPECT_EQ(map->getScreenState(), zv::ScreenPlaying);
        // The tolerance takes up the rounding that adding 1/60 as a float thousands of times
        // brings.
        EXPECT_NEAR(map->getBattlefieldTime() - start, 60.0f * speed, 0.05f);
    }
}
}
