/*
 * Drives the Win32 window layer on top of SDL. Most tests push made-up SDL events, pump them with
 * PeekMessageW and check either the messages taken or those that reached the window procedure. The
 * procedure records each message in gDispatched with the keyboard state of that moment, then
 * passes it to DefWindowProcW. The fixture gives each test a new window and runtime folder, and
 * empties the record once the messages from showing the window are through. The instance lock and
 * display tests at the end run without the fixture.
 */
#include "Platform/D3D9/D3D9Device.h"
#include "Platform/Win32/Display.h"
#include "Platform/Win32/Input.h"
#include "Platform/Win32/InstanceLock.h"
#include "Platform/Win32/Signals.h"
#include "Platform/Win32/Window.h"

#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/SdlEvents.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// One message as the window procedure saw it. The key state is copied because the layer's own
// state moves on with the next message taken.
struct Dispatched
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BYTE keys[256];
    // The character ToUnicode gave during the dispatch, or 0 if it gave none. It is asked for
    // every message, so the value has meaning only for key messages.
    wchar_t ch;
};

std::vector<Dispatched> gDispatched;

LRESULT CALLBACK_Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Dispatched d = {message, wParam, lParam, {}, 0};
    // Read first, because ToUnicode takes this state as its input.
    GetKeyboardState(d.keys);
    wchar_t buffer[2];
    if (ToUnicode(static_cast<UINT>(wParam), static_cast<UINT>(lParam), d.keys, buffer, 1, 0) == 1)
        d.ch = buffer[0];
    // Recorded before the default handling, which can send more messages: for WM_CLOSE it destroys
    // the window, and WM_DESTROY must come after its cause in the record.
    gDispatched.push_back(d);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* kClass = L"LayerTestWindow";

class WindowLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the window exists, so that what the layer keeps in the runtime folder goes to
        // this test's own folder and not to the user's session.
        setenv("XDG_RUNTIME_DIR", mRuntime.Path().c_str(), 1);
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        // Windows gives double click messages only to classes with this style; without it the
        // second press would be a plain button down.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = CALLBACK_Record;
        wc.lpszClassName = kClass;
        // Runs again for each test with the same class name, so its result is not looked at.
        // CreateWindowExW shows whether the class exists.
        RegisterClassExW(&wc);
        mHwnd = CreateWindowExW(WS_EX_LEFT, kClass, L"Layer test", WS_POPUPWINDOW | WS_DLGFRAME, 40, 30, 320, 200,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mHwnd, nullptr);
        mSdl = win32::SdlWindowFromHwnd(mHwnd);
        ASSERT_NE(mSdl, nullptr);
        ShowWindow(mHwnd, SW_SHOW);
        // Creating and showing the window gives messages of its own. They are dispatched and
        // dropped, so that tests can count from gDispatched[0].
        DispatchAll();
        gDispatched.clear();
    }

    void TearDown() override
    {
        // Some tests have closed the window by now. Pumping afterwards keeps leftover events from
        // the next test.
        DestroyWindow(mHwnd);
        DispatchAll();
        gDispatched.clear();
    }

    // Pumps until the queue is empty and returns how many messages were dispatched. Taking
    // messages for a null window includes those of every window of this thread.
    static int DispatchAll()
    {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // Timer messages depend on the clock and would shift the counts and indices the tests
            // rely on, so they are removed but not dispatched.
            if (msg.message == WM_TIMER)
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            ++count;
        }
        return count;
    }

    // The dispatched messages of one kind, in order.
    static std::vector<Dispatched> Only(UINT message)
    {
        std::vector<Dispatched> out;
        for (const Dispatched& d : gDispatched)
            if (d.message == message)
                out.push_back(d);
        return out;
    }

    test::TempFolder mRuntime;
    HWND mHwnd = nullptr;
    SDL_Window* mSdl = nullptr;
};

