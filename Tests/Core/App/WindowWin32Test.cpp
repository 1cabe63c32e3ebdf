/*
 * Drives a real window task with synthetic SDL events and checks what reaches the input listener.
 * Pushed events become window messages, the window's Update takes them one at a time, InputWin32
 * translates them, and Recorder stores the result both as listener and as coordinate converter.
 * The fixture creates the window and empties its queue before each test, so the recorded list
 * holds only what the test caused. Pump must run after pushing events and before checking, except
 * where a test counts single updates.
 */
#include "Core/App/Window.h"
#include "Core/Input/CoordConverter.h"
#include "Core/Input/InputListener.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Platform/Win32/Window.h"

#include "Tests/Support/SdlEvents.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// One recorded call. The value is the button number, wheel delta, key code or character, depending
// on the kind, and 0 where there is none.
struct Event
{
    std::string kind;
    float x = 0.0f;
    float y = 0.0f;
    int value = 0;

    bool operator==(const Event& o) const
    {
        // Exact comparison of floats is fine here, since the positions are small whole numbers
        // plus 1000.
        return kind == o.kind && x == o.x && y == o.y && value == o.value;
    }
};

// GoogleTest finds this operator through the namespace of Event and uses it to print readable
// lists when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << e.kind << "(" << e.x << ", " << e.y << ", " << e.value << ")";
}

// Records every event; positions are shifted by 1000 in x so that the tests
// see the conversion applied.
class Recorder : public input::InputListener, public input::CoordConverter
{
public:
    void OnMouseDown(const math::Point2& p, int b) override { Add("down", p, b); }
    void OnMouseUp(const math::Point2& p, int b) override { Add("up", p, b); }
    void OnMouseDoubleClick(const math::Point2& p, int b) override { Add("double", p, b); }
    void OnMouseMove(const math::Point2& p) override { Add("move", p, 0); }
    void OnMouseDrag(const math::Point2& p) override { Add("drag", p, 0); }
    void OnMouseWheel(const math::Point2& p, int delta) override { Add("wheel", p, delta); }
    void OnMouseLeave(const math::Point2& p) override { Add("leave", p, 0); }
    void OnKeyDown(int key) override { events.push_back({"keydown", 0, 0, key}); }
    void OnKeyUp(int key) override { events.push_back({"keyup", 0, 0, key}); }
    void OnChar(wchar_t ch) override { events.push_back({"char", 0, 0, static_cast<int>(ch)}); }
    // Touch calls are accepted and dropped, so they would not show up in an expected list.
    void OnTouchBegin(const input::Touch&) override {}
    void OnTouchMove(const input::Touch&) override {}
    void OnTouchEnd(const input::Touch&) override {}
    void OnTouchCancel(const input::Touch&) override {}

    // The shift makes a missing or doubled conversion visible: window x 10 must arrive as 1010,
    // not as 10 or 2010.
    math::Point2 WindowToGame(const math::Point2& w) override { return {w.x + 1000.0f, w.y}; }
    math::Point2 Rotate(const math::Point2& p, int) override { return p; }

    std::vector<Event> events;

private:
    void Add(const char* kind, const math::Point2& p, int value) { events.push_back({kind, p.x, p.y, value}); }
};

// Inherits the window's constructors and records activation changes in order in place of the base
// class handling.
class TestWindow : public app::Window
{
public:
    using app::Window::Window;
    void OnActivate() override { activations.push_back("activate"); }
    void OnDeactivate() override { activations.push_back("deactivate"); }
    std::vector<std::string> activations;
};

// Each test gets its own window with a client area of 640 x 480. A fatal failure in SetUp keeps
// the test body from running, so tests can use the window handle and the SDL window without
// checking them.
class GameWindowInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before Create, so that the window is made with a runtime folder of its own
        // and shares nothing kept there with another test.
        setenv("XDG_RUNTIME_DIR", mRuntime.Path().c_str(), 1);
        ASSERT_EQ(mWindow.Create({20, 10}, {640, 480}, {640, 480}, true, L"Input test"), LWResultEnum::Ok);
        ASSERT_TRUE(mWindow.IsCreated());
        // Events are pushed on the SDL side while the checks use the Win32 handle, so the test
        // needs both views of the same window.
        mSdl = win32::SdlWindowFromHwnd(mWindow.GetHandle());
        ASSERT_NE(mSdl, nullptr);
        Pump();
        // Showing a new window produces activation and possibly pointer messages. They are handled
        // and then forgotten here, otherwise they would stand first in each list.
        mRecorder.events.clear();
        mWindow.activations.clear();
    }

    // Updates the window task until its messages are all handled.
    void Pump()
    {
        MSG msg;
        // The peek leaves the message in the queue, and Update is what removes and handles it. The
        // limit of 200 ends the loop even if handling a message keeps producing new ones.
        for (int i = 0; i < 200 && PeekMessageW(&msg, mWindow.GetHandle(), 0, 0, PM_NOREMOVE); ++i)
            EXPECT_EQ(mWindow.Update(0.0f), LWResultEnum::Ok);
    }

    // The order of these members matters. The input object is given the recorder's address and the
    // window that of the input object, and destruction runs in reverse, so the window goes first
    // and the runtime folder last.
    test::TempFolder mRuntime;
    Recorder mRecorder;
    input::InputWin32 mInput{&mRecorder, &mRecorder};
    TestWindow mWindow{&mInput};
    SDL_Window* mSdl = nullptr;
};

