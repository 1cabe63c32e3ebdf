/*
 * Checks how a FrameManager orders, updates, draws and removes frames, and where it sends mouse
 * and key input. Test frames and widgets write the events they hear to one shared log, so
 * comparing the log checks both who was called and in which order. A typical test builds frames,
 * hands them to the manager, clears the log, drives the manager and compares. The three flags of
 * AddFrame mean, in order: above ordinary frames, activate, and wait for the next Update. Those of
 * RemoveFrame mean delete and wait. Frames still held by the manager are deleted in TearDown; a
 * frame released without deletion must be deleted by the test itself.
 */
#include "Core/Render/Graphics.h"
#include "Tests/Core/Widget/WidgetProbe.h"
#include "Tests/Support/FakeRender.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace widget;
using namespace widget::test;

// A test board that owns its widgets, as the game's boards do.
class OwningBoard : public TestBoard
{
public:
    using TestBoard::TestBoard;
    // Clears here rather than later, while the board and its members are still whole; the base
    // destructors run after this body.
    ~OwningBoard() override { Clear(true, true); }
};

class FrameStack : public ::testing::Test
{
protected:
    // Declared before the manager so that it is destroyed after it: frames and widgets hold on to
    // this log and still write to it while they are being deleted.
    EventLog log;
    FrameManager manager;

    // Runs after the test body has returned, so handlers set on surviving frames may still be
    // called when the locals they captured are gone.
    void TearDown() override { manager.RemoveAllFrames(true, false); }

    // The caller holds the only pointer until the frame is given to the manager. A frame that is
    // never added has to be deleted by hand.
    OwningBoard* MakeFrame(const std::string& name, float x, float y, float width, float height)
    {
        return new OwningBoard(name, log, x, y, width, height);
    }
    // The position counts from the origin of the parent's layer, not from the corner of the
    // parent's rectangle. A widget at 120,120 in a dialog at 100,100 is therefore hit by a pointer
    // at 130,140, while moving the parent's layer does shift its children.
    TestWidget* AddWidget(Widget* parent, const std::string& name, float x, float y, float width, float height)
    {
        auto* widget = new TestWidget(name, log, x, y, width, height);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(parent->AttachChild(widget), LWResultEnum::Ok);
        return widget;
    }
    // Copies the stack from bottom to top, so a test can compare the whole order with one vector.
    std::vector<Frame*> Frames() const
    {
        std::vector<Frame*> frames;
        for (const FrameManager::StackEntry& entry : manager.Stack())
            frames.push_back(entry.frame);
        return frames;
    }
    // Matches a whole line, name and arguments included; part of a line is not found.
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // The log from now on.
    void Reset() { log.clear(); }
};