TEST_F(WindowLayer, TakesOneMessagePerPeek)
{
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 1, 2);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, false, 3, 4);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, mHwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
    EXPECT_EQ(msg.lParam, MAKELPARAM(1, 2));
    // PM_NOREMOVE leaves the release in the queue, so the next peek must give the same message
    // again. The different positions tell press and release apart.
    ASSERT_TRUE(PeekMessageW(&msg, mHwnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.lParam, MAKELPARAM(3, 4));
    ASSERT_TRUE(PeekMessageW(&msg, mHwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.lParam, MAKELPARAM(3, 4));
    EXPECT_FALSE(PeekMessageW(&msg, mHwnd, 0, 0, PM_REMOVE));
}

// The main loop takes two messages a frame: a burst of moves must not keep a
// click waiting for frames, nor lose the pointer's newest position.
TEST_F(WindowLayer, MovesAreCoalescedUntilTheNextOtherMouseMessage)
{
    // The last of these moves is at (49, 98), the only position of the burst that should come out.
    for (int i = 0; i < 50; ++i)
        test::PushMotion(mSdl, i, 2 * i);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 49, 98);
    // A drag keeps its own move between press and release.
    test::PushMotion(mSdl, 60, 70);
    test::PushMotion(mSdl, 61, 71);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, false, 61, 71);
    test::PushMotion(mSdl, 80, 90);

    MSG msg;
    std::vector<std::pair<UINT, LPARAM>> taken;
    // Messages are taken without being dispatched, since only their order and positions matter
    // here.
    while (PeekMessageW(&msg, mHwnd, 0, 0, PM_REMOVE))
        if (msg.message != WM_TIMER)
            taken.push_back({msg.message, msg.lParam});
    // 53 moves and 2 button events give 5 messages: each run of moves shrinks to its last one,
    // which still comes before the button event that follows it.
    const std::vector<std::pair<UINT, LPARAM>> expected = {
        {WM_MOUSEMOVE, MAKELPARAM(49, 98)}, {WM_LBUTTONDOWN, MAKELPARAM(49, 98)},
        {WM_MOUSEMOVE, MAKELPARAM(61, 71)}, {WM_LBUTTONUP, MAKELPARAM(61, 71)},
        {WM_MOUSEMOVE, MAKELPARAM(80, 90)}};
    EXPECT_EQ(taken, expected);
}

TEST_F(WindowLayer, SecondPressOfADoubleClickIsADoubleClickMessage)
{
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 10, 20, 1);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, false, 10, 20, 1);
    // The last argument is the click count that SDL reports; 2 makes this press a double click.
    test::PushButton(mSdl, SDL_BUTTON_LEFT, true, 10, 20, 2);
    test::PushButton(mSdl, SDL_BUTTON_LEFT, false, 10, 20, 2);
    // A count of 2 is enough without an earlier right press. The negative x can occur when the
    // pointer is left of the client area.
    test::PushButton(mSdl, SDL_BUTTON_RIGHT, true, -3, 5, 2);
    DispatchAll();
    std::vector<UINT> messages;
    for (const Dispatched& d : gDispatched)
        messages.push_back(d.message);
    EXPECT_EQ(messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                           WM_RBUTTONDBLCLK}));
    EXPECT_EQ(gDispatched[0].lParam, MAKELPARAM(10, 20));
    // The button mask already includes the button that is being pressed.
    EXPECT_EQ(gDispatched[0].wParam & MK_LBUTTON, MK_LBUTTON);
    // GET_X_LPARAM keeps the sign; read as a plain low word, -3 would be 65533.
    EXPECT_EQ(GET_X_LPARAM(gDispatched[4].lParam), -3);
}