// Press and release carry different positions, so each event must keep its own and not the latest
// one. The left button has the number 1 for the listener.
TEST_F(GameWindowInput, ClickReachesTheListenerInCanvasCoordinates)
{
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 10, 20);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, false, 11, 21);
    Pump();
    EXPECT_EQ(mRecorder.events, (std::vector<Event>{{"down", 1010, 20, 1}, {"up", 1011, 21, 1}}));
    EXPECT_EQ(mInput.GetButtonState(1), input::InputWin32::ButtonUp);
}

// The window task takes one message per frame: a click after a burst of moves
// still arrives in the second frame, after one move to the newest position.
TEST_F(GameWindowInput, AClickAfterABurstOfMovesArrivesInTheNextFrames)
{
    // The moves end at (99, 49), since 49 is the whole part of 99 / 2. Only this newest one may be
    // reported, and the press must follow it directly.
    for (int i = 0; i < 100; ++i)
        test::PushMotion(mSdl, i, i / 2);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 99, 49);
    mWindow.Update(0.0f);
    mWindow.Update(0.0f);
    EXPECT_EQ(mRecorder.events, (std::vector<Event>{{"move", 1099, 49, 0}, {"down", 1099, 49, 1}}));
}

// The last argument of a push is the click count. A count of 2 turns the press into a double click
// that replaces the down event, while its release stays an ordinary up.
TEST_F(GameWindowInput, SecondPressOfADoubleClickIsADoubleClick)
{
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 5, 5, 1);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, false, 5, 5, 1);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 5, 5, 2);
    test::PushMotion(mSdl, 6, 5);  // the held second press does not drag
    test::PushButton(mSdl, SDL_BUTTON_LEFT, false, 6, 5, 2);
    Pump();
    EXPECT_EQ(mRecorder.events, (std::vector<Event>{{"down", 1005, 5, 1},
                                                   {"up", 1005, 5, 1},
                                                   {"double", 1005, 5, 1},
                                                   {"move", 1006, 5, 0},
                                                   {"up", 1006, 5, 1}}));
}

TEST_F(GameWindowInput, RightButtonDragAndReleaseOutsideTheWindow)
{
    test::PushButton(mSdl, SDL_BUTTON_RIGHT, true, 100, 100);
    Pump();
    // The press captures the mouse, so the window keeps receiving moves and the release when the
    // pointer is outside. The release must give the capture up again.
    EXPECT_EQ(GetCapture(), mWindow.GetHandle());
    test::PushMotion(mSdl, 120, 90);
    // Handled before the next move is pushed: waiting moves are merged into the newest one, and
    // the drag to (120, 90) would be lost.
    Pump();
    test::PushMotion(mSdl, 700, -30);  // outside the client area
    test::PushButton(mSdl, SDL_BUTTON_RIGHT, false, 700, -30);
    Pump();
    EXPECT_EQ(mRecorder.events, (std::vector<Event>{{"down", 1100, 100, 3},
                                                   {"drag", 1120, 90, 0},
                                                   {"drag", 1700, -30, 0},
                                                   {"up", 1700, -30, 3}}));
    EXPECT_EQ(mInput.GetButtonState(3), input::InputWin32::ButtonUp);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GameWindowInput, WheelGivesTheSixteenBitDeltaAtTheClientPosition)
{
    POINT origin = {0, 0};
    ClientToScreen(mWindow.GetHandle(), &origin);
    // Wheel messages carry screen coordinates, unlike the other mouse messages. A window at the
    // screen origin would hide a missing conversion to client coordinates.
    ASSERT_NE(origin.x, 0);  // screen and client positions differ
    test::PushWheel(mSdl, 1, 30, 40);
    test::PushWheel(mSdl, -1, 30, 40);
    Pump();
    // The delta arrives as an unsigned 16-bit number: one notch down is -120, which reads as 65536
    // - 120 = 65416. A listener has to turn it back into a signed value itself.
    EXPECT_EQ(mRecorder.events, (std::vector<Event>{{"wheel", 1030, 40, 120}, {"wheel", 1030, 40, 65416}}));
}