TEST_F(FrameStack, FramesAreOrderedByMode)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 10, 10);
    OwningBoard* topMost = MakeFrame("top", 0, 0, 10, 10);
    OwningBoard* dialog = MakeFrame("dialog", 0, 0, 10, 10);
    AddWidget(dialog, "ok", 0, 0, 5, 5);
    Reset();
    EXPECT_EQ(manager.AddFrame(board, false, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(topMost, true, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);
    // A frame hears of its manager before its children do, and is activated only after all of them
    // have joined. Only the dialog is activated, since both AddFrame calls pass false for it.
    EXPECT_EQ(log, (EventLog{"board manager+", "top manager+", "dialog manager+", "ok manager+", "dialog activate"}));
    EXPECT_EQ(manager.GetActiveFrame(), dialog);

    // Frames added after the dialog still go in by mode: board2 lands at index 1, above board but
    // below top, and top2 at index 3, which pushes the dialog up to index 4.
    OwningBoard* secondBoard = MakeFrame("board2", 0, 0, 10, 10);
    OwningBoard* secondTop = MakeFrame("top2", 0, 0, 10, 10);
    EXPECT_EQ(manager.AddFrame(secondBoard, false, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(secondTop, true, false, false), LWResultEnum::Ok);
    EXPECT_EQ(Frames(), (std::vector<Frame*>{board, secondBoard, topMost, secondTop, dialog}));
    EXPECT_EQ(secondBoard->GetManager(), &manager);
}

TEST_F(FrameStack, QueuedFramesJoinAtTheNextUpdateAndAreUpdatedFromTheOneAfter)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 10, 10);
    OwningBoard* late = MakeFrame("late", 0, 0, 10, 10);
    OwningBoard* later = MakeFrame("later", 0, 0, 10, 10);
    EXPECT_EQ(manager.AddFrame(board, false, true, true), LWResultEnum::Ok);
    EXPECT_TRUE(manager.Stack().empty());

    // Queued from a frame's update, and from the activation of a frame that
    // is being added: both join in the same update.
    board->mProbe.mOnEvent = [&](const std::string& event) {
        // The manager check keeps later updates from queueing the frame again. The event name has
        // to be tested first: the board lives until TearDown, where it still hears events such as
        // "manager-" after the captured locals are gone.
        if (event == "update" && !late->GetManager())
        {
            EXPECT_EQ(manager.AddFrame(late, true, true, true), LWResultEnum::Ok);
        }
    };
    late->mProbe.mOnEvent = [&](const std::string& event) {
        if (event == "activate")
        {
            EXPECT_EQ(manager.AddFrame(later, false, false, true), LWResultEnum::Ok);
        }
    };
    ASSERT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    // Queued additions run after the frames have been updated, so the board is in the stack now
    // but has not had an update yet.
    EXPECT_EQ(Frames(), (std::vector<Frame*>{board}));
    EXPECT_FALSE(Logged("board update"));

    Reset();
    ASSERT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    // The last frame to join sits in the middle: it is an ordinary frame, so it goes below the
    // topmost one that was added before it.
    EXPECT_EQ(Frames(), (std::vector<Frame*>{board, later, late}));
    // The new frame joins first, then the old active frame is deactivated, and only then is the
    // new one activated. The frame queued by that activation joins last, in the same pass over the
    // queue.
    EXPECT_EQ(log, (EventLog{"board update", "late manager+", "board deactivate", "late activate", "later manager+"}));

    Reset();
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    // Updates run from the bottom of the stack to the top, not in the order of joining.
    EXPECT_EQ(log, (EventLog{"board update", "later update", "late update"}));
}

TEST_F(FrameStack, ARemovedFrameIsDeletedAtTheNextUpdateNeverInItsHandler)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 100, 100);
    OwningBoard* dialog = MakeFrame("dialog", 10, 10, 50, 50);
    TestWidget* ok = AddWidget(dialog, "ok", 10, 10, 20, 20);
    EXPECT_EQ(manager.AddFrame(board, false, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);

    // Both a queued and an immediate removal from inside the button's handler.
    for (bool deferred : {true, false})
    {
        SCOPED_TRACE(deferred);
        // Set again on each pass, because the button of the previous pass was deleted along with
        // its dialog.
        ok->mProbe.mOnEvent = [&](const std::string& event) {
            // Tests only the start of the event, since the text goes on with the position and the
            // button, as in "down 15,15 1".
            if (event.rfind("down", 0) == 0)
            {
                EXPECT_EQ(manager.RemoveFrame(dialog, true, deferred), LWResultEnum::Ok);
                // Still usable on the stack of its own handler.
                EXPECT_EQ(ok->GetFrame(), dialog);
            }
        };
        Reset();
        ASSERT_EQ(manager.OnMouseDown({15, 15}, 1), LWResultEnum::Ok);
        EXPECT_FALSE(Logged("dialog deleted"));
        ASSERT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
        EXPECT_TRUE(Logged("dialog deleted"));
        EXPECT_EQ(Frames(), (std::vector<Frame*>{board}));
        // Checked only for the queued removal, where the dialog is still in the stack when the
        // update starts. After an immediate removal it has already left the stack, so its button
        // is not updated again.
        if (deferred)
        {
            // The widgets were updated before the removal ran.
            EXPECT_LT(std::find(log.begin(), log.end(), "ok update"), std::find(log.begin(), log.end(), "dialog deleted"));
        }
        // The board below the closed dialog takes the keys.
        EXPECT_EQ(manager.GetActiveFrame(), board);
        Reset();
        manager.OnKeyDown(13);
        EXPECT_EQ(log, (EventLog{"board key down 13"}));

        // Replaces the deleted dialog for the next pass. The one made in the last pass has no
        // handler and serves for the double removal below the loop.
        dialog = MakeFrame("dialog", 10, 10, 50, 50);
        ok = AddWidget(dialog, "ok", 10, 10, 20, 20);
        EXPECT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);
    }

    // A frame that is not in the stack (removed twice) is left alone.
    EXPECT_EQ(manager.RemoveFrame(dialog, true, true), LWResultEnum::Ok);
    EXPECT_EQ(manager.RemoveFrame(dialog, true, true), LWResultEnum::Ok);
    Reset();
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    // Two removals were queued for the same frame. The first takes it out and deletes it, and the
    // second must find nothing and not touch the pointer.
    EXPECT_EQ(std::count(log.begin(), log.end(), "dialog deleted"), 1);
}

