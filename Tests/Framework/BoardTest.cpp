/*
 * Checks how the application shows boards and passes input on to them, with a real frame manager
 * and boards that log their events. ShowBoard initialises a new board at once, but the change of
 * the stack waits for the manager's next Update, so the tests call Update by hand and look at the
 * stack and the log on both sides of it. Ownership of a board goes along with the call, and the
 * tests keep plain pointers for comparison. The last test calls the application's input handlers
 * one by one and compares what the board receives.
 */
#include "Framework/GameApplication.h"

#include "Core/Widget/FrameManager.h"
#include "Tests/Core/Widget/WidgetProbe.h"
#include "Tests/Support/CanvasApplication.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using widget::test::EventLog;

// A board that notes its initialisation; Init can be made to fail.
class InitBoard : public widget::test::Recorded<widget::BaseBoard>
{
public:
    using Recorded::Recorded;
    LWResultEnum Init(const math::RectF& canvas) override
    {
        // Logs the left edge and the width of the rectangle passed in: the wide canvas of these
        // tests gives "init -171,1366".
        mProbe.Note("init " + std::to_string(static_cast<int>(canvas.x)) + "," +
                    std::to_string(static_cast<int>(canvas.width)));
        return mInitResult;
    }
    // To have an effect it must be set before ShowBoard, which calls Init straight away.
    LWResultEnum mInitResult = LWResultEnum::Ok;
};

// The engine's application with only a frame manager, as start-up leaves it
// for the game's initialisation.
class BoardApplication : public ::test::CanvasApplication
{
public:
    BoardApplication()
    {
        // Reaches from -171 to 1195, which is 171 past either side of a canvas 1024 wide.
        mWideCanvasRect = {-171.0f, 0.0f, 1366.0f, 768.0f};
        mFrameManager = std::make_unique<widget::FrameManager>();
    }
};

class ApplicationBoards : public ::testing::Test
{
protected:
    // The order of these members matters. The log must outlive the boards held by the application,
    // and the manager reference is taken from an application that is already constructed.
    EventLog log;
    BoardApplication application;
    widget::FrameManager& manager = *application.GetFrameManager();

    InitBoard* Show(const std::string& name)
    {
        auto board = std::make_unique<InitBoard>(name, log);
        // Taken before the move empties the unique_ptr. It may be dereferenced until the board is
        // replaced; after that it must not be used to reach the board.
        InitBoard* shown = board.get();
        EXPECT_EQ(application.ShowBoard(std::move(board)), LWResultEnum::Ok);
        return shown;
    }
};

TEST_F(ApplicationBoards, ShowBoardReplacesTheBoardAtTheNextUpdate)
{
    InitBoard* first = Show("first");
    EXPECT_EQ(log, (EventLog{"first init -171,1366"}));
    // Init has run already, but the board is not on the stack until the update below.
    EXPECT_TRUE(manager.Stack().empty());
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    ASSERT_EQ(manager.Stack().size(), 1u);
    EXPECT_EQ(application.GetBoard(), first);

    // The board covers the wide canvas, beyond the canvas's left edge.
    log.clear();
    // One unit inside the left edge of the wide canvas, which lies at -171.
    EXPECT_EQ(manager.OnMouseDown({-170.0f, 5.0f}, 1), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"first down -170,5 1"}));

    log.clear();
    InitBoard* second = Show("second");
    EXPECT_EQ(manager.Stack()[0].frame, first);
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    // The old board still gets this update, and the new one does not. The new board joins the
    // manager before the old one leaves, and the old one is deleted last.
    EXPECT_EQ(log, (EventLog{"second init -171,1366", "first update", "second manager+", "first manager-",
                             "first deleted"}));
    ASSERT_EQ(manager.Stack().size(), 1u);
    EXPECT_EQ(manager.Stack()[0].frame, second);
    EXPECT_EQ(application.GetBoard(), second);
}

TEST_F(ApplicationBoards, ABoardThatFailsItsInitIsNotShown)
{
    InitBoard* shown = Show("shown");
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    auto failing = std::make_unique<InitBoard>("failing", log);
    failing->mInitResult = LWResultEnum::Error;
    log.clear();
    EXPECT_EQ(application.ShowBoard(std::move(failing)), LWResultEnum::Error);
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    // The refused board is destroyed without ever joining the manager, and the update goes to the
    // board that was there before.
    EXPECT_EQ(log, (EventLog{"failing init -171,1366", "failing deleted", "shown update"}));
    EXPECT_EQ(application.GetBoard(), shown);
}

TEST_F(ApplicationBoards, InputEventsReachTheFrameManagerAsTheTableSays)
{
    Show("board");
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    // Keys and characters carry no position by which a frame could be picked, so the board is made
    // the active one before the cases run.
    EXPECT_EQ(manager.SetActiveFrame(application.GetBoard()), LWResultEnum::Ok);
    application.OnMouseMove({10.0f, 20.0f});

    struct Case
    {
        std::function<void()> event;
        EventLog expected;
    };
    // Touches are expected to arrive as button 1 at the touch point; the 7 does not show up in the
    // log.
    const input::Touch touch{7, 30.0f, 40.0f};
    // The cases share one board and run in this order, so state left by one is there for the next.
    // A double click arrives as another press, leaving logs nothing, and a cancelled touch ends
    // like a finished one.
    const Case cases[] = {
        {[&] { application.OnMouseDown({1, 2}, 3); }, {"board down 1,2 3"}},
        {[&] { application.OnMouseUp({1, 2}, 3); }, {"board up 1,2 3"}},
        {[&] { application.OnMouseDoubleClick({1, 2}, 1); }, {"board down 1,2 1"}},
        {[&] { application.OnMouseMove({3, 4}); }, {"board move 3,4"}},
        {[&] { application.OnMouseDrag({5, 6}); }, {"board drag 5,6"}},
        {[&] { application.OnMouseWheel({5, 6}, 120); }, {"board wheel 120"}},
        {[&] { application.OnMouseLeave({5, 6}); }, {}},
        {[&] { application.OnKeyDown(97); }, {"board key down 97"}},
        {[&] { application.OnKeyUp(97); }, {"board key up 97"}},
        {[&] { application.OnChar(L'a'); }, {"board char 97"}},
        {[&] { application.OnTouchBegin(touch); }, {"board down 30,40 1"}},
        {[&] { application.OnTouchMove(touch); }, {"board drag 30,40"}},
        {[&] { application.OnTouchEnd(touch); }, {"board up 30,40 1"}},
        {[&] { application.OnTouchCancel(touch); }, {"board up 30,40 1"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        log.clear();
        cases[i].event();
        EXPECT_EQ(log, cases[i].expected) << "case " << i;
    }
}
}