TEST_F(WindowLayer, WheelDeltaIsTheZeroExtendedHighWord)
{
    test::PushWheel(mSdl, 1, 5, 6);
    test::PushWheel(mSdl, -1, 5, 6);
    test::PushWheel(mSdl, -2, 5, 6);
    DispatchAll();
    const auto wheel = Only(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 3u);
    EXPECT_EQ(HIWORD(wheel[0].wParam), 120);
    // One notch down is -120, which as an unsigned 16-bit word is 65536 - 120 = 65416. A sign
    // carried into the upper bits of wParam would be a different message value.
    EXPECT_EQ(HIWORD(wheel[1].wParam), 65416);
    // Two notches in one SDL event stay one message with twice the delta.
    EXPECT_EQ(static_cast<short>(HIWORD(wheel[2].wParam)), -240);
    // Like Windows, the wheel message carries screen coordinates.
    POINT expected = {5, 6};
    ClientToScreen(mHwnd, &expected);
    EXPECT_EQ(wheel[0].lParam, MAKELPARAM(expected.x, expected.y));
}

TEST_F(WindowLayer, KeyboardStateFollowsEachDispatchedKeyWithGenericAndSidedEntries)
{
    // A sided key is used because the message names only the generic VK_SHIFT, while the key state
    // must mark both the generic and the right-hand entry.
    test::PushKey(mSdl, SDL_SCANCODE_RSHIFT, true);
    test::PushKey(mSdl, SDL_SCANCODE_A, true);
    test::PushKey(mSdl, SDL_SCANCODE_RSHIFT, false);
    test::PushKey(mSdl, SDL_SCANCODE_A, false);
    DispatchAll();
    ASSERT_EQ(gDispatched.size(), 4u);
    EXPECT_EQ(gDispatched[0].message, WM_KEYDOWN);
    EXPECT_EQ(gDispatched[0].wParam, WPARAM(VK_SHIFT));
    // The high bit 0x80 means that the key is down.
    EXPECT_TRUE(gDispatched[0].keys[VK_SHIFT] & 0x80);
    EXPECT_TRUE(gDispatched[0].keys[VK_RSHIFT] & 0x80);
    EXPECT_FALSE(gDispatched[0].keys[VK_LSHIFT] & 0x80);
    EXPECT_FALSE(gDispatched[0].keys['A'] & 0x80);  // not yet taken from the queue
    EXPECT_EQ(gDispatched[1].wParam, WPARAM('A'));
    EXPECT_TRUE(gDispatched[1].keys['A'] & 0x80);
    EXPECT_EQ(gDispatched[2].message, WM_KEYUP);
    EXPECT_FALSE(gDispatched[2].keys[VK_SHIFT] & 0x80);
    EXPECT_FALSE(gDispatched[2].keys[VK_RSHIFT] & 0x80);
    // Shift is up again, but the release of A is still waiting in the queue, so A counts as held.
    EXPECT_TRUE(gDispatched[2].keys['A'] & 0x80);
    // Bit 30 is the previous key state and bit 31 the transition; both are set on a release, so
    // the shift leaves binary 11, which is 3.
    EXPECT_EQ(static_cast<uint32_t>(gDispatched[3].lParam) >> 30, 3u);  // was down, now released
}

