/*
 * Follows a level's routes from XML text to the samples that enemies walk along. A RouteGraph
 * takes in points and links, RouteSearch finds the path between two points, and buildRoutes
 * samples the links of that path into a RouteTable for each wave's spawn point and track. The
 * table can be written to a stream and read back, but only against a graph, because the stream
 * names links by their index. The free functions that place a walker on a sample list are tested
 * on made-up straight lines, without a graph.
 */
#include "Core/Base/Stream.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Map/RouteBuilder.h"
#include "Game/Map/RouteGraph.h"
#include "Game/Map/RouteSearch.h"
#include "Game/Map/RouteTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <tinyxml2.h>

namespace
{
// A graph read from the `points` and `links` of a small level text.
class RouteGraphFixture : public ::testing::Test
{
protected:
    void load(const char* text)
    {
        // The points are read ahead of the links, which name them by id.
        ASSERT_EQ(mDocument.Parse(text), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* map = mDocument.RootElement();
        mGraph.loadPointList(*map->FirstChildElement("points"), 1.0f);
        mGraph.loadLinkList(*map->FirstChildElement("links"), 1.0f);
    }

    tinyxml2::XMLDocument mDocument;
    zv::RouteGraph mGraph;
};

// A diamond: 1 to 4 through 2 or through 3, both ways 200 px long.
const char* kDiamond = "<map><points>"
                       "<p id='1' x='0' y='0'><q name='spawn' value='1'/></p>"
                       "<p id='3' x='100' y='100'/>"
                       "<p id='2' x='100' y='-100'/>"
                       "<p id='4' x='200' y='0'><q name='goal' value='1'/></p>"
                       "</points><links>"
                       "<l sid='1' eid='3' anchor_x='50' anchor_y='50'/>"
                       "<l sid='1' eid='2' anchor_x='50' anchor_y='-50'/>"
                       "<l sid='2' eid='4' anchor_x='150' anchor_y='-50'/>"
                       "<l sid='3' eid='4' anchor_x='150' anchor_y='50'/>"
                       "<l sid='3' eid='1' anchor_x='50' anchor_y='50'/>"
                       "</links></map>";

TEST_F(RouteGraphFixture, EqualPathsGoThroughThePointThatComesFirstInTheFile)
{
    load(kDiamond);
    // 3 is listed before 2, so it is visited first and keeps the goal.
    EXPECT_EQ(zv::RouteSearch(mGraph).findPath(1, 4), (std::vector<int>{1, 3, 4}));
    // The reverse walks links backwards just as well.
    EXPECT_EQ(zv::RouteSearch(mGraph).findPath(4, 1), (std::vector<int>{4, 3, 1}));
    // Two links between 1 and 3 list 3 once.
    std::vector<int> ids;
    for (const zv::PZPoint* point : mGraph.getNeighbours(*mGraph.points[0]))
        ids.push_back(point->id);
    EXPECT_EQ(ids, (std::vector<int>{3, 2}));
}

TEST_F(RouteGraphFixture, UnknownOrUnreachablePointsGiveNoPath)
{
    // Point 3 exists but no link touches it, and point 9 does not exist at all: both give an empty
    // path rather than an error. The link has no anchor, which does not hinder the search.
    load("<map><points><p id='1'/><p id='2' x='10'/><p id='3' x='20'/></points>"
         "<links><l sid='1' eid='2'/></links></map>");
    EXPECT_TRUE(zv::RouteSearch(mGraph).findPath(1, 3).empty());
    EXPECT_TRUE(zv::RouteSearch(mGraph).findPath(1, 9).empty());
    EXPECT_EQ(zv::RouteSearch(mGraph).findPath(2, 1), (std::vector<int>{2, 1}));
}

TEST_F(RouteGraphFixture, AStraightLinkMeasuresNineTenthsOfItsChord)
{
    load("<map><points><p id='1' x='0' y='0'/><p id='2' x='300' y='400'/></points>"
         "<links><l sid='1' eid='2' anchor_x='150' anchor_y='200'/></links></map>");
    // The chord from (0, 0) to (300, 400) is 500 px, and nine tenths of it are 450. A null link
    // measures 0.
    EXPECT_NEAR(mGraph.getLinkLength(mGraph.links[0].get()), 450.0f, 0.01f);
    EXPECT_EQ(mGraph.getLinkLength(nullptr), 0.0f);
    const math::Point2 normal = mGraph.getLinkNormal(*mGraph.links[0], 0.5f);
    // The link's direction is (0.6, 0.8), and the normal is that direction turned by a quarter,
    // (-y, x).
    EXPECT_NEAR(normal.x, -0.8f, 1e-4f);
    EXPECT_NEAR(normal.y, 0.6f, 1e-4f);
    // 100 px along a straight 500 px link is a fifth of it.
    EXPECT_NEAR(mGraph.getLinkParamAtDistance(*mGraph.links[0], 0.0f, 100.0f, 0.0f), 0.2f, 0.002f);
    // From 0.9 only 50 px are left, so a distance of 1000 stops at the link's end. The fifth above
    // is taken of the full 500 px: the 450 of getLinkLength would give 0.222, outside the
    // tolerance.
    EXPECT_EQ(mGraph.getLinkParamAtDistance(*mGraph.links[0], 0.9f, 1000.0f, 0.0f), 1.0f);
}

// Samples on a horizontal line at y = 5, each 10 px after the last, with the normal (0, 1) stored
// ahead of the point. A count of 21 makes 20 spacings, 200 px in all.
zv::RouteSamples line(int count)
{
    zv::RouteSamples samples;
    for (int i = 0; i < count; ++i)
        samples.push_back({0.0f, 1.0f, 10.0f * i, 5.0f});
    return samples;
}

TEST(RouteTableTest, PositionsOnASampleListAreClampedToItsEnds)
{
    const zv::RouteSamples samples = line(21);
    // A fraction t spans the spacings, not the samples: 0.525 of 20 spacings is 10.5, halfway
    // between x = 100 and x = 110. Fractions outside 0 to 1 stay on the first or last sample.
    const struct
    {
        float t;
        float x;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 100.0f}, {1.0f, 200.0f}, {1.05f, 200.0f}, {-0.5f, 0.0f}, {0.525f, 105.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.t);
        const math::Point2 position = zv::getRoutePosition(samples, c.t);
        EXPECT_NEAR(position.x, c.x, 1e-3f);
        EXPECT_EQ(position.y, 5.0f);
    }
    EXPECT_EQ(zv::getRoutePosition({}, 0.5f), math::Point2{});
}

TEST(RouteTableTest, FractionAheadCountsInSampleSpacingsAndNeverDividesByZero)
{
    const zv::RouteSamples samples = line(21);
    // 20 px are two spacings of 10 px, and two of the 20 spacings are 0.1, so 0.5 becomes 0.6.
    // Walking back 100 px from 0.1 would end at -0.4 and is held at 0.
    EXPECT_NEAR(zv::routeFractionAhead(samples, 0.5f, 20.0f), 0.6f, 1e-5f);
    EXPECT_EQ(zv::routeFractionAhead(samples, 0.1f, -100.0f), 0.0f);
    // Nothing to walk by: the link is done rather than walked forever.
    EXPECT_EQ(zv::routeFractionAhead(line(1), 0.3f, 20.0f), 1.0f);
    EXPECT_EQ(zv::routeFractionAhead({}, 0.3f, 20.0f), 1.0f);
    zv::RouteSamples still = line(3);
    // The first two samples now coincide, so the spacing at the start is zero although the third
    // sample lies 20 px further on.
    still[1] = still[0];
    EXPECT_EQ(zv::routeFractionAhead(still, 0.3f, 20.0f), 1.0f);
}

TEST(RouteTableTest, TracksComeFromTheEntrysY)
{
    // Tracks fall as y grows, by 20 for every 65 px, with track 0 at y = -65. So -70 lies 5 px
    // above that and gives 5 * 20 / 65 = 1.54, which becomes 1.
    EXPECT_EQ(zv::trackForY(-65.0f), 0);
    EXPECT_EQ(zv::trackForY(0.0f), -20);
    EXPECT_EQ(zv::trackForY(-130.0f), 20);
    EXPECT_EQ(zv::trackForY(-70.0f), 1); // truncated toward zero
    // Found by fuzzing: a damaged level's y overflowed the track.
    EXPECT_EQ(zv::trackForY(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(zv::trackForY(-std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(zv::trackForY(std::numeric_limits<float>::quiet_NaN()), 0);
    // Finite values, however large, keep their direction and end at the outermost track, unlike
    // infinities and nan, which fall back to the middle one.
    EXPECT_EQ(zv::trackForY(1e30f), -zv::kMaxTrack);
    EXPECT_EQ(zv::trackForY(-1e30f), zv::kMaxTrack);
}

TEST_F(RouteGraphFixture, TheCacheReadsBackWhatWasWrittenAndATruncatedOneIsDropped)
{
    load(kDiamond);
    zv::RouteTable table;
    zv::buildRoutes(mGraph, table, {{1, 0}, {1, 20}});
    // Both tracks run over the same path 1, 3, 4, so there is one entry for each of its two links,
    // and each entry holds both tracks.
    ASSERT_EQ(table.entries().size(), 2u);

    base::MemoryStream written;
    ASSERT_EQ(table.writeCache(written, mGraph), LWResultEnum::Ok);

    // A fresh stream over the written bytes starts at their beginning, so the written one needs no
    // rewinding.
    base::MemoryStream whole(written.Data(), written.Size());
    zv::RouteTable read;
    ASSERT_TRUE(read.readCache(whole, mGraph));
    ASSERT_EQ(read.entries().size(), 2u);
    for (size_t e = 0; e < 2; ++e)
    {
        // The links are compared as pointers: the reader turns each stored index back into a link
        // of the graph it is given. The graph must therefore outlive the use of these entries.
        EXPECT_EQ(read.entries()[e]->link, table.entries()[e]->link);
        for (int track : {0, 20})
        {
            zv::RouteSamples a, b;
            ASSERT_TRUE(table.getRouteVariants(table.entries()[e]->link, track, a));
            ASSERT_TRUE(read.getRouteVariants(table.entries()[e]->link, track, b));
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i)
            {
                // Compared without a tolerance, as the cache has to return the very same floats.
                EXPECT_EQ(a[i].x, b[i].x);
                EXPECT_EQ(a[i].normalY, b[i].normalY);
            }
        }
    }

    // Every cut of the file, and a byte too many, is refused with an empty table.
    for (unsigned size : {0u, 3u, 4u, 16u, written.Size() / 2, written.Size() - 1})
    {
        SCOPED_TRACE(size);
        base::MemoryStream cut(written.Data(), size);
        // On the first pass the table still holds the two entries of the whole file, so this also
        // shows that a refused read throws away what was there before.
        EXPECT_FALSE(read.readCache(cut, mGraph));
        EXPECT_TRUE(read.entries().empty());
    }
    base::MemoryStream padded(written.Data(), written.Size());
    padded.Seek(0, base::SeekOrigin::End);
    // One byte after the last entry is enough to refuse the file: the contents must end exactly
    // where the counts say.
    padded.Write("x", 1);
    padded.Seek(0, base::SeekOrigin::Begin);
    EXPECT_FALSE(read.readCache(padded, mGraph));
}

TEST_F(RouteGraphFixture, ACacheWithABadCountLinkIndexOrSampleIsDropped)
{
    load(kDiamond);
    // A sample is a cache word, then the normal and the point as floats.
    const int32_t kInf = std::bit_cast<int32_t>(std::numeric_limits<float>::infinity());
    const int32_t kMinusInf = std::bit_cast<int32_t>(-std::numeric_limits<float>::infinity());
    const int32_t kNan = std::bit_cast<int32_t>(std::numeric_limits<float>::quiet_NaN());
    // The words are the entry count, the link index, the pair count, the number of sample lists,
    // one more word, the sample count and then five words for each sample. In the infinite x case,
    // six words lead up to the sample 0, 0, 0, kInf, 0, whose fourth word is x. The diamond has
    // five links, so 5 is the first index out of range.
    const struct
    {
        const char* what;
        std::vector<int32_t> words;
    } cases[] = {
        {"link index past the links", {1, 5, 0, 0}},
        {"negative link index", {1, -1, 0, 0}},
        {"negative entry count", {-1}},
        {"huge sample count", {1, 0, 0, 1, 0, 0x7fffffff}},
        {"negative pair count", {1, 0, -2, 0}},
        {"infinite x", {1, 0, 0, 1, 0, 1, 0, 0, 0, kInf, 0}},
        {"infinite normal", {1, 0, 0, 1, 0, 1, 0, kMinusInf, 0, 0, 0}},
        {"y not a number", {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, kNan}},
        {"normal not a number", {1, 0, 0, 1, 0, 1, 0, 0, kNan, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The stream wants its size in bytes, four to a word.
        base::MemoryStream stream(c.words.data(), static_cast<unsigned>(c.words.size() * 4));
        zv::RouteTable table;
        EXPECT_FALSE(table.readCache(stream, mGraph));
        EXPECT_TRUE(table.entries().empty());
    }
    // The same files with a finite sample, and without one, are read.
    const std::vector<int32_t> finite = {1, 0, 0, 1, 0, 1, 0, 0, 0, std::bit_cast<int32_t>(5.0f), 0};
    // These are the words of the infinite x case with 5.0 in place of the infinity, which shows
    // that the value alone caused the refusal and not the layout.
    base::MemoryStream sampled(finite.data(), static_cast<unsigned>(finite.size() * 4));
    zv::RouteTable read;
    EXPECT_TRUE(read.readCache(sampled, mGraph));
    // An entry without any samples is valid, and 4 is the last link index the diamond allows.
    const std::vector<int32_t> empty = {1, 4, 0, 0};
    base::MemoryStream stream(empty.data(), 16);
    zv::RouteTable table;
    EXPECT_TRUE(table.readCache(stream, mGraph));
    EXPECT_EQ(table.entries()[0]->link, mGraph.links[4].get());
}

TEST_F(RouteGraphFixture, EveryWaveSpawnIsSampledTheLevelsSpawnPointForMinusOne)
{
    load("<map><points>"
         "<p id='7' x='0' y='0'><q name='spawn' value='1'/></p>"
         "<p id='8' x='0' y='300'/>"
         "<p id='9' x='300' y='0'><q name='goal' value='1'/></p>"
         "<p id='10' x='600' y='0'><q name='goal' value='1'/></p>"
         "</points><links>"
         "<l sid='7' eid='9' anchor_x='150' anchor_y='0'/>"
         "<l sid='8' eid='9' anchor_x='150' anchor_y='150'/>"
         "<l sid='9' eid='10' anchor_x='450' anchor_y='0'/>"
         "</links></map>");
    tinyxml2::XMLDocument waves;
    ASSERT_EQ(waves.Parse("<waves><wave spawn='-1'><e y='-65'/><e y='0'/></wave>"
                          "<wave spawn='8'><e y='-65'/></wave></waves>"),
              tinyxml2::XML_SUCCESS);
    // Each e element gives one track together with its wave's spawn, in file order: tracks 0 and
    // -20 for spawn -1, then track 0 for spawn 8.
    const std::vector<zv::WaveTrack> tracks = zv::readWaveTracks(*waves.RootElement());
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[1].track, -20);

    zv::RouteTable table;
    zv::buildRoutes(mGraph, table, tracks);
    zv::RouteSamples samples;
    // -1 is point 7; point 8 has no spawn flag but a wave names it.
    ASSERT_TRUE(table.getRouteVariants(mGraph.links[0].get(), 0, samples));
    // A twentieth of the curve apart, from its start up to its end.
    EXPECT_EQ(samples.size(), 20u);
    EXPECT_NEAR(samples.front().x, 0.0f, 0.01f);
    EXPECT_NEAR(samples[1].x, 15.0f, 0.1f);
    // Nineteen steps of 15 px reach about 285, so the last sample may lie short of the link's end
    // but must not pass it.
    EXPECT_LE(samples.back().x, 300.0f);
    EXPECT_TRUE(table.getRouteVariants(mGraph.links[0].get(), -20, samples));
    EXPECT_TRUE(table.getRouteVariants(mGraph.links[1].get(), 0, samples));
    // The routes end at the first goal, the one spawned walkers head for.
    EXPECT_FALSE(table.getRouteVariants(mGraph.links[2].get(), 0, samples));
    EXPECT_EQ(zv::resolveSpawnPoint(mGraph, -1)->id, 7);
    // Points 9 and 10 both carry the goal flag, and the one listed first wins.
    EXPECT_EQ(mGraph.findGoalPoint()->id, 9);
}
}
