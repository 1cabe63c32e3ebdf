// A new player's first level played to defeat, as a player who builds
// nothing plays it: the tutorial skipped, the waves called early at double
// speed until the lives run out. The lost level's window shows, and the
// saved store holds no win.

#include "Tests/Game/Playthrough/GameRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace
{
using namespace playthrough;
using namespace std::chrono_literals;

// The wave sign at the road's start, while a wave can be called.
const Look kWaveSign{{{24, 172, {208, 201, 183}}}};
// The result window's oak board, its empty (dark) star places, no gold star.
const Look kLostWindow{{{245, 450, {130, 94, 65}}, {404, 250, {60, 46, 36}}, {512, 230, {60, 46, 36}}}};

TEST(Playthrough, NewPlayerWhoBuildsNothingLosesTheFirstLevelAndWinsNothing)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    test::TempFolder home;
    GameRun run(home, "defeat");
    OpenFirstLevelSkippingTheTutorial(run);
    if (HasFatalFailure())
        return;
    // The skipped tutorial left the game paused: double speed starts it,
    // its button lighting up.
    ASSERT_TRUE(ClickUntilChanged(run, 928, 732, 928, 732));
    // Each wave is called as soon as its sign shows; the enemies walk
    // through to the gate.
    const bool lost = run.Reach("level_lost",
                                [](test::GameScreen& s) {
                                    if (kLostWindow(s))
                                        return true;
                                    if (kWaveSign(s))
                                        s.Click(24, 172);
                                    std::this_thread::sleep_for(500ms);
                                    return false;
                                },
                                300s);
    ASSERT_TRUE(lost) << run.Errors();
    // The window stays: the lost level waits for the player's choice.
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(run.Reach("level_lost_stays", kLostWindow, 0s));
    EXPECT_EQ(run.Close(), 0) << run.Errors();

    const std::string store = home.Read(run.StoreFile());
    const size_t robin = store.find("name=\"Robin\"");
    ASSERT_NE(robin, std::string::npos) << store.substr(0, 300);
    const std::string profile = store.substr(robin, store.find("</Profile>", robin) - robin);
    // The level's record is kept, with no star and no gem.
    EXPECT_NE(profile.find("<level"), std::string::npos) << profile;
    EXPECT_FALSE(std::regex_search(profile, std::regex("stars=\"[1-9]"))) << profile;
    EXPECT_TRUE(std::regex_search(profile, std::regex("<gems amount=\"0\""))) << profile;
}
}