TEST_F(WindowLayer, KeysTypedWithAltAreSystemKeys)
{
    test::PushKey(mSdl, SDL_SCANCODE_LALT, true);
    test::PushKey(mSdl, SDL_SCANCODE_RETURN, true);
    test::PushKey(mSdl, SDL_SCANCODE_RETURN, false);
    test::PushKey(mSdl, SDL_SCANCODE_LALT, false);
    // Pressed after Alt is up, so it must be an ordinary key again.
    test::PushKey(mSdl, SDL_SCANCODE_KP_ENTER, true);
    DispatchAll();
    ASSERT_EQ(gDispatched.size(), 5u);
    EXPECT_EQ(gDispatched[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(gDispatched[0].wParam, WPARAM(VK_MENU));
    EXPECT_TRUE(gDispatched[0].keys[VK_LMENU] & 0x80);
    EXPECT_EQ(gDispatched[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(gDispatched[1].wParam, WPARAM(VK_RETURN));
    // Bit 29 is the context code, set while Alt is held.
    EXPECT_TRUE(gDispatched[1].lParam & (1 << 29));
    EXPECT_EQ(gDispatched[2].message, WM_SYSKEYUP);
    // The release of Alt itself still counts as a system key.
    EXPECT_EQ(gDispatched[3].message, WM_SYSKEYUP);
    EXPECT_EQ(gDispatched[4].message, WM_KEYDOWN);
    EXPECT_EQ(gDispatched[4].wParam, WPARAM(VK_RETURN));
    EXPECT_TRUE(gDispatched[4].lParam & (1 << 24));  // keypad Enter is an extended key
}

TEST_F(WindowLayer, ToUnicodeGivesTheTextTypedWithTheKeyDown)
{
    // SDL reports the key and its text as two events. The layer has to join them, so that
    // ToUnicode knows the text while WM_KEYDOWN is being handled.
    test::PushKey(mSdl, SDL_SCANCODE_A, true);
    test::PushText(mSdl, "\xc3\xa9");  // the layout typed e-acute
    // The last argument marks the press as an automatic repeat.
    test::PushKey(mSdl, SDL_SCANCODE_A, true, true);
    test::PushText(mSdl, "\xc3\xa9");
    test::PushKey(mSdl, SDL_SCANCODE_LEFT, true);
    test::PushText(mSdl, "xy");  // text without its own key press
    DispatchAll();
    const auto downs = Only(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].ch, L'\u00e9');
    EXPECT_EQ(downs[1].ch, L'\u00e9');
    EXPECT_TRUE(downs[1].lParam & (1 << 30));  // a repeat
    // The first character of "xy" goes to the key press just before it, although that was an arrow
    // key.
    EXPECT_EQ(downs[2].ch, L'x');
    const auto chars = Only(WM_CHAR);
    // Text handed out with a key press does not come again as WM_CHAR; only the y, left without a
    // key press, does.
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, WPARAM(L'y'));
}

TEST_F(WindowLayer, WindowEventsBecomeActivationSizeAndCloseMessages)
{
    // In a framed window the loss and the return of focus are both told, unlike in the change to
    // full screen tested below.
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_LOST);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_GAINED);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_MINIMIZED);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_CLOSE);
    DispatchAll();
    ASSERT_EQ(gDispatched.size(), 5u);  // the default handling of WM_CLOSE destroys the window
    EXPECT_EQ(gDispatched[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(gDispatched[0].wParam, WPARAM(FALSE));
    EXPECT_EQ(gDispatched[1].wParam, WPARAM(TRUE));
    EXPECT_EQ(gDispatched[2].message, WM_SIZE);
    EXPECT_EQ(gDispatched[2].wParam, WPARAM(SIZE_MINIMIZED));
    EXPECT_EQ(gDispatched[3].message, WM_CLOSE);
    EXPECT_EQ(gDispatched[4].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(mHwnd));
}

// SIGTERM and SIGINT close the window as its close button does; the handler
// only records them, and signals that come together close it once.
// Going full screen can take the focus away for a moment: that is no other
// application becoming active, unless the focus stays away.
TEST_F(WindowLayer, FocusLostAsTheWindowGoesFullScreenIsToldOnlyWhenItDoesNotComeBack)
{
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    struct Case
    {
        const char* name;
        bool regained;
    };
    for (const Case& c : {Case{"regained", true}, Case{"stays away", false}})
    {
        SCOPED_TRACE(c.name);
        // A frameless popup over the whole bounds of the display is what makes the window full
        // screen here.
        SetWindowLongW(mHwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
        SetWindowPos(mHwnd, nullptr, display.x, display.y, display.w, display.h, SWP_NOZORDER | SWP_FRAMECHANGED);
        DispatchAll();
        // Drops the messages of the change itself, so that only the focus events count.
        gDispatched.clear();
        test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_LOST);
        if (c.regained)
            test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_FOCUS_GAINED);
        DispatchAll();
        // At this point both cases look alike: the loss is held back, whether or not the focus has
        // returned.
        EXPECT_TRUE(Only(WM_ACTIVATEAPP).empty());
        // A loss still held is told once the change had time to settle.
        const uint64_t deadline = SDL_GetTicks64() + (c.regained ? 0 : 8000);
        while (SDL_GetTicks64() < deadline && Only(WM_ACTIVATEAPP).empty())
        {
            DispatchAll();
            SDL_Delay(20);
        }
        const auto activations = Only(WM_ACTIVATEAPP);
        if (c.regained)
            EXPECT_TRUE(activations.empty());
        else
        {
            // The held loss is told once, as a deactivation.
            ASSERT_EQ(activations.size(), 1u);
            EXPECT_EQ(activations[0].wParam, WPARAM(FALSE));
        }
        // Back to a framed window for the next case.
        SetWindowLongW(mHwnd, GWL_STYLE, static_cast<LONG>(WS_POPUPWINDOW | WS_DLGFRAME));
        SetWindowPos(mHwnd, nullptr, 40, 30, 320, 200, SWP_NOZORDER | SWP_FRAMECHANGED);
        DispatchAll();
    }
}

