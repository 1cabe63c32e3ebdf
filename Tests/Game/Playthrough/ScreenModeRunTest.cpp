// A level being played, switched with Alt+Enter to the other screen mode
// and back, as a player does it: after each switch the ground, the built
// tower, the enemies on the road and the counters show where they showed
// before, at the window's new size, and the game plays on afterwards.

#include "Tests/Game/Playthrough/GameRun.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace playthrough;
using namespace std::chrono_literals;

// Canvas regions compared by their mean colour.
struct Region
{
    const char* name;
    int x, y, width, height;
};

constexpr int kBlock = 16;
constexpr Region kGrass{"grass", 560, 120, 32, 32};
constexpr Region kRoad{"road", 800, 600, 24, 16};
constexpr Region kTower{"tower", 872, 520, 48, 56};
constexpr Region kCounters[] = {
    {"gold counter", 52, 8, 150, 52}, {"gem counter", 252, 8, 150, 52}, {"lives counter", 452, 8, 150, 52},
    {"wave counter", 610, 4, 300, 60}};

bool Same(const Rgb& a, const Rgb& b, int tolerance = 20) { return a[0] >= 0 && b[0] >= 0 && Near(a, b, tolerance); }

Rgb Mean(const test::CanvasPicture& picture, const Region& r) { return picture.Mean(r.x, r.y, r.width, r.height); }

// The blocks of the battlefield where enemies stand now and did not before
// the wave: away from the counters, the wave sign, the tower and the
// buttons at the bottom.
std::vector<Region> EnemyBlocks(const test::CanvasPicture& before, const test::CanvasPicture& now)
{
    std::vector<Region> blocks;
    for (int y = 80; y + kBlock <= 690; y += kBlock)
        for (int x = 0; x + kBlock <= 1024; x += kBlock)
        {
            const bool nearSign = x < 340 && y < 240; // the sign, its gold reward rising
            const bool nearTower = x > 820 && x < 980 && y > 420 && y < 640;
            const Region block{"enemy", x, y, kBlock, kBlock};
            if (!nearSign && !nearTower && !Same(Mean(before, block), Mean(now, block), 40))
                blocks.push_back(block);
        }
    return blocks;
}

// Which of the regions show what they showed in the reference picture.
std::vector<std::string> Misplaced(const test::CanvasPicture& reference, const test::CanvasPicture& now,
                                   const std::vector<Region>& regions)
{
    std::vector<std::string> misplaced;
    for (const Region& r : regions)
        if (!Same(Mean(reference, r), Mean(now, r)))
            misplaced.push_back(std::string(r.name) + " at " + std::to_string(r.x) + "," + std::to_string(r.y));
    return misplaced;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names)
        text += n + "; ";
    return text;
}

TEST(Playthrough, AltEnterSwitchesAPlayedLevelToTheOtherScreenModeAndBackWithEverythingInPlace)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    test::TempFolder home;
    GameRun run(home, "screen_mode");
    OpenFirstLevelSkippingTheTutorial(run);
    if (HasFatalFailure())
        return;
    test::GameScreen& screen = run.Screen();

    // A tower from the top of the ring on the spot by the road's end.
    const test::CanvasPicture empty = screen.Canvas();
    ASSERT_TRUE(ClickUntilChanged(run, 896, 563, 896, 458));
    ASSERT_TRUE(ClickUntilChanged(run, 896, 458, 896, 458));
    ASSERT_TRUE(run.Reach("tower_built", [&](test::GameScreen& s) {
        const test::CanvasPicture now = s.Canvas();
        return !Same(Mean(empty, kTower), Mean(now, kTower), 30) && Same(Mean(empty, kGrass), Mean(now, kGrass));
    }));
    // The skipped tutorial left the game paused: play lights up. The wave
    // is called; once enemies walk the road the game is paused again, so
    // the battlefield keeps still while the screen mode changes.
    ASSERT_TRUE(ClickUntilChanged(run, 868, 732, 868, 732));
    const test::CanvasPicture quiet = screen.Canvas();
    screen.Click(24, 172);
    std::vector<Region> enemies;
    ASSERT_TRUE(run.Reach("enemies_on_road", [&](test::GameScreen& s) {
        enemies = EnemyBlocks(quiet, s.Canvas());
        return enemies.size() >= 4;
    }));
    screen.Click(808, 732);
    std::this_thread::sleep_for(1s);
    const test::CanvasPicture paused = screen.Canvas();
    enemies = EnemyBlocks(quiet, paused);
    ASSERT_FALSE(enemies.empty());

    std::vector<Region> regions{kGrass, kRoad, kTower};
    regions.insert(regions.end(), std::begin(kCounters), std::end(kCounters));
    regions.insert(regions.end(), enemies.begin(), enemies.end());
    // The whole battlefield too, in blocks, bar a few that animate.
    std::vector<Region> field;
    for (int y = 0; y < 768; y += 4 * kBlock)
        for (int x = 0; x < 1024; x += 4 * kBlock)
            field.push_back({"block", x, y, 4 * kBlock, 4 * kBlock});

    const int startWidth = screen.Width(), startHeight = screen.Height();
    for (const char* mode : {"other_mode", "mode_again"})
    {
        SCOPED_TRACE(mode);
        const int width = screen.Width(), height = screen.Height();
        screen.Key("alt+Return");
        ASSERT_TRUE(screen.WaitFor(
            [&](test::GameScreen& s) { return s.Find() && (s.Width() != width || s.Height() != height); }, 30s))
            << "the window keeps its size " << width << "x" << height;
        std::vector<std::string> misplaced;
        size_t misplacedBlocks = field.size();
        const bool placed = run.Reach(mode, [&](test::GameScreen& s) {
            const test::CanvasPicture now = s.Canvas();
            misplaced = Misplaced(paused, now, regions);
            misplacedBlocks = Misplaced(paused, now, field).size();
            return misplaced.empty() && misplacedBlocks * 20 <= field.size();
        }, 30s);
        EXPECT_TRUE(placed) << Joined(misplaced) << misplacedBlocks << " of " << field.size()
                            << " blocks differ; window " << screen.Width() << "x" << screen.Height();
    }
    EXPECT_EQ(screen.Width(), startWidth);
    EXPECT_EQ(screen.Height(), startHeight);

    // Played on, the enemies walk away from where they stood.
    screen.Click(868, 732);
    EXPECT_TRUE(run.Reach("plays_on", [&](test::GameScreen& s) {
        return !Misplaced(paused, s.Canvas(), enemies).empty();
    }));
    EXPECT_EQ(run.Close(), 0) << run.Errors();
}
}