TEST_F(FrameStack, AModalFrameStopsTheMouseAndKeepsItsActivation)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 1024, 768);
    AddWidget(board, "under", 0, 0, 1024, 768);
    OwningBoard* dialog = MakeFrame("dialog", 100, 100, 200, 200);
    AddWidget(dialog, "ok", 120, 120, 50, 50);
    EXPECT_EQ(manager.AddFrame(board, false, true, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);

    // Outside the dialog: nobody below hears it, the dialog stays active.
    Reset();
    // Both points miss the dialog, which covers 100 to 300 each way, but lie on the widget that
    // fills the board. It would write to the log if the events got through.
    for (const math::Point2& outside : {math::Point2{500, 500}, math::Point2{10, 10}})
    {
        EXPECT_EQ(manager.OnMouseDown(outside, 1), LWResultEnum::Ok);
        EXPECT_EQ(manager.OnMouseMove(outside), LWResultEnum::Ok);
        EXPECT_EQ(manager.OnMouseUp(outside, 1), LWResultEnum::Ok);
    }
    // An empty log also shows that the presses outside did not deactivate the dialog.
    EXPECT_EQ(log, EventLog{});
    EXPECT_EQ(manager.GetActiveFrame(), dialog);

    // Inside its rectangle but beside its widgets: the dialog itself takes it.
    EXPECT_EQ(manager.OnMouseDown({250, 250}, 1), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"dialog down 250,250 1"}));
    Reset();
    // This point is inside the button, which covers 120 to 170, so the button takes the press
    // instead of the dialog. The last number in the line is the mouse button.
    EXPECT_EQ(manager.OnMouseDown({130, 140}, 3), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"ok down 130,140 3"}));
}

TEST_F(FrameStack, MouseGoesToTheTopmostFrameUnderThePointer)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 400, 400);
    TestWidget* back = AddWidget(board, "back", 0, 0, 400, 400);
    OwningBoard* top = MakeFrame("top", 100, 100, 100, 100);
    AddWidget(top, "front", 100, 100, 50, 50);
    EXPECT_EQ(manager.AddFrame(board, false, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(top, true, false, false), LWResultEnum::Ok);

    Reset();
    EXPECT_EQ(manager.OnMouseDown({120, 130}, 1), LWResultEnum::Ok);
    // The press activates the frame under the pointer before the widget hears it, although the
    // frame was added without activation.
    EXPECT_EQ(log, (EventLog{"top activate", "front down 120,130 1"}));
    EXPECT_EQ(manager.GetActiveFrame(), top);

    // A wheel over the top frame's own rectangle, then a move onto the board.
    Reset();
    // The point 180,180 is in the top frame but outside its widget, which ends at 150, so the
    // frame itself gets the wheel. The wheel does not move the focus; the first focus line comes
    // from the move after it.
    EXPECT_EQ(manager.OnMouseWheel({180, 180}, 120), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseMove({50, 60}), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"top wheel 120", "back focus+", "board within+", "back move 50,60"}));
    EXPECT_EQ(manager.GetFocusFrame(), board);

    // A move onto the top frame takes the focus from the board.
    Reset();
    EXPECT_EQ(manager.OnMouseMove({130, 110}), LWResultEnum::Ok);
    // The old focus is taken away completely, widget first and then its frame, before the new
    // widget and frame are told. The move itself is delivered last.
    EXPECT_EQ(log, (EventLog{"back focus-", "board within-", "front focus+", "top within+", "front move 130,110"}));

    // Over nothing: the focus goes, and a press deactivates the active frame.
    Reset();
    // Two separate states are cleared by two separate events: the move ends the focus, and the
    // press ends the activation.
    EXPECT_EQ(manager.OnMouseMove({500, 500}), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseDown({500, 500}, 1), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"front focus-", "top within-", "top deactivate"}));
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_EQ(manager.GetFocusFrame(), nullptr);
    EXPECT_FALSE(back->IsFocused());
}