TEST_F(GameWindowInput, KeysWithModifiers)
{
    test::PushKey(mSdl, SDL_SCANCODE_LSHIFT, true);
    Pump();
    // Shift counts as a modifier from the update after the one that saw it go down.
    EXPECT_EQ(mInput.GetModifiers(), 0);
    // The modifier state is renewed by the input object's own Update, not by the window's. Without
    // this call the held Shift would still read as 0.
    EXPECT_EQ(mInput.Update(), LWResultEnum::Ok);
    EXPECT_EQ(mInput.GetModifiers(), input::ModLeftShift);
    test::PushKey(mSdl, SDL_SCANCODE_A, true);
    test::PushText(mSdl, "A");
    test::PushKey(mSdl, SDL_SCANCODE_A, false);
    test::PushKey(mSdl, SDL_SCANCODE_LSHIFT, false);
    test::PushKey(mSdl, SDL_SCANCODE_RCTRL, true);
    test::PushKey(mSdl, SDL_SCANCODE_RETURN, true);
    Pump();
    EXPECT_EQ(mInput.Update(), LWResultEnum::Ok);
    // Modifier keys do reach the listener, but with the code 0, so they are told apart only
    // through the modifier state. Return arrives with the keypad code because both share one
    // virtual key.
    EXPECT_EQ(mRecorder.events, (std::vector<Event>{{"keydown", 0, 0, 0},  // the generic Shift key has no code
                                                   {"keydown", 0, 0, input::KeyA},
                                                   {"char", 0, 0, 'A'},
                                                   {"keyup", 0, 0, input::KeyA},
                                                   {"keyup", 0, 0, 0},
                                                   {"keydown", 0, 0, 0},
                                                   {"keydown", 0, 0, input::KeyKeypadEnter}}));
    // Shift was released before the last update, so only the right Control key is left. Return
    // together with Control must not ask for a mode switch, which belongs to Alt.
    EXPECT_EQ(mInput.GetModifiers(), input::ModRightControl);
    EXPECT_FALSE(mWindow.IsSwitchModeRequested());
}

TEST_F(GameWindowInput, HeldKeyGivesOneKeyDownAndRepeatedCharacters)
{
    test::PushKey(mSdl, SDL_SCANCODE_X, true);
    // These two bytes are the UTF-8 form of the character U+00E9, which must arrive as one
    // character event and not as two.
    test::PushText(mSdl, "\xc3\xa9");
    // The last argument marks an automatic repeat. It adds no second key-down, while the text that
    // comes with it is still delivered.
    test::PushKey(mSdl, SDL_SCANCODE_X, true, true);
    test::PushText(mSdl, "\xc3\xa9");
    test::PushKey(mSdl, SDL_SCANCODE_X, false);
    Pump();
    EXPECT_EQ(mRecorder.events, (std::vector<Event>{{"keydown", 0, 0, 'x'},
                                                   {"char", 0, 0, 0xE9},
                                                   {"char", 0, 0, 0xE9},
                                                   {"keyup", 0, 0, 'x'}}));
}

TEST_F(GameWindowInput, AltEnterRequestsTheSwitchAndTheEnterGoesNowhere)
{
    test::PushKey(mSdl, SDL_SCANCODE_LALT, true);
    test::PushKey(mSdl, SDL_SCANCODE_RETURN, true);
    Pump();
    EXPECT_TRUE(mWindow.TakeSwitchModeRequest());
    // Taking the request also clears it, so the caller switches once for each key press.
    EXPECT_FALSE(mWindow.TakeSwitchModeRequest());
    for (const Event& e : mRecorder.events)
        EXPECT_NE(e.value, input::KeyKeypadEnter);
}

// No key-up for Alt is pushed, just as when another window receives it. Losing the focus must
// therefore clear the remembered state, or the next Enter would change the mode.
TEST_F(GameWindowInput, AltReleasedElsewhereAfterAltTabDoesNotTurnEnterIntoASwitch)
{
    test::PushKey(mSdl, SDL_SCANCODE_LALT, true);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_LOST);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_GAINED);
    test::PushKey(mSdl, SDL_SCANCODE_RETURN, true);
    Pump();
    EXPECT_FALSE(mWindow.IsAltDown());
    EXPECT_FALSE(mWindow.IsSwitchModeRequested());
}

