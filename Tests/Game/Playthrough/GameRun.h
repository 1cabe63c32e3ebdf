#pragma once

// The play-through's harness: one run of the built game on its default data
// and a fresh per-user folder, on a private X server, driven only by pointer
// and key input to its window; the looks a step waits for; and the clicks a
// player makes to reach the first level. Each step leaves a screenshot in
// build/playthrough.

#include "Tests/Support/TempFolder.h"
#include "Tests/Support/XSession.h"

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace playthrough
{
using Rgb = std::array<int, 3>;

// Whether a colour lies within tolerance of an expected one, per channel.
bool Near(const Rgb& shown, const Rgb& expected, int tolerance = 24);

// What a screen shows at a few canvas points.
struct Look
{
    struct Point
    {
        int x, y;
        Rgb colour;
    };
    std::vector<Point> points;

    bool operator()(test::GameScreen& screen) const;
};

// The moon of the main menu's night sky.
extern const Look kMainMenu;
// The name input's dark field panel over the menu.
extern const Look kNameInput;
// The episode carousel: night sky, the first episode's green plate.
extern const Look kEpisodes;
// The level select's dark board.
extern const Look kLevelSelect;
// The unlock message's light panel and its green OK.
extern const Look kUnlockMessage;
// A tutorial tip's dark box, at a point inside it near its left edge.
Look Tip(int x, int y);

// One run of the game in a window of its own.
class GameRun
{
public:
    GameRun(const test::TempFolder& home, std::string name);
    ~GameRun();

    test::GameScreen& Screen() { return mScreen; }
    std::string DataHome() const { return mHome / "share"; }
    static std::string StoreFile() { return "share/Brasko/MossgateRampart/profiles.xml"; }
    std::string Errors() const { return mHome.Read(mName + ".stderr.txt"); }

    // Waits for the window.
    bool Started();
    // Waits until look accepts the screen, then saves a screenshot named
    // after the step.
    bool Reach(const std::string& step, const std::function<bool(test::GameScreen&)>& look,
               std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Clicks past the logos and the intro until the main menu shows.
    bool SkipToMainMenu();
    // Asks the game to close as a window manager would and waits for it;
    // its exit code, or -1.
    int Close();

private:
    static std::string ShotFolder();

    const test::TempFolder& mHome;
    std::string mName;
    test::VirtualDisplay mDisplay{true};
    test::GameScreen mScreen{mDisplay.Display()};
    pid_t mGame = -1;
    int mExit = -1;
    int mSteps = 0;
};

// Whether this machine has the X server and tools a run needs.
bool CanPlay();

// Clicks a point, then waits for the look that should follow.
bool ClickTo(GameRun& run, int x, int y, const std::string& step,
             const std::function<bool(test::GameScreen&)>& look);
// Clicks a point again and again until the look that should follow shows:
// for what comes only once the battle has moved on.
bool ClickUntil(GameRun& run, int x, int y, const std::string& step, const Look& look,
                std::chrono::seconds limit = std::chrono::seconds(120));
// Clicks a point, then waits until the colour at a watched point changes:
// a ring opening or closing, a button answering.
bool ClickUntilChanged(GameRun& run, int x, int y, int watchX, int watchY);

// From the main menu to the first level's tutorial, naming a new player.
// Fails the running test (fatally) when a screen does not show.
void OpenFirstLevel(GameRun& run);

// Shared by the defeat, screen-mode and options runs ------------------------

// The in-game counters' oak panel.
extern const Look kPlaying;
// The two-button question over the battlefield: its dark board and green OK.
extern const Look kQuestion;
// The options dialog's bark panel over the menu.
extern const Look kOptions;

// From the game's start to its first level, the tutorial skipped with its
// skip button and the question's OK. Fails the running test (fatally) when
// a screen does not show.
void OpenFirstLevelSkippingTheTutorial(GameRun& run);
}
