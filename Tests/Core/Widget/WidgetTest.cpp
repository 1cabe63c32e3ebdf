/*
 * Checks the widget tree by comparing whole event logs, so a missing, extra or misplaced
 * notification fails the test just as a wrong one does. The fixture builds a small tree of
 * recorded widgets and empties the log, then a test acts on the board or on a widget and compares
 * what was written. Focus, the disabled state, attaching, detaching and updating are covered this
 * way. Two tests set a probe's answer to Error to see where a walk ends. The tests without the
 * fixture cover the deletion of a subtree and the numbering of type ids.
 */
#include "Tests/Core/Widget/WidgetProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace widget;
using namespace widget::test;

// A board with panel X (children a, b) and panel Y (child c), side by side.
class WidgetTree : public ::testing::Test
{
protected:
    // Declared first and so destroyed last, because the widgets below write "deleted" into it from
    // their destructors. For the same reason of order, children are declared after their parents
    // and go before them.
    EventLog log;
    TestBoard board{"board", log, 0.0f, 0.0f, 400.0f, 200.0f};
    TestWidget x{"X", log, 0.0f, 0.0f, 200.0f, 200.0f};
    TestWidget y{"Y", log, 200.0f, 0.0f, 200.0f, 200.0f};
    TestWidget a{"a", log, 0.0f, 0.0f, 100.0f, 100.0f};
    TestWidget b{"b", log, 100.0f, 0.0f, 100.0f, 100.0f};
    TestWidget c{"c", log, 200.0f, 0.0f, 100.0f, 100.0f};

    void SetUp() override
    {
        // The order of attaching fixes the order that the tests expect: X with its children before
        // Y.
        EXPECT_EQ(board.AttachChild(&x), LWResultEnum::Ok);
        EXPECT_EQ(board.AttachChild(&y), LWResultEnum::Ok);
        EXPECT_EQ(x.AttachChild(&a), LWResultEnum::Ok);
        EXPECT_EQ(x.AttachChild(&b), LWResultEnum::Ok);
        EXPECT_EQ(y.AttachChild(&c), LWResultEnum::Ok);
        // Drops the notifications of the attaching above, so that a test's log starts empty.
        log.clear();
    }
    void TearDown() override { log.clear(); }
};

TEST_F(WidgetTree, FocusMovesOnlyAlongTheUnsharedAncestors)
{
    ASSERT_EQ(board.SetFocus(&a), LWResultEnum::Ok);
    // The focused widget hears of it first, then its ancestors from the nearest up to the board.
    EXPECT_EQ(log, (EventLog{"a focus+", "X within+", "board within+"}));

    // A sibling: the shared parent keeps its state and hears nothing.
    log.clear();
    EXPECT_EQ(board.SetFocus(&b), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"a focus-", "b focus+"}));
    EXPECT_TRUE(x.IsFocusWithin());

    // Into the other panel: X loses before Y gains.
    log.clear();
    EXPECT_EQ(board.SetFocus(&c), LWResultEnum::Ok);
    // The board is the nearest ancestor that b and c share, so it does not appear.
    EXPECT_EQ(log, (EventLog{"b focus-", "X within-", "c focus+", "Y within+"}));
    EXPECT_FALSE(x.IsFocusWithin());
    EXPECT_TRUE(c.IsFocused());

    // From the panel to its own child: the panel is focused-within instead.
    EXPECT_EQ(board.SetFocus(&y), LWResultEnum::Ok);
    log.clear();
    EXPECT_EQ(board.SetFocus(&c), LWResultEnum::Ok);
    // Y hears "within+" although it had the focus itself a moment ago: a widget's own focus does
    // not count as focus within it.
    EXPECT_EQ(log, (EventLog{"Y focus-", "c focus+", "Y within+"}));

    log.clear();
    EXPECT_EQ(board.SetFocus(nullptr), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"c focus-", "Y within-", "board within-"}));
    EXPECT_EQ(board.GetFocus(), nullptr);
}

TEST_F(WidgetTree, AFailingFocusNotificationStopsTheWalk)
{
    EXPECT_EQ(board.SetFocus(&a), LWResultEnum::Ok);
    log.clear();
    a.mProbe.mResult = LWResultEnum::Error;
    EXPECT_EQ(board.SetFocus(&c), LWResultEnum::Error);
    // The probe logs before it answers, so the failing event is still there. After it X gets no
    // "within-" and c no "focus+".
    EXPECT_EQ(log, (EventLog{"a focus-"}));
}

TEST_F(WidgetTree, DisablingNotifiesEachDescendantOnce)
{
    ASSERT_EQ(board.SetDisabled(true), LWResultEnum::Ok);
    // Parents come before their children, in the order of attaching. The board, on which the call
    // was made, logs nothing itself.
    EXPECT_EQ(log, (EventLog{"X disabled+", "a disabled+", "b disabled+", "Y disabled+", "c disabled+"}));
    EXPECT_TRUE(a.IsDisabled());
    // IsDisabled includes what comes from above, while IsOwnDisabled tells of the widget's own
    // flag, which nobody has set on a.
    EXPECT_FALSE(a.IsOwnDisabled());

    // Already disabled from above: a widget's own flag changes nothing below.
    log.clear();
    EXPECT_EQ(x.SetDisabled(true), LWResultEnum::Ok);
    EXPECT_EQ(x.SetDisabled(false), LWResultEnum::Ok);
    EXPECT_TRUE(log.empty());

    // X's own flag is false again by now. Had it been left set, X, a and b would stay disabled and
    // would be missing from the list below.
    EXPECT_EQ(board.SetDisabled(false), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"X disabled-", "a disabled-", "b disabled-", "Y disabled-", "c disabled-"}));
    EXPECT_FALSE(c.IsDisabled());
}