TEST_F(WindowLayer, TerminationSignalsBecomeOneCloseMessage)
{
    win32::CloseWindowsOnTerminationSignals();
    // raise returns only after the handler has run, so both signals are recorded before the queue
    // is pumped.
    raise(SIGTERM);
    raise(SIGINT);
    DispatchAll();
    // One WM_CLOSE for two signals; WM_DESTROY follows from its default handling.
    ASSERT_EQ(gDispatched.size(), 2u);
    EXPECT_EQ(gDispatched[0].message, WM_CLOSE);
    EXPECT_EQ(gDispatched[1].message, WM_DESTROY);
    // Pumping has already taken the request, so none is left that could close a later window.
    EXPECT_FALSE(win32::TakeTerminationRequest());
}

TEST_F(WindowLayer, TimerGivesOneMessageWhenDueAndNothingElseWaits)
{
    SetTimer(mHwnd, 100, 10, nullptr);
    MSG msg;
    // The 10 ms have not passed yet, so nothing is due.
    EXPECT_FALSE(PeekMessageW(&msg, mHwnd, 0, 0, PM_REMOVE));
    // Three periods pass, yet only one timer message may come of them.
    SDL_Delay(30);
    // Pushed after the timer is due, but taken first: a timer message waits until no other message
    // is left.
    test::PushMotion(mSdl, 1, 1);
    ASSERT_TRUE(PeekMessageW(&msg, mHwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    ASSERT_TRUE(PeekMessageW(&msg, mHwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 100u);
    EXPECT_FALSE(PeekMessageW(&msg, mHwnd, 0, 0, PM_REMOVE));
    KillTimer(mHwnd, 100);
}

TEST_F(WindowLayer, PointerQueriesFollowTheEventsSeen)
{
    // Tells the layer that the pointer is over the window, which WindowFromPoint depends on below.
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_ENTER);
    test::PushMotion(mSdl, 7, 8);
    DispatchAll();
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    POINT expected = {7, 8};
    ClientToScreen(mHwnd, &expected);
    EXPECT_EQ(cursor.x, expected.x);
    EXPECT_EQ(cursor.y, expected.y);
    EXPECT_EQ(WindowFromPoint(cursor), mHwnd);

    // The client area starts at screen x 44, so -4 is x 40, still inside the window rectangle.
    // After the leave event no window may be found there all the same.
    test::PushMotion(mSdl, -4, 8);
    test::PushWindowEvent(mSdl, SDL_WINDOWEVENT_LEAVE);
    DispatchAll();
    GetCursorPos(&cursor);
    EXPECT_EQ(WindowFromPoint(cursor), nullptr);
}

TEST_F(WindowLayer, MouseCaptureIsHeldUntilReleased)
{
    // SetCapture returns the previous holder, and there was none.
    EXPECT_EQ(SetCapture(mHwnd), nullptr);
    EXPECT_EQ(GetCapture(), mHwnd);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowLayer, StylesAndPlacement)
{
    // The frame (title bar and borders) takes its part of the window
    // rectangle; the window reports the rectangle it was given.
    RECT client;
    ASSERT_TRUE(GetClientRect(mHwnd, &client));
    // The frame takes 4 pixels on the left, right and bottom and 28 at the top, so 320 x 200
    // leaves a client area of 312 x 168.
    EXPECT_EQ(client.right, 320 - 8);
    EXPECT_EQ(client.bottom, 200 - 32);
    WINDOWPLACEMENT framedPlacement = {};
    ASSERT_TRUE(GetWindowPlacement(mHwnd, &framedPlacement));
    EXPECT_EQ(framedPlacement.rcNormalPosition.left, 40);
    EXPECT_EQ(framedPlacement.rcNormalPosition.top, 30);
    // Right and bottom are edges, not sizes: 40 + 320 and 30 + 200.
    EXPECT_EQ(framedPlacement.rcNormalPosition.right, 360);
    EXPECT_EQ(framedPlacement.rcNormalPosition.bottom, 230);
    POINT origin = {0, 0};
    ClientToScreen(mHwnd, &origin);
    // The client origin lies inside the frame: 40 + 4 and 30 + 28.
    EXPECT_EQ(origin.x, 44);
    EXPECT_EQ(origin.y, 58);
    RECT framed = {0, 0, 1366, 768};
    // Works the other way round, from a client rectangle to the window around it: 1366 + 4 = 1370
    // and 768 + 4 = 772.
    AdjustWindowRect(&framed, WS_POPUPWINDOW | WS_DLGFRAME, FALSE);
    EXPECT_EQ(framed.left, -4);
    EXPECT_EQ(framed.top, -28);
    EXPECT_EQ(framed.right, 1370);
    EXPECT_EQ(framed.bottom, 772);
    RECT popup = {0, 0, 1366, 768};
    AdjustWindowRect(&popup, WS_POPUP, FALSE);
    EXPECT_EQ(popup.right - popup.left, 1366);
    EXPECT_EQ(popup.bottom - popup.top, 768);

    SetWindowLongW(mHwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(mHwnd, GWL_STYLE)), WS_POPUP);
    // SWP_FRAMECHANGED applies the style set above. With no frame left, the client area equals the
    // full 400 x 300.
    SetWindowPos(mHwnd, nullptr, 10, 20, 400, 300, SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER);
    GetClientRect(mHwnd, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    WINDOWPLACEMENT placement = {};
    ASSERT_TRUE(GetWindowPlacement(mHwnd, &placement));
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 400);

    // The Ptr calls carry a whole pointer; a LONG has only 32 bits.
    SetWindowLongPtrW(mHwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    EXPECT_EQ(GetWindowLongPtrW(mHwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(this));
}

TEST_F(WindowLayer, WindowTakesAnOpenGl33CoreContext)
{
    // SDL reads these attributes when it creates the context, so they must be set before.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(mSdl);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    int major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    // The version is compared as one number, 3.3 as 33, so a newer context passes too.
    EXPECT_GE(major * 10 + minor, 33);
    SDL_GL_DeleteContext(context);
}

// A device outlives its window at exit: once the window is gone its calls must
// not reach the freed SDL window.
TEST_F(WindowLayer, DeviceLetsGoOfItsDestroyedWindow)
{
    test::D3D9TestDevice device;
    // 312 x 168 is the client area of the fixture's framed window.
    ASSERT_TRUE(device.Create(312, 168, TRUE, mHwnd));
    const auto* internal = static_cast<d3d9::D3D9Device*>(device.device);
    EXPECT_EQ(internal->SdlWindow(), mSdl);
    EXPECT_EQ(device.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    ASSERT_TRUE(DestroyWindow(mHwnd));
    EXPECT_EQ(internal->SdlWindow(), nullptr);
    // The results are not checked: the point is that both calls return without using the window
    // that is gone.
    device.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device.device->Present(nullptr, nullptr, nullptr, nullptr);
    device.Destroy();
}

TEST_F(WindowLayer, FindsWindowsOfThisAndOtherProcesses)
{
    EXPECT_EQ(FindWindowW(kClass, L"Layer test"), mHwnd);
    EXPECT_EQ(FindWindowW(kClass, L"Other title"), nullptr);

    // A child process sees the window through its lock and asks for it back.
    ShowWindow(mHwnd, SW_HIDE);
    const pid_t child = fork();
    if (child == 0)
    {
        // The key is the class name and the title, joined by a line feed.
        const bool held = win32::InstanceLock::IsHeldByAnyone(L"LayerTestWindow\nLayer test");
        const bool asked = win32::InstanceLock::RequestRestore(L"LayerTestWindow\nLayer test");
        // _exit skips the exit handlers and static destructors, which would otherwise run in the
        // child on its copy of the parent's SDL and test state.
        _exit(held && asked ? 0 : 1);
    }
    // If waitpid fails, -1 stays here; it does not read as a normal exit, so the check below
    // fails.
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue answers the request
    EXPECT_FALSE(SDL_GetWindowFlags(mSdl) & SDL_WINDOW_HIDDEN);

    DestroyWindow(mHwnd);
    EXPECT_FALSE(win32::InstanceLock::IsHeldByAnyone(L"LayerTestWindow\nLayer test"));
    EXPECT_EQ(FindWindowW(kClass, L"Layer test"), nullptr);
}

TEST(InstanceLock, OneHolderPerKeyAndRestoreRequestsReachIt)
{
    test::TempFolder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    win32::InstanceLock first, second;
    ASSERT_TRUE(first.Acquire(L"Class\nTitle"));
    EXPECT_FALSE(second.Acquire(L"Class\nTitle"));
    EXPECT_TRUE(second.Acquire(L"Class\nOther"));
    EXPECT_TRUE(win32::InstanceLock::IsHeldByAnyone(L"Class\nTitle"));
    EXPECT_EQ(first.TakeRestoreRequests(), 0);
    EXPECT_TRUE(win32::InstanceLock::RequestRestore(L"Class\nTitle"));
    EXPECT_TRUE(win32::InstanceLock::RequestRestore(L"Class\nTitle"));
    // Requests are counted, not merged, and taking them follows the zero read before any was sent.
    EXPECT_EQ(first.TakeRestoreRequests(), 2);
    first.Release();
    EXPECT_FALSE(win32::InstanceLock::IsHeldByAnyone(L"Class\nTitle"));
    EXPECT_FALSE(win32::InstanceLock::RequestRestore(L"Class\nTitle"));
    EXPECT_TRUE(second.Acquire(L"Class\nTitle"));  // a stale socket file does not block a new holder
}

TEST(Displays, EveryDisplayHasAWorkAreaAndTheFirstIsPrimary)
{
    std::vector<MONITORINFO> monitors;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM data) -> BOOL {
            MONITORINFO info = {};
            // The caller must fill in the size before the call; GetMonitorInfo uses it to tell
            // which structure it was given.
            info.cbSize = sizeof(info);
            if (!GetMonitorInfoA(monitor, &info))
                return FALSE;
            reinterpret_cast<std::vector<MONITORINFO>*>(data)->push_back(info);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    ASSERT_FALSE(monitors.empty());
    EXPECT_EQ(monitors[0].dwFlags, MONITORINFOF_PRIMARY);
    for (const MONITORINFO& m : monitors)
    {
        EXPECT_GT(m.rcMonitor.right, m.rcMonitor.left);
        // The work area may equal the monitor but must not reach beyond it at the sides.
        EXPECT_GE(m.rcWork.left, m.rcMonitor.left);
        EXPECT_LE(m.rcWork.right, m.rcMonitor.right);
    }
    MONITORINFO bad = {};
    // The size is valid, so the refusal must come from the handle.
    bad.cbSize = sizeof(bad);
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(uintptr_t(999)), &bad));
}
}
