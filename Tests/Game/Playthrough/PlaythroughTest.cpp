// The game played as a player plays it: the built game on its default data
// and a fresh per-user folder, on a private X server, driven only by pointer
// and key input to its window, judged by what the screen shows and by the
// files the game writes.

#include "Tests/Game/Playthrough/GameRun.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace playthrough;
using namespace std::chrono_literals;

const Look kTipSpot = Tip(192, 560);
const Look kTipBuild = Tip(162, 560);
const Look kTipWave = Tip(162, 342);
const Look kTipSpell = Tip(52, 582);
const Look kTipGem = Tip(271, 333);
const Look kTipGemSpot = Tip(257, 403);

TEST(Playthrough, NewPlayerFollowsTheFirstLevelsTutorialUpToTheCollectedGem)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    test::TempFolder home;
    GameRun run(home, "first_level");
    ASSERT_TRUE(run.Started()) << run.Errors();
    ASSERT_TRUE(run.SkipToMainMenu()) << run.Errors();
    OpenFirstLevel(run);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(run.Reach("tip_spot", kTipSpot));
    // The glowing spot opens the ring of towers; the top one is built.
    ASSERT_TRUE(ClickTo(run, 896, 563, "tip_build", kTipBuild));
    ASSERT_TRUE(ClickTo(run, 896, 458, "tip_tower", kTipSpot));
    ASSERT_TRUE(ClickTo(run, 896, 563, "tip_upgrade", kTipBuild));
    // The upgrade, from the reopened ring, until the tower's next level.
    bool nextLevel = false;
    for (int i = 0; i < 8 && !nextLevel; ++i)
    {
        (void)ClickUntilChanged(run, 896, 458, 896, 458);
        nextLevel = run.Reach("upgraded", kTipWave, 3s);
        if (!nextLevel)
            (void)ClickUntilChanged(run, 896, 563, 896, 458);
    }
    ASSERT_TRUE(nextLevel);
    // The wave sign calls the wave early; then a spell on the road.
    ASSERT_TRUE(ClickTo(run, 24, 172, "tip_spell", kTipSpell));
    run.Screen().Click(40, 725);
    ASSERT_TRUE(ClickTo(run, 469, 356, "tip_gem", kTipGem));
    // The first gem dropped in the tutorial lies at the ring that points to it.
    ASSERT_TRUE(ClickUntil(run, 199, 199, "tip_gem_spot", kTipGemSpot));
    EXPECT_EQ(run.Close(), 0) << run.Errors();
    // The typed name ends the current profile's name in the saved store (a
    // loaded machine may lose a backspace of the suggested name).
    const std::string store = home.Read(run.StoreFile());
    EXPECT_NE(store.find("Robin\">"), std::string::npos) << store.substr(0, 300);
}
}