TEST_F(FrameStack, ADisabledWidgetSwallowsThePress)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 400, 400);
    OwningBoard* top = MakeFrame("top", 0, 0, 100, 100);
    TestWidget* button = AddWidget(top, "button", 0, 0, 50, 50);
    EXPECT_EQ(button->SetDisabled(true), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(board, false, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(top, true, false, false), LWResultEnum::Ok);

    Reset();
    // The press activates the frame but stops at the disabled button. It falls through neither to
    // the button's own frame nor to the board below.
    EXPECT_EQ(manager.OnMouseDown({10, 10}, 1), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseUp({10, 10}, 1), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"top activate"}));
}

TEST_F(FrameStack, KeysGoToTheActiveFramesKeyFocus)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 100, 100);
    TestWidget* field = AddWidget(board, "field", 0, 0, 10, 10);
    EXPECT_EQ(manager.AddFrame(board, false, false, false), LWResultEnum::Ok);

    Reset();
    // With no active frame a key goes nowhere, and that still counts as success.
    EXPECT_EQ(manager.OnKeyDown(13), LWResultEnum::Ok);
    EXPECT_EQ(log, EventLog{});

    EXPECT_EQ(manager.SetActiveFrame(board), LWResultEnum::Ok);
    Reset();
    EXPECT_EQ(manager.OnKeyDown(13), LWResultEnum::Ok);
    // The first key went to the board itself, as no widget had been given the key focus. From here
    // on the field gets the keys instead.
    board->SetKeyFocus(field);
    EXPECT_EQ(manager.OnKeyUp(13), LWResultEnum::Ok);
    // The character is logged by its code, and 'q' is 113.
    EXPECT_EQ(manager.OnChar(L'q'), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"board key down 13", "field key up 13", "field char 113"}));

    // Detaching the key-focus widget leaves no key focus behind.
    EXPECT_EQ(board->RemoveChild(field), LWResultEnum::Ok);
    delete field;
    Reset();
    // The key does not fall back to the board either, unlike the one sent before the field was
    // given the key focus.
    EXPECT_EQ(manager.OnKeyDown(13), LWResultEnum::Ok);
    EXPECT_EQ(log, EventLog{});
}

// A slider-like widget that takes the pointer on press, inside a panel moved
// right by 100, beside a button.
class Captured : public FrameStack
{
protected:
    OwningBoard* board = nullptr;
    TestWidget* panel = nullptr;
    TestWidget* slider = nullptr;
    TestWidget* button = nullptr;

    // Leaves each test with the slider already capturing the pointer and an empty log.
    void SetUp() override
    {
        board = MakeFrame("board", 0, 0, 400, 400);
        panel = AddWidget(board, "panel", 0, 0, 100, 100);
        // Moves the panel's origin to x = 100, so the pointer at 110,10 is at 10,10 for the
        // slider. Positions logged by the slider are lower by 100 than those sent to the manager.
        panel->GetLayer()->SetPosition({100, 0, 0});
        slider = AddWidget(panel, "slider", 0, 0, 50, 20);
        slider->mCaptureOnPress = true;
        button = AddWidget(board, "button", 300, 0, 50, 50);
        EXPECT_EQ(manager.AddFrame(board, false, true, false), LWResultEnum::Ok);
        EXPECT_EQ(manager.OnMouseDown({110, 10}, 1), LWResultEnum::Ok);
        // Fatal on purpose: when SetUp fails this way, the test body is skipped, and without a
        // capture its checks would mean nothing.
        ASSERT_TRUE(slider->IsCaptured());
        Reset();
    }
};

