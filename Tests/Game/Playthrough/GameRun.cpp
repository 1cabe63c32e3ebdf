/*
 * Plays the real game from outside: it starts the program on a display of its own, clicks and
 * types there, and tells the screens apart by the colour of a few pixels. A GameRun owns the
 * process from its constructor to Close() and saves a picture at each step it waits for. The free
 * functions build on it and lead from the main menu into the first level. They rely on each screen
 * being reached before the next click, so their order follows the game's own.
 */
#include "Tests/Game/Playthrough/GameRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace playthrough
{
using namespace std::chrono_literals;

// The tolerance holds for each colour channel by itself and includes its limit: with 8, a channel
// of 205 still passes for 213 and 204 does not.
bool Near(const Rgb& shown, const Rgb& expected, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(shown[i] - expected[i]) > tolerance)
            return false;
    return true;
}

// All points have to match, and the first that differs ends the check. A look without points would
// match any screen.
bool Look::operator()(test::GameScreen& screen) const
{
    for (const Point& p : points)
        if (!Near(screen.Pixel(p.x, p.y), p.colour))
            return false;
    return true;
}

const Look kMainMenu{{{925, 215, {213, 207, 192}}}};
// Its first point is the same as the main menu's, so kMainMenu matches this screen too. The second
// point is what tells the two apart.
const Look kNameInput{{{925, 215, {213, 207, 192}}, {511, 427, {47, 36, 28}}}};
const Look kEpisodes{{{925, 215, {25, 42, 52}}, {511, 300, {64, 100, 53}}}};
const Look kLevelSelect{{{925, 215, {30, 21, 14}}, {511, 500, {47, 35, 27}}}};
const Look kUnlockMessage{{{511, 150, {158, 121, 91}}, {511, 605, {76, 122, 74}}}};

Look Tip(int x, int y) { return Look{{{x, y, {83, 65, 53}}}}; }

GameRun::GameRun(const test::TempFolder& home, std::string name) : mHome(home), mName(std::move(name))
{
    // The folder has to exist before the first step saves its picture there.
    std::filesystem::create_directories(ShotFolder());
    mGame = test::StartGameProcess(std::string(LW_BINARY_DIR) + "/MossgateRampart",
                                   {"--data_path", std::string(LW_BINARY_DIR) + "/data"}, home.Path(), DataHome(),
                                   home / (mName + ".stderr.txt"), mDisplay.Display());
}

// Does nothing more if the test has closed the game already, as Close() then just returns the
// stored exit code.
GameRun::~GameRun() { (void)Close(); }

bool GameRun::Started()
{
    return mScreen.WaitFor([](test::GameScreen& s) { return s.Find(); }, 180s);
}

// The picture is saved whether the look appeared or not, so a failed step can be seen too. The
// running number keeps the files in order, as in defeat_1_main_menu.png.
bool GameRun::Reach(const std::string& step, const std::function<bool(test::GameScreen&)>& look,
                    std::chrono::milliseconds limit)
{
    const bool reached = mScreen.WaitFor(look, limit);
    mScreen.Shot(ShotFolder() + "/" + mName + "_" + std::to_string(++mSteps) + "_" + step + ".png");
    return reached;
}

bool GameRun::SkipToMainMenu()
{
    return Reach("main_menu",
                 [](test::GameScreen& s) {
                     // Looks before it clicks, so that no click is sent once the menu is seen.
                     if (kMainMenu(s))
                         return true;
                     s.Click(20, 20);
                     std::this_thread::sleep_for(300ms);
                     return false;
                 },
                 180s);
}

// Asks the game to end, gives it 60 seconds and then kills it. The result is the game's own exit
// code, or -1 if a signal ended it. Later calls return the same result.
int GameRun::Close()
{
    if (mGame <= 0)
        return mExit;
    kill(mGame, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // With WNOHANG the call returns 0 while the game still runs, which lets the loop watch the
    // deadline.
    while (waitpid(mGame, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(mGame, SIGKILL);
            // Waits without a limit, since a killed process is sure to end, and collects it so
            // that no zombie stays behind.
            waitpid(mGame, &status, 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    // Marks the process as gone. The system may give its number to another process, which a second
    // Close() must not signal.
    mGame = -1;
    mExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return mExit;
}

std::string GameRun::ShotFolder() { return std::string(LW_BINARY_DIR) + "/playthrough"; }

bool CanPlay() { return test::HasXTools() && access("/usr/bin/Xvfb", X_OK) == 0; }

bool ClickTo(GameRun& run, int x, int y, const std::string& step,
             const std::function<bool(test::GameScreen&)>& look)
{
    run.Screen().Click(x, y);
    return run.Reach(step, look);
}

// Repeats the click, with up to 2 seconds for each to take effect, for screens that may miss the
// first one.
bool ClickUntil(GameRun& run, int x, int y, const std::string& step, const Look& look, std::chrono::seconds limit)
{
    const bool reached = run.Screen().WaitFor(
        [&](test::GameScreen& s) {
            s.Click(x, y);
            return s.WaitFor(look, 2s);
        },
        limit);
    // Reach stands first so that the step's picture is saved even when the clicks led nowhere. It
    // then gets no extra time.
    return run.Reach(step, look, reached ? 1s : 0s) && reached;
}

bool ClickUntilChanged(GameRun& run, int x, int y, int watchX, int watchY)
{
    // Read before the click, or the change could already be part of the colour compared with.
    const Rgb before = run.Screen().Pixel(watchX, watchY);
    run.Screen().Click(x, y);
    return run.Screen().WaitFor([&](test::GameScreen& s) { return !Near(s.Pixel(watchX, watchY), before, 8); }, 10s);
}

// A failed ASSERT leaves this function but not its caller, so callers have to check
// HasFatalFailure() before they go on.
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
    // The limit of 20 ends the loop if the message never goes away, and the check after it then
    // reports the failure.
    while (kUnlockMessage(run.Screen()) && closed < 20)
    {
        run.Screen().Click(511, 605);
        ++closed;
        (void)run.Screen().WaitFor([](test::GameScreen& s) { return !kUnlockMessage(s); }, 3s);
    }
    EXPECT_FALSE(kUnlockMessage(run.Screen()));
}

// Shared by the defeat, screen-mode and options runs ------------------------

const Look kPlaying{{{205, 34, {130, 94, 65}}}};
const Look kQuestion{{{240, 600, {55, 37, 26}}, {300, 500, {98, 146, 96}}}};
const Look kOptions{{{215, 120, {109, 90, 78}}, {500, 280, {38, 28, 21}}}};

void OpenFirstLevelSkippingTheTutorial(GameRun& run)
{
    ASSERT_TRUE(run.Started()) << run.Errors();
    ASSERT_TRUE(run.SkipToMainMenu()) << run.Errors();
    OpenFirstLevel(run);
    if (::testing::Test::HasFatalFailure())
        return;
    const Look tip = Tip(192, 560);
    // The tutorial has to be on screen before it can be skipped, so the first tip is waited for.
    ASSERT_TRUE(run.Reach("first_tip", tip));
    ASSERT_TRUE(ClickTo(run, 967, 34, "skip_question", kQuestion));
    run.Screen().Click(390, 535);
    // Both are needed: the level's own look has to show and the tip has to be gone.
    ASSERT_TRUE(run.Reach("tutorial_skipped", [&](test::GameScreen& s) { return kPlaying(s) && !tip(s); }));
}
}
