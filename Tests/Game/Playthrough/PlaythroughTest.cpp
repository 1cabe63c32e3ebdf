// The game played as a player plays it: the built game on its default data
// and a fresh per-user folder, on a private X server, driven only by pointer
// and key input to its window, judged by what the screen shows and by the
// files the game writes.

#include "Tests/Game/Playthrough/GameRun.h"

#include <gtest/gtest.h>

#include <regex>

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
const Look kTipBigWave = Tip(212, 560);
// Both ends of the strip along the bottom edge, below the result window
// and the footer buttons of the level select and the shop.
const Look kTipShop{{Tip(94, 739).points[0], Tip(758, 739).points[0]}};

// The gem spot of the first level, and the ring's buy button under it.
constexpr int kGemSpotX = 425, kGemSpotY = 183;

// A build spot of the first level and where its ring puts the tower to
// build: above it, or, near the screen's edges, turned away from the edge.
struct Spot
{
    int x, y;
    int buildX, buildY;
};
// The ring's upgrade of a tower away from the edges stands above it.
constexpr int kRingLift = 80;
constexpr Spot kGemSpot{kGemSpotX, kGemSpotY, kGemSpotX, kGemSpotY - kRingLift};
// Spots away from the edges: their towers are upgraded in the battle.
constexpr Spot kInnerSpots[] = {{343, 347, 343, 267}, {548, 296, 548, 216}};
// Spots near the edges, built once: their rings hold the sale where the
// tower to build was.
constexpr Spot kEdgeSpots[] = {{64, 247, 64, 351}, {285, 110, 181, 110}, {158, 79, 54, 79}};

bool Not(const Look& look, test::GameScreen& s) { return !look(s); }
// A lit star's gold and the shop's red refund button, loosely: their
// shading and outline move the exact shade.
bool Golden(const Rgb& c) { return c[0] > 170 && c[1] > 120 && c[2] < 130 && c[0] > c[2] + 80; }
bool Reddish(const Rgb& c) { return c[0] > 120 && c[0] > c[1] + 50 && c[0] > c[2] + 50; }

// The result window's first star; level 1's plate's first star on the level
// select; the first upgrade's first star in the shop.
constexpr int kResultStarX = 404, kResultStarY = 248;
constexpr int kPlateStarX = 103, kPlateStarY = 328;
constexpr int kShopStarX = 242, kShopStarY = 222;

bool ResultWithAStar(test::GameScreen& s) { return Golden(s.Pixel(kResultStarX, kResultStarY)); }
bool LevelOneStarred(test::GameScreen& s) { return kLevelSelect(s) && Golden(s.Pixel(kPlateStarX, kPlateStarY)); }
// On a 1920 x 1080 screen the canvas shows 170.5 pixels beside the 1024:
// the side images reach the screen's first and last columns.
bool Lit(const Rgb& c) { return c[0] + c[1] + c[2] > 30; }
bool SidesToTheScreenEdges(test::GameScreen& s) { return Lit(s.Pixel(-171, 600)) && Lit(s.Pixel(1194, 600)); }
// The shop's refund button, where the level select has its gem counter.
bool Shop(test::GameScreen& s) { return Reddish(s.Pixel(975, 675)) && Reddish(s.Pixel(820, 700)); }
bool FirstUpgradeBought(test::GameScreen& s) { return Shop(s) && Golden(s.Pixel(kShopStarX, kShopStarY)); }

// Builds the ring's tower on a free spot, or buys the ring's top entry for
// a tower away from the edges; false when the ring or the tower did not
// show (short of gold, say).
bool BuildOn(GameRun& run, const Spot& spot)
{
    return ClickUntilChanged(run, spot.x, spot.y, spot.buildX, spot.buildY) &&
           ClickUntilChanged(run, spot.buildX, spot.buildY, spot.x, spot.y);
}

// Upgrades the inner towers as the gold comes until the level ends; true
// when it ends with the tip about the shop, which follows the last wave.
bool FightToTheEnd(GameRun& run)
{
    return run.Screen().WaitFor(
        [&run](test::GameScreen& s) {
            if (kTipShop(s))
                return true;
            for (const Spot& spot : {kGemSpot, kInnerSpots[0], kInnerSpots[1]})
                if (ClickUntilChanged(run, spot.x, spot.y, spot.buildX, spot.buildY))
                    s.Click(spot.buildX, spot.buildY);
            return s.WaitFor(kTipShop, 3s);
        },
        600s);
}