TEST_F(Captured, OnlyTheCapturingWidgetSeesTheMouseUntilRelease)
{
    EXPECT_EQ(manager.GetCapture().widget, slider);

    // Over the button: the button's state does not change.
    EXPECT_EQ(manager.OnMouseDrag({310, 10}), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseDown({310, 10}, 3), LWResultEnum::Ok);
    // Positions are turned into the slider's own coordinates and not limited to its width of 50:
    // 310 minus 100 gives 210. A press of another button neither ends the capture nor reaches the
    // widget under the pointer.
    EXPECT_EQ(log, (EventLog{"slider captured drag 210,10", "slider captured down 210,10"}));
    EXPECT_FALSE(button->IsFocused());

    // Release ends the capture and the hover test runs at the pointer.
    Reset();
    EXPECT_EQ(manager.OnMouseUp({310, 10}, 1), LWResultEnum::Ok);
    // The slider hears the release first. The button then gets the focus and a move, not the
    // release, and its position is not shifted because it sits directly on the board.
    EXPECT_EQ(log, (EventLog{"slider captured up 210,10", "button focus+", "board within+", "button move 310,10"}));
    EXPECT_FALSE(slider->IsCaptured());
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
}

TEST_F(Captured, CapturedDragsAreHitTestedInsideTheCapturingLayer)
{
    EXPECT_EQ(manager.OnMouseDrag({120, 10}), LWResultEnum::Ok);
    // A captured drag is delivered twice: first to the capturing widget wherever the pointer is,
    // then as an ordinary drag if the pointer hits something inside that widget's layer. Here 120
    // minus 100 gives 20, which is on the slider, so it also gains the focus.
    EXPECT_EQ(log, (EventLog{"slider captured drag 20,10", "slider focus+", "panel within+", "board within+",
                             "slider drag 20,10"}));
    // Off the slider nothing there takes it, and the focus goes.
    Reset();
    EXPECT_EQ(manager.OnMouseDrag({200, 200}), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"slider captured drag 100,200", "slider focus-", "panel within-", "board within-"}));
}

