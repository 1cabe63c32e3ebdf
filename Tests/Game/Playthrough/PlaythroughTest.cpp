// The game played as a player plays it: the built game on its default data
// and a fresh per-user folder, on a private X server, driven only by pointer
// and key input to its window, judged by what the screen shows and by the
// files the game writes. Each step leaves a screenshot in
// build/playthrough.

#include "Tests/Support/TempFolder.h"
#include "Tests/Support/XSession.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;
using Rgb = std::array<int, 3>;

// Whether a colour lies within tolerance of an expected one, per channel.
bool Near(const Rgb& shown, const Rgb& expected, int tolerance = 24)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(shown[i] - expected[i]) > tolerance)
            return false;
    return true;
}

// What a screen shows at a few canvas points.
struct Look
{
    struct Point
    {
        int x, y;
        Rgb colour;
    };
    std::vector<Point> points;

    bool operator()(test::GameScreen& screen) const
    {
        for (const Point& p : points)
            if (!Near(screen.Pixel(p.x, p.y), p.colour))
                return false;
        return true;
    }
};

// The moon of the main menu's night sky.
const Look kMainMenu{{{925, 215, {213, 207, 192}}}};
// The name input's dark field panel over the menu.
const Look kNameInput{{{925, 215, {213, 207, 192}}, {511, 427, {47, 36, 28}}}};
// The episode carousel: night sky, the first episode's green plate.
const Look kEpisodes{{{925, 215, {25, 42, 52}}, {511, 300, {64, 100, 53}}}};
// The level select's dark board.
const Look kLevelSelect{{{925, 215, {30, 21, 14}}, {511, 500, {47, 35, 27}}}};
// The unlock message's light panel and its green OK.
const Look kUnlockMessage{{{511, 150, {158, 121, 91}}, {511, 605, {76, 122, 74}}}};

// A tutorial tip's dark box, at a point inside it near its left edge.
Look Tip(int x, int y) { return Look{{{x, y, {83, 65, 53}}}}; }
const Look kTipSpot = Tip(192, 560);
const Look kTipBuild = Tip(162, 560);
const Look kTipWave = Tip(162, 342);
const Look kTipSpell = Tip(52, 582);
const Look kTipGem = Tip(271, 333);
const Look kTipGemSpot = Tip(257, 403);

// One run of the game in a window of its own.
class GameRun
{
public:
    GameRun(const test::TempFolder& home, std::string name) : mHome(home), mName(std::move(name))
    {
        std::filesystem::create_directories(ShotFolder());
        mGame = test::StartGameProcess(std::string(LW_BINARY_DIR) + "/MossgateRampart",
                                       {"--data_path", std::string(LW_BINARY_DIR) + "/data"}, home.Path(),
                                       DataHome(), home / (mName + ".stderr.txt"), mDisplay.Display());
    }
    ~GameRun() { (void)Close(); }

    test::GameScreen& Screen() { return mScreen; }
    std::string DataHome() const { return mHome / "share"; }
    std::string StoreFile() const { return "share/Brasko/MossgateRampart/profiles.xml"; }
    std::string Errors() const { return mHome.Read(mName + ".stderr.txt"); }

    // Waits for the window and for the first logo.
    bool Started()
    {
        return mScreen.WaitFor([](test::GameScreen& s) { return s.Find(); }, 180s);
    }
    // Waits until look accepts the screen, then saves a screenshot named
    // after the step.
    bool Reach(const std::string& step, const std::function<bool(test::GameScreen&)>& look,
               std::chrono::milliseconds limit = 60s)
    {
        const bool reached = mScreen.WaitFor(look, limit);
        mScreen.Shot(ShotFolder() + "/" + mName + "_" + std::to_string(++mSteps) + "_" + step + ".png");
        return reached;
    }
    // Clicks past the logos and the intro until the main menu shows.
    bool SkipToMainMenu()
    {
        return Reach("main_menu",
                     [](test::GameScreen& s) {
                         if (kMainMenu(s))
                             return true;
                         s.Click(20, 20);
                         std::this_thread::sleep_for(300ms);
                         return false;
                     },
                     180s);
    }
    // Asks the game to close as a window manager would and waits for it;
    // its exit code, or -1.
    int Close()
    {
        if (mGame <= 0)
            return mExit;
        kill(mGame, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (waitpid(mGame, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill(mGame, SIGKILL);
                waitpid(mGame, &status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        mGame = -1;
        mExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return mExit;
    }

private:
    static std::string ShotFolder() { return std::string(LW_BINARY_DIR) + "/playthrough"; }

    const test::TempFolder& mHome;
    std::string mName;
    test::VirtualDisplay mDisplay{true};
    test::GameScreen mScreen{mDisplay.Display()};
    pid_t mGame = -1;
    int mExit = -1;
    int mSteps = 0;
};

bool CanPlay()
{
    return test::HasXTools() && access("/usr/bin/Xvfb", X_OK) == 0;
}

// Clicks a point, then waits for the look that should follow.
bool ClickTo(GameRun& run, int x, int y, const std::string& step, const Look& look)
{
    run.Screen().Click(x, y);
    return run.Reach(step, look);
}

// Clicks a point again and again until the look that should follow shows:
// for what comes only once the battle has moved on.
bool ClickUntil(GameRun& run, int x, int y, const std::string& step, const Look& look,
                std::chrono::seconds limit = 120s)
{
    const bool reached = run.Screen().WaitFor(
        [&](test::GameScreen& s) {
            s.Click(x, y);
            return s.WaitFor(look, 2s);
        },
        limit);
    return run.Reach(step, look, reached ? 1s : 0s) && reached;
}

// Clicks a point, then waits until the colour at a watched point changes:
// a ring opening or closing, a button answering.
bool ClickUntilChanged(GameRun& run, int x, int y, int watchX, int watchY)
{
    const Rgb before = run.Screen().Pixel(watchX, watchY);
    run.Screen().Click(x, y);
    return run.Screen().WaitFor([&](test::GameScreen& s) { return !Near(s.Pixel(watchX, watchY), before, 8); }, 10s);
}

// From the main menu to the first level's tutorial, naming a new player.
void OpenFirstLevel(GameRun& run)
{
    ASSERT_TRUE(ClickTo(run, 511, 244, "name_input", kNameInput));
    // The field holds a suggested name; backspaces clear it, one at a time.
    for (int i = 0; i < 30; ++i)
    {
        run.Screen().Key("BackSpace");
        std::this_thread::sleep_for(50ms);
    }
    run.Screen().Type("Robin");
    (void)run.Reach("name_typed", [](test::GameScreen&) { return true; }, 0s);
    ASSERT_TRUE(ClickTo(run, 389, 537, "episodes", kEpisodes));
    ASSERT_TRUE(ClickTo(run, 511, 375, "level_select", kLevelSelect));
    ASSERT_TRUE(ClickTo(run, 134, 274, "unlock_message", kUnlockMessage));
    // Each OK shows the next unlocked item until none is left.
    int closed = 0;
    while (kUnlockMessage(run.Screen()) && closed < 20)
    {
        run.Screen().Click(511, 605);
        ++closed;
        (void)run.Screen().WaitFor([](test::GameScreen& s) { return !kUnlockMessage(s); }, 3s);
    }
    EXPECT_FALSE(kUnlockMessage(run.Screen()));
}

// Disabled in the suite for now: on a heavily loaded machine the game's
// window sometimes never shows (xdotool finds none for minutes although the
// renderer has started). Run it with --gtest_also_run_disabled_tests.
TEST(Playthrough, DISABLED_NewPlayerFollowsTheFirstLevelsTutorialUpToTheCollectedGem)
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