TEST(Playthrough, NewPlayerWinsTheFirstLevelThroughItsTutorialAndFindsItKeptAfterARestart)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    test::TempFolder home;
    {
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
        // It stops there: the next level's ring holds only the sale up top.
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
        // The gem spot's ring sells it for the two gems the tip gives; the
        // next tip stands where this one did, over a spot that is no longer blue.
        const Rgb gemSpot = run.Screen().Pixel(kGemSpotX, kGemSpotY);
        ASSERT_TRUE(ClickUntilChanged(run, kGemSpotX, kGemSpotY, kGemSpotX, kGemSpotY + 79));
        run.Screen().Click(kGemSpotX, kGemSpotY + 79);
        ASSERT_TRUE(run.Reach("tip_own_spot", [&](test::GameScreen& s) {
            return kTipGemSpot(s) && !Near(s.Pixel(kGemSpotX, kGemSpotY), gemSpot, 8);
        }));
        ASSERT_TRUE(BuildOn(run, kGemSpot));
        ASSERT_TRUE(run.Reach("own_spot_built", [](test::GameScreen& s) { return Not(kTipGemSpot, s); }));
        // Still paused: the gold left buys towers on the spots along the road.
        for (const Spot& spot : kInnerSpots)
            (void)BuildOn(run, spot);
        for (const Spot& spot : kEdgeSpots)
            (void)BuildOn(run, spot);
        (void)run.Reach("towers_built", [](test::GameScreen&) { return true; }, 0s);
        ASSERT_TRUE(ClickTo(run, 868, 732, "tip_big_wave", kTipBigWave));
        run.Screen().Click(925, 732);
        // The last wave gone, the tip about the shop shows over the result.
        ASSERT_TRUE(FightToTheEnd(run));
        ASSERT_TRUE(run.Reach("tip_shop", kTipShop, 1s));
        ASSERT_TRUE(run.Reach("result_stars", ResultWithAStar, 10s));
        // The level select shows the stars on the plate; its upgrades
        // button opens the shop, whose first upgrade the gems buy.
        ASSERT_TRUE(ClickTo(run, 511, 619, "level_select_stars",
                            [](test::GameScreen& s) { return LevelOneStarred(s) && SidesToTheScreenEdges(s); }));
        ASSERT_TRUE(ClickTo(run, 380, 675, "shop", Shop));
        ASSERT_TRUE(ClickTo(run, 760, 265, "upgrade_bought", FirstUpgradeBought));
        // Leaving the shop ends the tutorial's last tip.
        run.Screen().Click(140, 675);
        ASSERT_TRUE(run.Reach("tutorial_done", [](test::GameScreen& s) {
            return LevelOneStarred(s) && Not(kTipShop, s);
        }));
        EXPECT_EQ(run.Close(), 0) << run.Errors();
    }
    const std::string store = home.Read(GameRun::StoreFile());
    // The typed name ends the current profile's name (a loaded machine may
    // lose a backspace of the suggested name).
    EXPECT_NE(store.find("Robin\">"), std::string::npos) << store.substr(0, 300);
    // The first level's record with its stars, the first step of the upgrade.
    EXPECT_TRUE(std::regex_search(store, std::regex("<level n=\"0\" episode=\"0\" mode=\"0\"[^>]* stars=\"[1-3]\"")))
        << store;
    EXPECT_NE(store.find("<upgrade id=\"2\" level=\"0\"/>"), std::string::npos) << store;

    // Started again on the same folder: the player (Play goes on to the
    // episodes instead of asking for a name), the stars and the upgrade.
    GameRun again(home, "restart");
    ASSERT_TRUE(again.Started()) << again.Errors();
    ASSERT_TRUE(again.SkipToMainMenu()) << again.Errors();
    ASSERT_TRUE(ClickTo(again, 511, 244, "episodes", kEpisodes));
    ASSERT_TRUE(ClickTo(again, 511, 375, "level_select_stars", LevelOneStarred));
    ASSERT_TRUE(ClickTo(again, 380, 675, "upgrade_kept", FirstUpgradeBought));
    EXPECT_EQ(again.Close(), 0) << again.Errors();
}
}