TEST_F(Captured, TheCaptureGoesWithItsWidgetOrFrame)
{
    EXPECT_EQ(panel->RemoveChild(slider), LWResultEnum::Ok);
    // The capture ends as soon as the widget is detached, without waiting for a release or an
    // update.
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
    EXPECT_FALSE(slider->IsCaptured());
    delete slider;
    Reset();
    EXPECT_EQ(manager.OnMouseMove({310, 10}), LWResultEnum::Ok);
    EXPECT_TRUE(Logged("button move 310,10"));

    auto* grip = AddWidget(board, "grip", 0, 300, 10, 10);
    grip->mCaptureOnPress = true;
    EXPECT_EQ(manager.OnMouseDown({5, 305}, 1), LWResultEnum::Ok);
    ASSERT_EQ(manager.GetCapture().widget, grip);
    // Even an immediate removal puts off the deletion until the next Update, but the capture must
    // already be gone when this call returns.
    EXPECT_EQ(manager.RemoveFrame(board, true, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    EXPECT_TRUE(Logged("board deleted"));
    // The release arrives after the widget that took the press has been deleted, and has to be
    // accepted all the same.
    EXPECT_EQ(manager.OnMouseUp({5, 305}, 1), LWResultEnum::Ok);
}

TEST_F(FrameStack, RemoveAllFramesAlsoTakesTheQueuedOnes)
{
    OwningBoard* shown = MakeFrame("shown", 0, 0, 10, 10);
    OwningBoard* queued = MakeFrame("queued", 0, 0, 10, 10);
    EXPECT_EQ(manager.AddFrame(shown, false, true, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.RemoveFrame(shown, true, true), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(queued, false, false, true), LWResultEnum::Ok);
    Reset();
    manager.RemoveAllFrames(true, false);
    // The queued frame never joined, so it is deleted without a "manager-" line. The shown one is
    // deleted once, although it was both in the stack and queued for removal.
    EXPECT_EQ(log, (EventLog{"shown manager-", "shown deleted", "queued deleted"}));
    // The queues must have been emptied as well, or this update would work on deleted frames.
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    EXPECT_TRUE(manager.Stack().empty());

    // Without deleting, only a frame already queued for deletion goes.
    OwningBoard* kept = MakeFrame("kept", 0, 0, 10, 10);
    OwningBoard* leaving = MakeFrame("leaving", 0, 0, 10, 10);
    EXPECT_EQ(manager.AddFrame(kept, false, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(leaving, false, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.RemoveFrame(leaving, true, true), LWResultEnum::Ok);
    Reset();
    manager.RemoveAllFrames(false, false);
    // The kept frame hears nothing at all, not even "manager-". It goes back to the test, which
    // deletes it below.
    EXPECT_EQ(log, (EventLog{"leaving deleted"}));
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    delete kept;
}

TEST_F(FrameStack, TheCursorFollowsThePointerAboveEveryFrame)
{
    auto* cursor = new TestWidget("cursor", log, 0, 0, 4, 4);
    manager.SetCursorWidget(cursor, true);
    EXPECT_EQ(manager.OnMouseMove({30, 40}), LWResultEnum::Ok);
    // The cursor's layer is moved to the pointer position even though there is no frame to take
    // the move.
    EXPECT_EQ(cursor->GetLayer()->GetPosition(), (math::Point3{30, 40, 0}));
    Reset();
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"cursor update"}));
}

TEST_F(FrameStack, FramesDrawBottomToTopThenTheCursor)
{
    render::test::FakeRender render;
    ASSERT_EQ(render.Init(), LWResultEnum::Ok);
    OwningBoard* dialog = MakeFrame("dialog", 0, 0, 10, 10);
    OwningBoard* board = MakeFrame("board", 0, 0, 10, 10);
    auto* cursor = new TestWidget("cursor", log, 0, 0, 4, 4);
    // The list type is spelled out because the pointers have different types and the loop could
    // not deduce a common one. Each widget is handed back the listener it already has.
    for (Widget* widget : std::initializer_list<Widget*>{dialog, board, cursor})
        widget->SetListener(widget->GetListener(), true);
    // The dialog is added before the board but must be drawn after it, which shows that drawing
    // follows the stack and not the order of adding.
    EXPECT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(board, false, false, false), LWResultEnum::Ok);
    manager.SetCursorWidget(cursor, true);

    render::Graphics graphics(&render);
    Reset();
    ASSERT_EQ(manager.Draw(graphics), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"board predraw", "board postdraw", "dialog predraw", "dialog postdraw",
                             "cursor predraw", "cursor postdraw"}));

    // A failing draw stops the pass.
    board->mProbe.mResult = LWResultEnum::Error;
    Reset();
    EXPECT_EQ(manager.Draw(graphics), LWResultEnum::Error);
    // The board's own postdraw is skipped too, along with the dialog and the cursor above it.
    EXPECT_EQ(log, (EventLog{"board predraw"}));
}

TEST_F(FrameStack, AFailingFrameUpdateStopsTheUpdate)
{
    OwningBoard* first = MakeFrame("first", 0, 0, 10, 10);
    OwningBoard* second = MakeFrame("second", 0, 0, 10, 10);
    OwningBoard* queued = MakeFrame("queued", 0, 0, 10, 10);
    EXPECT_EQ(manager.AddFrame(first, false, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(second, false, false, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.AddFrame(queued, false, false, true), LWResultEnum::Ok);
    first->mProbe.mResult = LWResultEnum::Error;
    Reset();
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Error);
    // The failing frame is at the bottom, so the one above it is not updated.
    EXPECT_EQ(log, (EventLog{"first update"}));
    // The queue is not run after a failed frame update. The frame stays queued, and TearDown
    // deletes it from there.
    EXPECT_EQ(queued->GetManager(), nullptr);
}

TEST_F(FrameStack, ClosingTheActiveFrameActivatesTheOneBelowIt)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 100, 100);
    OwningBoard* panel = MakeFrame("panel", 0, 0, 50, 50);
    OwningBoard* dialog = MakeFrame("dialog", 0, 0, 10, 10);
    manager.AddFrame(board, false, false, false);
    manager.AddFrame(panel, true, false, false);
    manager.ShowDialog(dialog, false);
    Reset();
    ASSERT_EQ(manager.RemoveFrame(dialog, true, false), LWResultEnum::Ok);
    // The frame below is activated within the call itself, after the dialog has left. The dialog
    // gets no "deactivate" line.
    EXPECT_EQ(log, (EventLog{"dialog manager-", "panel activate"}));
    EXPECT_EQ(manager.GetActiveFrame(), panel);

    // A frame that is not the active one changes nothing; the bottom frame
    // has nothing below it.
    manager.RemoveFrame(board, false, false);
    EXPECT_EQ(manager.GetActiveFrame(), panel);
    manager.RemoveFrame(panel, false, false);
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    // Both were removed without the delete flag, so they belong to the test again.
    delete board;
    delete panel;
}