TEST_F(GameWindowInput, ActivationFollowsFocusAndMinimising)
{
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_LOST);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_GAINED);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_MINIMIZED);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_LOST);  // no change while minimised
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_RESTORED);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    // Six window events give four changes. Losing the focus while minimised reports nothing new,
    // and restoring followed by regaining the focus counts as one activation.
    EXPECT_EQ(mWindow.activations,
              (std::vector<std::string>{"deactivate", "activate", "deactivate", "activate"}));
    EXPECT_TRUE(mWindow.IsActive());
    EXPECT_FALSE(mWindow.IsMinimized());
}

TEST_F(GameWindowInput, PointerLeavingGivesAMoveAtTheExitThenALeave)
{
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_ENTER);
    test::PushMotion(mSdl, 50, 60);
    Pump();
    // The wait gives the pointer timer time to fire. It has to see the pointer inside once,
    // because only then is there something to leave later.
    SDL_Delay(20);
    Pump();  // the timer sees the pointer inside
    ASSERT_TRUE(mWindow.IsPointerInside());
    // x 645 lies just beyond the client width of 640. The move is reported when it is handled, and
    // the timer then adds a second move to the same place followed by the leave, which explains
    // the repeated entry below.
    test::PushMotion(mSdl, 645, 60);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_LEAVE);
    Pump();
    SDL_Delay(20);
    Pump();
    EXPECT_FALSE(mWindow.IsPointerInside());
    EXPECT_EQ(mRecorder.events, (std::vector<Event>{{"move", 1050, 60, 0},
                                                   {"move", 1645, 60, 0},
                                                   {"move", 1645, 60, 0},
                                                   {"leave", 1645, 60, 0}}));
}

TEST_F(GameWindowInput, CloseFinishesTheTaskAndDestroysTheWindow)
{
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_CLOSE);
    // Closing only requests the end. The window still exists at this point, and the next Update
    // destroys it and finishes the task, so a parent must keep updating it until then.
    Pump();
    EXPECT_TRUE(mWindow.IsFinishRequested());
    EXPECT_FALSE(mWindow.IsFinished());
    EXPECT_EQ(mWindow.Update(0.0f), LWResultEnum::Ok);
    EXPECT_TRUE(mWindow.IsDestroyed());
    EXPECT_TRUE(mWindow.IsFinished());
    EXPECT_FALSE(IsWindow(mWindow.GetHandle()));
}

TEST_F(GameWindowInput, DisabledWindowGetsNoInputAndStaysMinimised)
{
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    ASSERT_TRUE(mWindow.IsMinimized());

    EnableWindow(mWindow.GetHandle(), FALSE);
    EXPECT_TRUE(mWindow.IsDisabled());
    // While the window is disabled, restoring and clicks are discarded and not kept for later.
    // That is why the window stays minimised and why a second restore is pushed after it has been
    // enabled again.
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_RESTORED);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 10, 10);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, false, 10, 10);
    Pump();
    EXPECT_TRUE(mWindow.IsMinimized());
    EXPECT_TRUE(mRecorder.events.empty());

    EnableWindow(mWindow.GetHandle(), TRUE);
    EXPECT_FALSE(mWindow.IsDisabled());
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_RESTORED);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 10, 10);
    Pump();
    EXPECT_FALSE(mWindow.IsMinimized());
    EXPECT_EQ(mRecorder.events, (std::vector<Event>{{"down", 1010, 10, 1}}));
}

TEST_F(GameWindowInput, ExitCommandDestroysTheWindowOtherCommandsDoNot)
{
    struct Case
    {
        WPARAM command;
        bool destroys;
    };
    // The exit command must stay last, since it destroys the window that the other rows need.
    for (const Case c : {Case{104, false}, Case{106, false}, Case{app::WindowWin32::kExitCommand, true}})
    {
        SCOPED_TRACE(c.command);
        MSG msg = {mWindow.GetHandle(), WM_COMMAND, c.command, 0, 0, {0, 0}};
        // Dispatching hands the message straight to the window procedure, so the effect can be
        // checked without Pump. The exit command also finishes the task at once, unlike the close
        // event, which waits for one more update.
        DispatchMessageW(&msg);
        EXPECT_EQ(mWindow.IsDestroyed(), c.destroys);
        EXPECT_EQ(mWindow.IsFinished(), c.destroys);
    }
}

