/*
 * Pins down how level files, music and picture folders are named and how the setup sheet is read.
 * The functions under test are called directly with literal input, so no data folder or map is
 * needed.
 */
#include "Game/Map/LevelFiles.h"

#include <gtest/gtest.h>

namespace
{
// Indices count from 0 and file names from 1 with two digits: episode 4, level 2 gives 05_03. Easy
// mode shares the normal folder.
TEST(LevelFilesTest, PathsFollowModeEpisodeAndLevel)
{
    EXPECT_EQ(zv::levelPath(zv::GameModeNormal, 4, 2), L"pz/levels_normal/level_05_03.xml");
    EXPECT_EQ(zv::levelPath(zv::GameModeHardcore, 4, 2), L"pz/levels_hardcore/level_05_03.xml");
    EXPECT_EQ(zv::levelPath(zv::GameModeEasy, 0, 0), L"pz/levels_normal/level_01_01.xml");
    EXPECT_EQ(zv::routeCachePath(zv::GameModeHardcore, 2, 4), L"pz/levels_hardcore/level_03_05.cache");
}

TEST(LevelFilesTest, MusicFollowsTheEpisode)
{
    // Episodes 0 to 6 have their own track; 7 and -1 both give the first.
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"ingame1"}, {1, L"ingame2"}, {5, L"ingame6"}, {6, L"ingame7"}, {7, L"ingame1"}, {-1, L"ingame1"}};
    for (const auto& [episode, name] : cases)
    {
        SCOPED_TRACE(episode);
        EXPECT_EQ(zv::levelMusic(episode), std::wstring(L"pz/data/music/") + name + L".ogg");
    }
}

// The path is cut from the last marker up to the file name, with either kind of slash. Without a
// marker, or with the file directly in the data folder, the result is empty.
TEST(LevelFilesTest, ThePictureFolderFollowsTheLastDataMarker)
{
    EXPECT_EQ(zv::pictureFolder("c:/work/pz/data/levels/l1_1/layers.xml"), "pz/data/levels/l1_1");
    EXPECT_EQ(zv::pictureFolder("/pz/data/x/pz/data/levels\\a\\b.psd"), "pz/data/levels\\a");
    EXPECT_EQ(zv::pictureFolder("levels/l1_1/layers.xml"), "");
    EXPECT_EQ(zv::pictureFolder("/pz/data/layers.xml"), "");
}

TEST(LevelFilesTest, SetupLinesNeedFiveFieldsAndIgnoreBlanks)
{
    zv::EpisodeTable table;
    // Blanks go even inside a number, so "1 2" reads as 12. Rows 1 and 2 have four and six fields
    // and are dropped, as is the row with an empty episode. The last line counts without a line
    // end.
    zv::readSetupSheet("episode;normal;hardcore;stars;flag\n"
                       " 0 ; 1 2;6;0;1\r\n"
                       "1;5;5;12\n"
                       "2;5;5;12;0;9\n"
                       "\n"
                       ";5;5;0;0\n"
                       "3;4;3;20;0\r\n"
                       "3;5;5;24;0",
                       table);
    // The header's first field reads 0 and is replaced by the episode-0 row.
    ASSERT_EQ(table.size(), 2u);
    const zv::EpisodeSetup& first = table.at(0);
    EXPECT_EQ(first.normalLevels, 12);
    EXPECT_EQ(first.hardcoreLevels, 6);
    EXPECT_EQ(first.starsToUnlock, 0);
    EXPECT_TRUE(first.flag);
    EXPECT_EQ(table.at(3).normalLevels, 5); // the later line replaces the row
    EXPECT_FALSE(table.at(3).flag);
}
}