TEST_F(WidgetTree, AttachAndDetachCarryTheInheritedState)
{
    // X is disabled before the newcomers arrive, so that there is a state for them to inherit.
    EXPECT_EQ(x.SetDisabled(true), LWResultEnum::Ok);
    TestWidget late{"late", log, 0.0f, 0.0f, 10.0f, 10.0f};
    TestWidget below{"below", log, 0.0f, 0.0f, 5.0f, 5.0f};
    EXPECT_EQ(late.AttachChild(&below), LWResultEnum::Ok);
    log.clear();

    ASSERT_EQ(x.AttachChild(&late), LWResultEnum::Ok);
    // The board notice runs through the whole new subtree before the disabled state is passed
    // down.
    EXPECT_EQ(log, (EventLog{"late board+", "below board+", "late disabled+", "below disabled+"}));
    EXPECT_EQ(below.GetFrame(), &board);
    EXPECT_EQ(late.GetLayer()->GetParent(), x.GetLayer());

    // Puts the focus inside the subtree, so that removing it has to take the focus away too. The
    // call succeeds although the widget is disabled.
    EXPECT_EQ(board.SetFocus(&below), LWResultEnum::Ok);
    log.clear();
    ASSERT_EQ(x.RemoveChild(&late), LWResultEnum::Ok);
    // The inherited disabled state is undone first, from the top down. Then the focus is given up
    // from the focused widget to the board, and the notice of leaving the board comes after that.
    EXPECT_EQ(log, (EventLog{"late disabled-", "below disabled-", "below focus-", "late within-", "X within-",
                            "board within-", "late board-"}));
    EXPECT_EQ(board.GetFocus(), nullptr);
    EXPECT_EQ(late.GetFrame(), nullptr);
    EXPECT_EQ(below.GetFrame(), nullptr);
    EXPECT_EQ(late.GetParent(), nullptr);
    EXPECT_EQ(late.GetLayer()->GetParent(), nullptr);
    // The qualified name calls the container's version directly, without virtual dispatch. It too
    // answers Error for a widget that is no longer a child.
    EXPECT_EQ(x.WidgetContainer::RemoveChild(&late), LWResultEnum::Error);

    // Another widget's child stays where it is.
    EXPECT_EQ(board.SetFocus(&c), LWResultEnum::Ok);
    log.clear();
    // c belongs to Y, so X has to refuse before it touches the focus or the board.
    EXPECT_EQ(x.RemoveChild(&c), LWResultEnum::Error);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(c.GetFrame(), &board);
    EXPECT_EQ(board.GetFocus(), &c);
}

TEST_F(WidgetTree, UpdateWalksParentsFirstAndStopsAtTheFirstFailure)
{
    ASSERT_EQ(board.UpdateTree(0.1f), LWResultEnum::Ok);
    EXPECT_EQ(log, (EventLog{"board update", "X update", "a update", "b update", "Y update", "c update"}));

    log.clear();
    a.mProbe.mResult = LWResultEnum::Error;
    EXPECT_EQ(board.UpdateTree(0.1f), LWResultEnum::Error);
    // The failure of a ends the whole walk, not just its own branch: its sibling b and all of Y
    // are left out.
    EXPECT_EQ(log, (EventLog{"board update", "X update", "a update"}));
}

TEST(Widget, ClearDeletesTheSubtreeWhenAsked)
{
    EventLog log;
    Widget root;
    // Both widgets come from new because Clear is asked to delete them; a widget on the stack must
    // not be passed through such a call.
    auto* child = new TestWidget("child", log, 0.0f, 0.0f, 1.0f, 1.0f);
    auto* grandchild = new TestWidget("grandchild", log, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(child->AttachChild(grandchild), LWResultEnum::Ok);
    EXPECT_EQ(root.AttachChild(child), LWResultEnum::Ok);
    root.Clear(true, true);
    // The "deleted" line is written when a destructor starts, so this order shows that the
    // grandchild goes before its parent's destructor has begun.
    EXPECT_EQ(log, (EventLog{"grandchild deleted", "child deleted"}));
    EXPECT_TRUE(root.Children().empty());
}

TEST(Widget, TypeIdsCountDerivedClassesPerLevel)
{
    TypeId root;
    TypeId first = DeriveTypeId(root);
    TypeId second = DeriveTypeId(root);
    TypeId below = DeriveTypeId(second);
    EXPECT_EQ(first.value, 0x01u);
    EXPECT_EQ(second.value, 0x02u);
    // Each level takes the next higher byte and holds the number of the child there. The low byte
    // 0x02 is the root's second child, and the 0x01 above it is the first child of that one.
    EXPECT_EQ(below.value, 0x0102u);
    EXPECT_EQ(below.depth, 2);
    // The counter covers direct children: the id derived from second was counted there and not at
    // the root.
    EXPECT_EQ(root.childCounter, 2);

    Widget widget;
    RectBoard board(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(widget.GetTypeId().depth, 0);
    EXPECT_EQ(board.GetTypeId().depth, 1);
    // RectBoard brings no id of its own and reports the one of Frame, one level below Widget.
    EXPECT_EQ(board.GetTypeId().value, Frame::ClassTypeId().value);
}
}