TEST_F(GameWindowInput, SecondWindowWithTheSameTitleRestoresTheFirstInstead)
{
    Recorder recorder;
    input::InputWin32 input(&recorder, &recorder);
    app::Window second(&input);
    // The fixture's window already uses this title. Create reports Ok although it made no window,
    // so a caller has to ask IsCreated before using the handle.
    EXPECT_EQ(second.Create({0, 0}, {640, 480}, {640, 480}, true, L"Input test"), LWResultEnum::Ok);
    EXPECT_FALSE(second.IsCreated());
    EXPECT_EQ(second.GetHandle(), nullptr);
}

TEST_F(GameWindowInput, SwitchingModesChangesStyleAndSize)
{
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    // Going to full screen takes the size of the display and a popup style without a frame, so
    // client area and window have the same size.
    ASSERT_EQ(mWindow.SwitchWindowMode({display.w, display.h}, false), LWResultEnum::Ok);
    EXPECT_FALSE(mWindow.IsWindowed());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(mWindow.GetHandle(), GWL_STYLE)), DWORD(WS_POPUP));
    EXPECT_EQ(mWindow.GetWidth(), display.w);
    // The pointer anywhere on the full-screen client area is inside it.
    Pump();
    EXPECT_EQ(mWindow.GetClientSize().width, display.w);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_ENTER);
    // The last pixel of the display. It would count as outside if the old client size of 640 x 480
    // were still used for the check.
    test::PushMotion(mSdl, display.w - 1, display.h - 1);
    Pump();
    SDL_Delay(20);
    Pump();
    EXPECT_TRUE(mWindow.IsPointerInside());
    // The framed size includes title bar and borders. Passing it, and not 640 x 480, is what makes
    // the client area come out at exactly that size again.
    const app::WindowSize framed = app::WindowWin32::GetFramedSize({640, 480});
    ASSERT_EQ(mWindow.SetWindowedSize(framed), LWResultEnum::Ok);
    ASSERT_EQ(mWindow.SwitchWindowMode(framed, true), LWResultEnum::Ok);
    EXPECT_TRUE(mWindow.IsWindowed());
    RECT client;
    GetClientRect(mWindow.GetHandle(), &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

// Works without the fixture because no window may exist here, and so it sets its own runtime
// folder. A refused window is an Error, unlike the second window with a known title, which returns
// Ok.
TEST(GameWindowCreation, AWindowThatCannotBeCreatedIsAFailure)
{
    test::TempFolder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    Recorder recorder;
    input::InputWin32 input(&recorder, &recorder);
    app::Window window(&input);
    EXPECT_EQ(window.Create({0, 0}, {40000, 40000}, {40000, 40000}, true, L"Too large"), LWResultEnum::Error);
    EXPECT_FALSE(window.IsCreated());
}

// Looks at the key table in both directions without a window. Two codes can share a virtual key,
// such as KeyReturn and KeyKeypadEnter with VK_RETURN. Each code still leads to that key, but the
// way back can give only one, the higher code.
TEST(KeyTable, FollowsTheSdl12NumberingAndTheHigherCodeWinsASharedKey)
{
    Recorder recorder;
    input::InputWin32 input(&recorder, &recorder);
    EXPECT_EQ(input.KeyCodeOf(VK_RETURN), input::KeyKeypadEnter);
    EXPECT_EQ(input.KeyCodeOf(VK_OEM_1), input::KeySemicolon);
    EXPECT_EQ(input.KeyCodeOf('A'), input::KeyA);
    EXPECT_EQ(input.KeyCodeOf(VK_SHIFT), 0);
    EXPECT_EQ(input.KeyCodeOf(VK_LSHIFT), input::KeyLeftShift);
    EXPECT_EQ(input.KeyCodeOf(VK_F1 + 14), input::KeyF15);
    EXPECT_EQ(input.KeyCodeOf(VK_NUMPAD0 + 9), input::KeyKeypad9);
    EXPECT_EQ(input.VirtualKeyOf(input::KeyReturn), VK_RETURN);
    EXPECT_EQ(input.VirtualKeyOf(input::KeyColon), VK_OEM_1);
    EXPECT_EQ(input.VirtualKeyOf(input::KeyDelete), VK_DELETE);
    EXPECT_EQ(input.VirtualKeyOf(input::KeySysReq), VK_SNAPSHOT);
    // Codes without a virtual key must give 0, so callers can take 0 as no key.
    for (int unmapped : {33, 47, 60, 64, 91, 96, 160, 255, 272, 309, 310, 313, 314, 318, 323})
        EXPECT_EQ(input.VirtualKeyOf(unmapped), 0) << unmapped;
}
}
