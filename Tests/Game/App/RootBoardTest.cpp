/*
 * Checks how the root board passes pointer events, updates and draws to its modal and banner
 * windows, and when its debug keys act. The windows under test write what reaches them into one
 * shared log, so comparing the log checks the order of calls as well as their number. Pointer
 * events enter through the game, as they would in play, while updates, draws and keys go straight
 * to the board. The log is cleared before a step whose calls are to be seen alone.
 */
#include "Tests/Game/App/GameFixture.h"

#include "Game/Screens/HUDWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace zv::test
{
namespace
{
using Log = std::vector<std::string>;

// A window that notes what reaches it, and its deletion.
class NotingWindow : public HUDWindow
{
public:
    NotingWindow(std::string name, Log& log) : mName(std::move(name)), mLog(log) {}
    // Deletion is logged like any other event, so a test can tell in which update the board let go
    // of the window.
    ~NotingWindow() override { Note("deleted"); }

    // The graphics pointer is never touched, which lets the tests draw with null.
    void draw(render::Graphics*) override { Note("draw"); }
    void update(float dt) override
    {
        // The base class still has to run, because it advances the clock that a test reads.
        HUDWindow::update(dt);
        Note("update");
    }
    void onMouseMove(int x, int y) override { Note("move " + Where(x, y)); }
    void onMouseUp(int x, int y) override { Note("up " + Where(x, y)); }
    void onMouseDown(int x, int y) override { Note("down " + Where(x, y)); }

private:
    static std::string Where(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Note(const std::string& what) { mLog.push_back(mName + " " + what); }

    std::string mName;
    // Held by reference and written to even from the destructor, so the log has to outlive the
    // window.
    Log& mLog;
};

class RootBoardTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        TestGame& game = Start();
        board = game.getRootBoard();
        // A fatal failure in SetUp keeps the test body from running, so the tests use the board
        // without checking it again.
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(game.GetFrameManager()->Update(0.0f), LWResultEnum::Ok);
        ASSERT_EQ(game.GetFrameManager()->SetActiveFrame(board), LWResultEnum::Ok);
    }

    // Borrowed from the game and not deleted here.
    RootBoard* board = nullptr;
    Log log;
};

TEST_F(RootBoardTest, TakesThePointerEverywhereAndLoadsItsFonts)
{
    // Far outside the wide canvas, in the bars.
    mGame->OnMouseMove({-1000.5f, 2000.9f});
    // Fractions are cut off toward zero: -1000.5 becomes -1000, not -1001, and 2000.9 becomes
    // 2000.
    EXPECT_EQ(board->getPointerX(), -1000);
    EXPECT_EQ(board->getPointerY(), 2000);
    for (size_t i = 0; i < RootBoard::kFontNames.size(); ++i)
        EXPECT_EQ(board->getFont(i)->GetName(), std::wstring(L"pz/data/fonts/") + RootBoard::kFontNames[i]);
    // A font that cannot be loaded is reported, yet the loop above still finds a named font at
    // every index of the table.
    EXPECT_TRUE(::test::LogCapture::Contains(L"pz/data/fonts/main_42_3(0): the font cannot be loaded"));
}

TEST_F(RootBoardTest, AModalWindowTakesPressesAndReleasesBeforeTheBattlefield)
{
    board->setModalWindow(std::make_unique<NotingWindow>("modal", log));
    struct Case
    {
        const char* what;
        std::function<void()> event;
        Log expected;
    };
    // A left press arrives as a press followed by a move to the same point, with 10.7 and 20.2 cut
    // to 10 and 20. A right press and the wheel leave no trace in the window, while a release
    // arrives whichever of the two buttons it comes from.
    const Case cases[] = {
        {"left press", [&] { mGame->OnMouseDown({10.7f, 20.2f}, 1); }, {"modal down 10,20", "modal move 10,20"}},
        {"right press", [&] { mGame->OnMouseDown({10, 20}, 3); }, {}},
        {"left release", [&] { mGame->OnMouseUp({11, 21}, 1); }, {"modal up 11,21"}},
        {"right release", [&] { mGame->OnMouseUp({12, 22}, 3); }, {"modal up 12,22"}},
        {"move", [&] { mGame->OnMouseMove({30, 40}); }, {"modal move 30,40"}},
        {"drag", [&] { mGame->OnMouseDrag({50, 60}); }, {"modal move 50,60"}},
        {"wheel", [&] { mGame->OnMouseWheel({50, 60}, 120); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.clear();
        c.event();
        EXPECT_EQ(log, c.expected);
    }
    // A drag leaves the cursor where the last move put it.
    EXPECT_EQ(board->getPointerX(), 30);
    EXPECT_EQ(board->getPointerY(), 40);
}

TEST_F(RootBoardTest, ClosedWindowsAreDeletedAtTheNextUpdateAndOpenOnesDrawnLastTheBannerNotOverAQuestion)
{
    auto modal = std::make_unique<NotingWindow>("modal", log);
    // The board takes over ownership below, so this plain pointer is good only until the update
    // that deletes the window.
    NotingWindow* modalWindow = modal.get();
    board->setModalWindow(std::move(modal));
    board->setBannerWindow(std::make_unique<NotingWindow>("banner", log));
    ASSERT_EQ(board->Update(0.5f), LWResultEnum::Ok);
    EXPECT_EQ(log, (Log{"modal update", "banner update"}));
    EXPECT_EQ(modalWindow->clock, 0.5f);

    // While a question is asked the banner is not drawn over it.
    log.clear();
    ASSERT_EQ(board->OnPostDraw(nullptr, nullptr), LWResultEnum::Ok);
    EXPECT_EQ(log, (Log{"modal draw"}));

    log.clear();
    // Closing only marks the window; it stays in place until the board's next update.
    modalWindow->alive = false;
    ASSERT_EQ(board->Update(0.5f), LWResultEnum::Ok);
    // The closed window is deleted without a last update of its own, and the banner is still
    // updated in the same pass.
    EXPECT_EQ(log, (Log{"modal deleted", "banner update"}));
    EXPECT_EQ(board->getModalWindow(), nullptr);
    ASSERT_NE(board->getBannerWindow(), nullptr);

    log.clear();
    ASSERT_EQ(board->OnPostDraw(nullptr, nullptr), LWResultEnum::Ok);
    EXPECT_EQ(log, (Log{"banner draw"}));
}

TEST_F(RootBoardTest, DebugKeysActOnlyInTheDebugModeWhileALevelIsPlayed)
{
    PZMap* map = board->getMap();
    struct Case
    {
        bool debug;
        ScreenState state;
        bool acts;
    };
    // Both conditions are needed: the first row has debug mode and a level in play, and each other
    // row lacks one of them.
    const Case cases[] = {
        {true, ScreenPlaying, true},
        {false, ScreenPlaying, false},
        {true, ScreenMainMenu, false},
        {true, ScreenPauseMenu, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.debug) + " in " + std::to_string(c.state));
        map->setDebugMode(c.debug);
        map->setScreenState(c.state);
        map->setLives(3.0f, 20.0f);
        // The two displays are switched over rather than set, and their state carries on from case
        // to case, so the expectation is relative to the value before the keys.
        const bool timing = map->isWaveTimingShown();
        const bool ranges = map->isRangeShown();
        // The keys are accepted with Ok even where they do nothing. The h key fills the lives, and
        // the lives are reset to 3 of 20 for every case so that its effect shows.
        for (int key : {'1', '3', 'h', 'x'})
            ASSERT_EQ(board->OnKeyDown(key), LWResultEnum::Ok);
        EXPECT_EQ(map->isWaveTimingShown(), c.acts ? !timing : timing);
        EXPECT_EQ(map->isRangeShown(), c.acts ? !ranges : ranges);
        EXPECT_EQ(map->getLives(), c.acts ? 100.0f : 3.0f);
        EXPECT_EQ(map->getMaxLives(), c.acts ? 100.0f : 20.0f);
    }
}
}
}
