/*
 * Sends mouse events through a frame manager to a button on a board, and sets values on a slider
 * directly, checking the states and notifications that come out. The button fixture joins a hit
 * layer, a mediator that records states and a listener that counts clicks, so a test can follow
 * one event from the manager to all three. The slider tests need no manager: their listener
 * records each value it is told together with the one the slider still holds. In both halves a
 * callback that returns an error stops the action.
 */
#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/Slider.h"
#include "Core/Widget/TrapHitTestListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace widget;

// Notes every state change it is told about.
class StateMediator : public ButtonMediator
{
public:
    LWResultEnum SetState(int state) override
    {
        states.push_back(state);
        return LWResultEnum::Ok;
    }
    std::vector<int> states;
};

class CountingListener : public ButtonListener
{
public:
    LWResultEnum OnClick(Button*) override
    {
        ++clicks;
        return LWResultEnum::Ok;
    }
    int clicks = 0;
};

class Board : public BaseBoard
{
public:
    Board() { SetHitRect(0, 0, 100, 100); }
    // Runs when the fixture removes the frames with deletion, and clears the board while it is
    // still a complete Board.
    ~Board() override { Clear(true, false); }
};

// A button at (10, 10, 20, 20) on a board the size of the canvas.
class ButtonOnBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The button gets its layer, mediator and listener before it joins the board, and the
        // board joins the manager last, so the manager never sees a half-built button.
        button->SetLayer(new layer::RectHitLayer(10, 10, 20, 20), true, false);
        mediator->Attach(button, true);
        button->SetButtonListener(&listener);
        EXPECT_EQ(board->AttachChild(button), LWResultEnum::Ok);
        EXPECT_EQ(manager.AddFrame(board, false, true, false), LWResultEnum::Ok);
    }
    // The board is on the heap and goes here. This cannot wait for the manager's destructor,
    // because the listener is declared after the manager and is destroyed before it.
    void TearDown() override { manager.RemoveAllFrames(true, false); }

    FrameManager manager;
    Board* board = new Board;
    Button* button = new Button;
    StateMediator* mediator = new StateMediator;
    CountingListener listener;
    const math::Point2 over{15, 15};
    // Outside the button but still on the board, so events at this point do reach the frame.
    const math::Point2 off{60, 60};
};

TEST_F(ButtonOnBoard, ClicksOnlyWhenReleasedOverIt)
{
    EXPECT_EQ(manager.OnMouseMove(over), LWResultEnum::Ok);
    EXPECT_EQ(button->GetState(), ButtonHover);
    EXPECT_EQ(manager.OnMouseDown(over, 0), LWResultEnum::Ok);
    EXPECT_EQ(button->GetState(), ButtonPressed);
    // The press captures the pointer. That is why the drag to a point off the button below still
    // reaches it and can change its state.
    EXPECT_EQ(manager.GetCapture().widget, button);
    EXPECT_TRUE(button->IsCaptured());

    // Dragged off while held: normal; back over it: pressed again.
    EXPECT_EQ(manager.OnMouseDrag(off), LWResultEnum::Ok);
    EXPECT_EQ(button->GetState(), ButtonNormal);
    EXPECT_EQ(manager.OnMouseDrag(over), LWResultEnum::Ok);
    EXPECT_EQ(button->GetState(), ButtonPressed);
    EXPECT_EQ(manager.OnMouseUp(over, 0), LWResultEnum::Ok);
    EXPECT_EQ(button->GetState(), ButtonHover);
    EXPECT_EQ(listener.clicks, 1);
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
    EXPECT_FALSE(button->IsCaptured());
    // Hover, pressed, normal, pressed, hover: one entry for each change, and none for events that
    // leave the state as it is.
    EXPECT_EQ(mediator->states, (std::vector<int>{1, 2, 0, 2, 1}));

    // Released elsewhere: no click, and the button shows its normal state.
    EXPECT_EQ(manager.OnMouseDown(over, 0), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseDrag(off), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseUp(off, 0), LWResultEnum::Ok);
    // Still the one click from the first half. Letting go off the button ends the capture without
    // adding another.
    EXPECT_EQ(listener.clicks, 1);
    EXPECT_EQ(button->GetState(), ButtonNormal);
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
}

TEST_F(ButtonOnBoard, APressElsewhereReleasedOverItDoesNotClick)
{
    // This press lands on the board, so the button never becomes pressed. The release over it then
    // only leaves it hovered.
    EXPECT_EQ(manager.OnMouseDown(off, 0), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseMove(over), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseUp(over, 0), LWResultEnum::Ok);
    EXPECT_EQ(listener.clicks, 0);
    EXPECT_EQ(button->GetState(), ButtonHover);
}