// Every way a widget or a frame goes away leaves nothing pointing at it: the
// next mouse event and key would otherwise reach freed memory.
TEST_F(FrameStack, ADeletedWidgetLeavesNoFocusKeyFocusOrCaptureBehind)
{
    enum class Way
    {
        Delete,
        ClearFrame,
        ClearParent,
    };
    // Covers the widget deleted directly, deleted by its parent, and deleted along with everything
    // else in the frame.
    const Way ways[] = {Way::Delete, Way::ClearFrame, Way::ClearParent};
    for (Way way : ways)
    {
        // The cast is needed because a scoped enum does not convert to a number by itself.
        SCOPED_TRACE(static_cast<int>(way));
        OwningBoard* board = MakeFrame("board", 0, 0, 100, 100);
        TestWidget* panel = AddWidget(board, "panel", 0, 0, 100, 100);
        TestWidget* grip = AddWidget(panel, "grip", 0, 0, 20, 20);
        grip->mCaptureOnPress = true;
        manager.AddFrame(board, false, true, false);
        // The order matters: the move gives the grip the focus, and the press that follows gives
        // it the capture.
        manager.OnMouseMove({5, 5});
        manager.OnMouseDown({5, 5}, 1);
        board->SetKeyFocus(grip);
        // These make sure the pointers are really set; otherwise the null checks after the
        // deletion would pass without testing anything.
        ASSERT_EQ(board->GetFocus(), grip);
        ASSERT_EQ(manager.GetCapture().widget, grip);

        if (way == Way::Delete)
            delete grip;
        else if (way == Way::ClearParent)
            panel->Clear(true, true);
        else
            board->Clear(true, true);
        EXPECT_EQ(board->GetFocus(), nullptr);
        EXPECT_EQ(board->GetKeyFocus(), nullptr);
        EXPECT_EQ(manager.GetCapture().widget, nullptr);
        // Clearing the frame deletes the panel as well, so it can only be looked at in the other
        // two cases.
        if (way != Way::ClearFrame)
        {
            EXPECT_FALSE(panel->IsFocusWithin());
            EXPECT_TRUE(panel->Children().empty());
        }
        EXPECT_EQ(manager.OnMouseMove({6, 6}), LWResultEnum::Ok);
        EXPECT_EQ(manager.OnMouseUp({6, 6}, 1), LWResultEnum::Ok);
        EXPECT_EQ(manager.OnKeyDown(13), LWResultEnum::Ok);
        // Deletes this pass's board, so the next pass starts with an empty manager.
        manager.RemoveAllFrames(true, false);
    }
}

TEST_F(FrameStack, ADeletedFrameLeavesTheManager)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 100, 100);
    OwningBoard* dialog = MakeFrame("dialog", 0, 0, 100, 100);
    TestWidget* grip = AddWidget(dialog, "grip", 0, 0, 20, 20);
    grip->mCaptureOnPress = true;
    OwningBoard* queued = MakeFrame("queued", 0, 0, 10, 10);
    manager.AddFrame(board, false, false, false);
    manager.ShowDialog(dialog, false);
    manager.OnMouseMove({5, 5});
    manager.OnMouseDown({5, 5}, 1);
    ASSERT_EQ(manager.GetFocusFrame(), dialog);
    // Queued for removal or for adding, then deleted by their owner before the update.
    manager.RemoveFrame(dialog, true, true);
    manager.AddFrame(queued, false, false, true);

    delete dialog;
    delete queued;
    // The stack is already correct before any update: a frame takes itself out when it is deleted.
    EXPECT_EQ(Frames(), (std::vector<Frame*>{board}));
    // Unlike RemoveFrame, deleting the active frame does not activate the one below it.
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_EQ(manager.GetFocusFrame(), nullptr);
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
    EXPECT_EQ(manager.OnMouseMove({6, 6}), LWResultEnum::Ok);
    // Both queued operations must have been dropped with their frames; running them here would use
    // deleted pointers.
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    EXPECT_EQ(Frames(), (std::vector<Frame*>{board}));
}

