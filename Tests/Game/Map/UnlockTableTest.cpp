/*
 * Reads unlock lines from text and asks which ids a level has, then asks an episode table which
 * episodes are open and how many levels they hold. An unlock table keeps two lists for a level
 * that has a line: the ids of that line, and all ids gathered up to it. The two halves share no
 * state, and almost everything is built in memory; one test names a file that does not exist.
 */
#include "Game/Map/EpisodeQueries.h"
#include "Game/Map/UnlockTable.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <vector>

namespace
{
using Ids = std::vector<int>;
}

// A line holds the episode, the level and the ids, separated by semicolons. The ids gather while
// the lines are read from top to bottom, but an answer exists just for a level that has a line of
// its own.
TEST(UnlockTableTest, LinesUnlockFromTheirLevelOn)
{
    struct Case
    {
        const char* label;
        const char* text;
        int episode;
        int level;
        Ids cumulative;
        Ids row;
    };
    // Some rows need a second look. Blanks are dropped before the numbers are read, so "3 4" is
    // the one id 34. In "0;4;1" followed by "1", the second line changes the episode to 1 and
    // keeps level 4; it brings no ids, yet id 1 carries over from episode 0. With two lines for
    // level 1, the row keeps 3 alone while the gathered list still holds the 2.
    const Case cases[] = {
        {"a later level holds every earlier id", "0;0;1,2\n0;1;3\n", 0, 1, {1, 2, 3}, {3}},
        {"the first level holds its own", "0;0;1,2\n0;1;3\n", 0, 0, {1, 2}, {1, 2}},
        {"a level without a line has nothing", "0;0;1,2\n0;2;3\n", 0, 1, {}, {}},
        {"an episode without lines has nothing", "0;0;1\n", 1, 0, {}, {}},
        {"blanks anywhere, empty items and lines are skipped", " 0 ; 0 ; 1 , , 2 ,\n\n 0; 1 ;3 4\n", 0, 1,
         {1, 2, 34}, {34}},
        {"CR LF lines; an id list of only the carriage return is empty", "0;0;5\r\n0;1;\r\n", 0, 1, {5}, {}},
        {"a line without its level keeps the previous one", "0;4;1\n1\n", 1, 4, {1}, {}},
        {"a later line of the same level replaces both lists", "0;0;1\n0;1;2\n0;1;3\n", 0, 1, {1, 2, 3}, {3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const zv::UnlockTable table = zv::UnlockTable::fromText(c.text);
        // A span is a view and holds no ids itself, so the table has to outlive it.
        const std::span<const int> cumulative = table.getCumulativeUnlocks(c.episode, c.level);
        EXPECT_EQ(Ids(cumulative.begin(), cumulative.end()), c.cumulative);
        EXPECT_EQ(table.getRowUnlocks(c.episode, c.level), c.row);
        for (int id : c.cumulative)
            EXPECT_TRUE(table.isUnlockedAt(c.episode, c.level, id)) << id;
    }

    // The id -1 is a wildcard: level (1, 0) then has any id asked for, even one that no line
    // names.
    const zv::UnlockTable table = zv::UnlockTable::fromText("0;0;1,2\n0;1;3\n1;0;-1\n");
    EXPECT_FALSE(table.isUnlockedAt(0, 0, 3));
    EXPECT_FALSE(table.isUnlockedAt(0, 1, 4));
    EXPECT_FALSE(table.isUnlockedAt(0, 2, 1)); // no line for (0, 2)
    for (int id : {1, 3, 4, 123456})
        EXPECT_TRUE(table.isUnlockedAt(1, 0, id)) << "wildcard row, id " << id;
}

TEST(UnlockTableTest, LevelStartNoticeTakesTheRowOrTheHardcoreIds)
{
    const zv::UnlockTable table = zv::UnlockTable::fromText("0;0;1,2\n0;1;3\n");
    // Starts with an unrelated id to show that the normal and easy modes replace the list, with an
    // empty one where the level has no line.
    Ids list{9};
    table.getLevelUnlocks(0, 1, zv::GameModeNormal, list);
    EXPECT_EQ(list, Ids{3});
    table.getLevelUnlocks(0, 2, zv::GameModeEasy, list);
    EXPECT_EQ(list, Ids{});

    // Hardcore does not use the table's lines: its first level gives three fixed ids, though the
    // line for (0, 0) says 1 and 2.
    Ids hardcore;
    table.getLevelUnlocks(0, 0, zv::GameModeHardcore, hardcore);
    EXPECT_EQ(hardcore, (Ids{36, 37, 38}));
    // On another hardcore level the list is left as it was, so a caller that reuses a list must
    // clear it first.
    Ids untouched{5};
    table.getLevelUnlocks(0, 1, zv::GameModeHardcore, untouched);
    EXPECT_EQ(untouched, Ids{5});
}

TEST(UnlockTableTest, MissingFileUnlocksNothing)
{
    // Empties the log, so that the message found below comes from this table.
    test::LogCapture::Clear();
    const zv::UnlockTable table(L"no/such/unlocks.csv");
    EXPECT_FALSE(table.isUnlockedAt(0, 0, 10000));
    EXPECT_TRUE(test::LogCapture::Contains(L"no/such/unlocks.csv holds no unlocks: nothing is unlocked."));
}

TEST(EpisodeQueriesTest, EpisodesOpenByStarsOrFlag)
{
    zv::EpisodeTable episodes;
    auto set = [&episodes](int episode, int normal, int hardcore, int stars, bool flag) {
        episodes[episode] = {episode, normal, hardcore, stars, flag};
    };
    set(0, 5, 3, 0, false);
    set(1, 5, 5, 30, false);
    set(2, 0, 4, 0, true); // no normal levels
    set(3, 4, 0, 99, true);
    set(5, 7, 7, 0, false); // after a gap

    struct Case
    {
        int episode;
        int stars;
        bool open;
    };
    // The star limit is inclusive: 30 opens episode 1 and 29 does not. The flag opens episode 3
    // with no stars although it asks for 99, but it cannot open episode 2, which has no normal
    // levels. Episode 4 is not in the table and stays closed.
    const Case cases[] = {{0, 0, true},  {1, 29, false}, {1, 30, true}, {1, 31, true},
                          {2, 99, false}, {3, 0, true},  {4, 99, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "episode " << c.episode << ", stars " << c.stars);
        EXPECT_EQ(zv::isEpisodeOpen(episodes, c.episode, c.stars), c.open);
    }

    EXPECT_EQ(zv::episodeLevelCount(episodes, 1), 5);
    EXPECT_EQ(zv::episodeHardcoreLevelCount(episodes, 2), 4);
    EXPECT_EQ(zv::episodeStarsToUnlock(episodes, 1), 30);
    EXPECT_TRUE(zv::episodeFlag(episodes, 3));
    // For an episode that is not in the table the counts are -1, which sets it apart from a real
    // count of 0.
    EXPECT_EQ(zv::episodeLevelCount(episodes, 4), -1);
    EXPECT_EQ(zv::episodeHardcoreLevelCount(episodes, 4), -1);
    EXPECT_EQ(zv::episodeStarsToUnlock(episodes, 4), -1);
    EXPECT_FALSE(zv::episodeFlag(episodes, 4));

    // Episodes 0 to 3 in a row; episode 2 has no normal levels and counts nothing.
    int consecutive = 0;
    // The sum is 5 + 3, then 5 + 5, then 4 + 0. The 4 hardcore levels of episode 2 are left out,
    // and episode 5 is not reached because the count stops at the missing episode 4.
    EXPECT_EQ(zv::totalLevelCount(episodes, &consecutive), 8 + 10 + 4);
    EXPECT_EQ(consecutive, 4);
    // The count still holds 4 from the call above, so this shows that an empty table resets it.
    EXPECT_EQ(zv::totalLevelCount(zv::EpisodeTable(), &consecutive), 0);
    EXPECT_EQ(consecutive, 0);

    // Found by fuzzing: a damaged setup sheet's counts overflowed the total.
    zv::EpisodeTable damaged;
    zv::readSetupSheet("0;2147483647;2147483647;0;0\n1;5;5;0;0\n", damaged);
    // The total stays at the largest int instead of wrapping round, and the second episode still
    // counts as consecutive.
    EXPECT_EQ(zv::totalLevelCount(damaged, &consecutive), std::numeric_limits<int>::max());
    EXPECT_EQ(consecutive, 2);
}