TEST_F(ButtonOnBoard, DisablingShowsNormalAndEnablingUnderThePointerShowsHover)
{
    EXPECT_EQ(manager.OnMouseMove(over), LWResultEnum::Ok);
    ASSERT_EQ(button->GetState(), ButtonHover);
    // The board is disabled and not the button, so this also checks that the change reaches the
    // children.
    EXPECT_EQ(board->SetDisabled(true), LWResultEnum::Ok);
    EXPECT_EQ(button->GetState(), ButtonNormal);
    // A disabled button takes no press.
    EXPECT_EQ(manager.OnMouseDown(over, 0), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseUp(over, 0), LWResultEnum::Ok);
    EXPECT_EQ(listener.clicks, 0);
    EXPECT_EQ(button->GetState(), ButtonNormal);

    EXPECT_EQ(board->SetDisabled(false), LWResultEnum::Ok);
    // No mouse event came in between, so the button must work out for itself that the pointer is
    // still over it.
    EXPECT_EQ(button->GetState(), ButtonHover);
}

TEST_F(ButtonOnBoard, ADisabledWhileHeldButtonDoesNotClickOnRelease)
{
    manager.OnMouseDown(over, 0);
    ASSERT_EQ(button->GetState(), ButtonPressed);
    // The button is disabled between press and release, while it holds the capture. The release
    // must still free the capture, or later mouse events would keep going to a disabled button.
    button->SetDisabled(true);
    manager.OnMouseUp(over, 0);
    EXPECT_EQ(listener.clicks, 0);
    EXPECT_EQ(button->GetState(), ButtonNormal);
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
}

TEST_F(ButtonOnBoard, TheClickDelegateRunsFirstAndItsFailureStopsTheClick)
{
    struct Target
    {
        LWResultEnum OnClick(Button* clicked)
        {
            seen = clicked;
            return result;
        }
        Button* seen = nullptr;
        // Starts as a failure, so the first click is refused before the listener hears of it. The
        // delegate points at this object, so changing the field later changes the answer without
        // binding again.
        LWResultEnum result = LWResultEnum::Error;
    } target;
    ButtonClickDelegatePtr delegate;
    delegate.Reset(new base::MemberDelegate1<Target, Button*, LWResultEnum>(&target, &Target::OnClick));
    button->SetClickDelegate(delegate);

    EXPECT_EQ(button->Click(), LWResultEnum::Error);
    EXPECT_EQ(target.seen, button);
    EXPECT_EQ(listener.clicks, 0);
    target.result = LWResultEnum::Ok;
    EXPECT_EQ(button->Click(), LWResultEnum::Ok);
    EXPECT_EQ(listener.clicks, 1);
}

TEST_F(ButtonOnBoard, ATrapLayerInFrontTakesThePointerFromTheButtonAndActivatesTheFrame)
{
    TrapHitTestListener trap(button);
    // Covers x from 25 to 35 and the button x from 10 to 30, so the point (27, 15) lies in both.
    // Only the trap in front explains why the button does not react there.
    layer::RectHitLayer decoration(25, 10, 10, 20);
    decoration.SetListener(&trap);
    board->GetLayer()->AddChild(&decoration);
    const math::Point2 onDecoration{27, 15};

    EXPECT_EQ(manager.OnMouseMove(over), LWResultEnum::Ok);
    ASSERT_EQ(button->GetState(), ButtonHover);
    EXPECT_EQ(manager.OnMouseMove(onDecoration), LWResultEnum::Ok);
    EXPECT_EQ(button->GetState(), ButtonNormal);
    EXPECT_EQ(board->GetFocus(), nullptr);

    // The frame is made inactive first, so that the check below shows the press itself activating
    // it.
    EXPECT_EQ(manager.SetActiveFrame(nullptr), LWResultEnum::Ok);
    EXPECT_EQ(manager.OnMouseDown(onDecoration, 0), LWResultEnum::Ok);
    EXPECT_EQ(manager.GetActiveFrame(), board);
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
    EXPECT_EQ(button->GetState(), ButtonNormal);
    EXPECT_EQ(manager.OnMouseUp(onDecoration, 0), LWResultEnum::Ok);
    EXPECT_EQ(listener.clicks, 0);
    // The layer is a local of this test, so it has to leave the board's layer before it goes out
    // of scope, or the board would keep a dangling pointer.
    board->GetLayer()->RemoveChild(&decoration);
}

// Slider ---------------------------------------------------------------------