TEST_F(FrameStack, AWidgetGoneBeforeItsLayerTakesItsHitListenerAlong)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 100, 100);
    manager.AddFrame(board, false, false, false);
    // A local layer that the widget uses without owning, so it is still there after the widget is
    // deleted. Its 20 by 20 area takes the hits, not the 1 by 1 size given to the widget.
    layer::RectHitLayer look(0, 0, 20, 20);
    auto* widget = new TestWidget("widget", log, 0, 0, 1, 1);
    widget->SetLayer(&look, false, false);
    look.SetListener(widget);
    board->AttachChild(widget);
    manager.OnMouseMove({5, 5});
    ASSERT_TRUE(Logged("widget move 5,5"));

    delete widget;
    // A listener left in place would send the next press to the deleted widget.
    EXPECT_EQ(look.GetListener(), nullptr);
    EXPECT_EQ(manager.OnMouseDown({5, 5}, 1), LWResultEnum::Ok);
    // The board lives until TearDown but this layer ends with the test body, so it has to be taken
    // out of the board's layer first.
    board->GetLayer()->RemoveChild(&look);
}

TEST_F(FrameStack, RemovingAllFramesWithoutTellingThemLeavesNoPointerToThem)
{
    OwningBoard* kept = MakeFrame("kept", 0, 0, 100, 100);
    OwningBoard* leaving = MakeFrame("leaving", 0, 0, 100, 100);
    TestWidget* grip = AddWidget(leaving, "grip", 0, 0, 20, 20);
    grip->mCaptureOnPress = true;
    manager.AddFrame(kept, false, false, false);
    manager.AddFrame(leaving, true, false, false);
    manager.OnMouseMove({5, 5});
    manager.OnMouseDown({5, 5}, 1);
    ASSERT_EQ(manager.GetActiveFrame(), leaving);
    ASSERT_EQ(manager.GetCapture().widget, grip);
    manager.RemoveFrame(leaving, true, true);

    // Deletes the frame whose removal is queued and only lets go of the other. The active, focus
    // and capture pointers all refer to the deleted one.
    manager.RemoveAllFrames(false, false);
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_EQ(manager.GetFocusFrame(), nullptr);
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
    EXPECT_EQ(manager.OnMouseUp({5, 5}, 1), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnKeyDown(13), LWResultEnum::Ok);
    // The link back to the manager is cleared even for a frame that is merely released.
    EXPECT_EQ(kept->GetManager(), nullptr);
    delete kept;
}

TEST_F(FrameStack, EveryQueuedOperationRunsAndTheFirstFailureIsReported)
{
    OwningBoard* board = MakeFrame("board", 0, 0, 10, 10);
    manager.AddFrame(board, false, false, false);
    std::vector<OwningBoard*> added;
    for (const char* name : {"refusing", "second", "third"})
    {
        added.push_back(MakeFrame(name, 0, 0, 10, 10));
        manager.AddFrame(added.back(), false, false, true);
    }
    // It refuses to join and, later, to leave.
    Probe& refusing = added[0]->mProbe;
    // Sets the result anew for each event, so only joining and leaving fail. Were the error to
    // stay, the frame's own update would fail in the next Update and the queued removals would not
    // run.
    refusing.mOnEvent = [&refusing](const std::string& event) {
        refusing.mResult = event == "manager+" || event == "manager-" ? LWResultEnum::Error : LWResultEnum::Ok;
    };
    manager.RemoveFrame(board, true, true);
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Error);
    // The refusing frame is in the stack all the same: its error is reported but does not undo the
    // joining. The board's removal, queued after the failed addition, has also run.
    EXPECT_EQ(Frames(), (std::vector<Frame*>(added.begin(), added.end())));
    EXPECT_TRUE(Logged("board deleted"));

    // Removals too: the refusing frame fails, the others still go.
    for (OwningBoard* frame : added)
        manager.RemoveFrame(frame, true, true);
    Reset();
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Error);
    EXPECT_TRUE(manager.Stack().empty());
    // Counts all three, so the frame that refused to leave was deleted too.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find(" deleted") != std::string::npos; }),
              3);
}
}
