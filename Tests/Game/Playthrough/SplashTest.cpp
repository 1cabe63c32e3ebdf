// The game opens on the logo pictures; clicks skip them and the intro to the
// main menu long before they would end by themselves, and the menu's options
// button opens the options dialog.

#include "Tests/Game/Playthrough/GameRun.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace playthrough;
using namespace std::chrono_literals;

// The first logo's gold shield at the canvas centre, or the second one's
// grey-blue slate panel.
bool ShowsALogo(test::GameScreen& shown)
{
    const Rgb shield = shown.Pixel(512, 290);
    const Rgb panel = shown.Pixel(330, 400);
    return (shield[0] > 200 && shield[1] > 150 && shield[2] < 120) ||
           (panel[0] > 45 && panel[0] < panel[1] && panel[1] < panel[2] && panel[2] - panel[0] < 40);
}

TEST(Splash, ClicksLeadFromTheLogosThroughTheIntroToTheMainMenuAndItsOptions)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    test::TempFolder home;
    GameRun run(home, "splash");
    ASSERT_TRUE(run.Started()) << run.Errors();
    ASSERT_TRUE(run.Reach("logo", ShowsALogo)) << run.Errors();
    const auto start = std::chrono::steady_clock::now();
    for (int click = 0; click < 3; ++click) // two pictures, then the intro
    {
        run.Screen().Click(20, 20);
        std::this_thread::sleep_for(150ms);
    }
    const bool menu = run.Screen().WaitFor(kMainMenu, 20s);
    const auto skipped = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(run.Reach("main_menu", kMainMenu, 0s) && menu);
    // By themselves the pictures and the intro take over eight seconds.
    EXPECT_LT(skipped, 6s);
    run.Screen().Click(512, 470);
    EXPECT_TRUE(run.Reach("options", kOptions, 20s));
    EXPECT_EQ(run.Close(), 0) << run.Errors();
}
}