class RecordingSlider : public Slider
{
public:
    LWResultEnum Refresh() override
    {
        ++refreshes;
        return LWResultEnum::Ok;
    }
    int refreshes = 0;
};

// Notes each notification with the value the slider held during it.
class SliderWatch : public SliderListener
{
public:
    struct Call
    {
        bool changing;
        float value;
        float held;
        bool operator==(const Call&) const = default;
    };
    LWResultEnum OnValueChanged(Slider* slider, float value) override { return Note(false, slider, value); }
    LWResultEnum OnValueChanging(Slider* slider, float value) override { return Note(true, slider, value); }
    LWResultEnum Note(bool changing, Slider* slider, float value)
    {
        // Reads the slider during the call. A held value that still differs from the new one
        // proves that the listener is asked before anything is stored.
        calls.push_back({changing, value, slider->GetValue()});
        return result;
    }
    std::vector<Call> calls;
    LWResultEnum result = LWResultEnum::Ok;
};

TEST(Slider, ListenerHearsTheNewValueBeforeItIsStoredAndCanRefuseIt)
{
    RecordingSlider slider;
    SliderWatch watch;
    slider.SetSliderListener(&watch);

    EXPECT_EQ(slider.SetValue(0.5f, true), LWResultEnum::Ok);
    EXPECT_EQ(slider.SetTrackingValue(0.75f, false), LWResultEnum::Ok);
    // The first call hears 0.5 while 0 is held, the second 0.75 while 0.5 is held. Only SetValue
    // passed true for the refresh, so there is one refresh.
    EXPECT_EQ(watch.calls, (std::vector<SliderWatch::Call>{{false, 0.5f, 0.0f}, {true, 0.75f, 0.5f}}));
    EXPECT_EQ(slider.GetValue(), 0.75f);
    EXPECT_EQ(slider.refreshes, 1);

    watch.result = LWResultEnum::Error;
    EXPECT_EQ(slider.SetValue(0.25f, true), LWResultEnum::Error);
    EXPECT_EQ(slider.SetTrackingValue(0.25f, true), LWResultEnum::Error);
    // Both refused calls leave the value alone, and although they ask for a refresh, none happens.
    EXPECT_EQ(slider.GetValue(), 0.75f);
    EXPECT_EQ(slider.refreshes, 1);

    watch.calls.clear();
    // The listener would still refuse, but it is not asked, so the value is stored and the refresh
    // runs.
    EXPECT_EQ(slider.SetValueNoNotify(0.1f, true), LWResultEnum::Ok);
    EXPECT_TRUE(watch.calls.empty());
    EXPECT_EQ(slider.GetValue(), 0.1f);
    EXPECT_EQ(slider.refreshes, 2);
}

TEST(Slider, ItsOwnListenerForwardsToTheDelegates)
{
    Slider slider;
    SliderWatch changed;
    SliderWatch changing;
    // Wraps one of the watch's two methods in a delegate. The method chosen sets the changing flag
    // in the record, so a notification sent to the wrong delegate would show.
    auto bind = [](SliderWatch& watch, bool isChanging) {
        using Bound = base::MemberDelegate2<SliderWatch, Slider*, float, LWResultEnum>;
        SliderValueDelegatePtr delegate;
        delegate.Reset(new Bound(&watch, isChanging ? &SliderWatch::OnValueChanging : &SliderWatch::OnValueChanged));
        return delegate;
    };
    // Without delegates nothing is told and the value is stored.
    EXPECT_EQ(slider.SetValue(0.2f, false), LWResultEnum::Ok);
    EXPECT_EQ(slider.GetValue(), 0.2f);

    slider.SetValueChangedDelegate(bind(changed, false));
    slider.SetValueChangingDelegate(bind(changing, true));
    EXPECT_EQ(slider.SetTrackingValue(0.4f, false), LWResultEnum::Ok);
    EXPECT_EQ(slider.SetValue(0.6f, false), LWResultEnum::Ok);
    // Each delegate hears only its own kind: tracking goes to the changing one, a final value to
    // the changed one. The held values 0.2 and 0.4 show that each call came before the store.
    EXPECT_EQ(changing.calls, (std::vector<SliderWatch::Call>{{true, 0.4f, 0.2f}}));
    EXPECT_EQ(changed.calls, (std::vector<SliderWatch::Call>{{false, 0.6f, 0.4f}}));

    // An error from a delegate refuses the value just as one from a listener does, so 0.9 is
    // dropped and 0.6 stays.
    changed.result = LWResultEnum::Error;
    EXPECT_EQ(slider.SetValue(0.9f, false), LWResultEnum::Error);
    EXPECT_EQ(slider.GetValue(), 0.6f);
}
}
