// The thread's message queue: SDL events become window messages when the
// queue is read, and each PeekMessageW takes one message.

#include "Platform/Win32/Input.h"
#include "Platform/Win32/Signals.h"
#include "Platform/Win32/Utf8.h"
#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowInternal.h"

#include <SDL2/SDL.h>

namespace win32
{
// How long after a change to or from full screen a focus loss may still be
// the change's own, and how long the focus may take to come back: the
// device's reset and the X server's refocus can take seconds on a loaded
// machine. A real loss in that time is told this much later.
constexpr uint64_t kModeChangeFocusMs = 5000;

BYTE GenericKey(BYTE vk)
{
    switch (vk)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

void SetKeyDown(BYTE* table, BYTE vk, bool down)
{
    if (down && !(table[vk] & 0x80))
        table[vk] ^= 0x01;  // the toggle flips on each press
    table[vk] = down ? (table[vk] | 0x80) : (table[vk] & 0x7F);

    const BYTE generic = GenericKey(vk);
    if (generic == vk)
        return;
    const BYTE left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    const bool anyDown = ((table[left] | table[left + 1]) & 0x80) != 0;
    if (down && !(table[generic] & 0x80))
        table[generic] ^= 0x01;
    table[generic] = anyDown ? (table[generic] | 0x80) : (table[generic] & 0x7F);
}
}

using namespace win32;

namespace
{
bool IsDown(const BYTE* table, BYTE vk)
{
    return (table[vk] & 0x80) != 0;
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BYTE keyVk = 0)
{
    QueuedMessage queued;
    queued.msg = {hwnd, message, wParam, lParam, static_cast<DWORD>(SDL_GetTicks64()), Layer().cursor};
    queued.keyVk = keyVk;
    Layer().queue.push_back(queued);
}

bool HasQueued(HWND hwnd, UINT message)
{
    for (const QueuedMessage& m : Layer().queue)
        if (m.msg.hwnd == hwnd && m.msg.message == message)
            return true;
    return false;
}

HWND UnlessDisabled(HWND hwnd)
{
    return hwnd && !hwnd->disabled ? hwnd : nullptr;
}

// Key messages go to the window SDL names, else to the newest window; none
// to a disabled one.
HWND KeyTarget(uint32_t windowId)
{
    if (HWND hwnd = WindowFromSdlId(windowId))
        return UnlessDisabled(hwnd);
    return Layer().windows.empty() ? nullptr : UnlessDisabled(Layer().windows.back().get());
}

// Mouse messages go to the window SDL names, else to the capturing window;
// none to a disabled one.
HWND MouseTarget(uint32_t windowId)
{
    if (HWND hwnd = WindowFromSdlId(windowId))
        return UnlessDisabled(hwnd);
    return UnlessDisabled(Layer().capture);
}

WPARAM MouseKeyFlags()
{
    WPARAM flags = Layer().buttons;
    if (IsDown(Layer().typedKeys, VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsDown(Layer().typedKeys, VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// Records where the pointer is, in screen coordinates, from a position in the
// window's client area.
void TrackPointer(HWND hwnd, int x, int y)
{
    POINT point = {x, y};
    ClientToScreen(hwnd, &point);
    Layer().cursor = point;
    int width, height;
    SDL_GetWindowSize(hwnd->sdl, &width, &height);
    if (x >= 0 && y >= 0 && x < width && y < height)
        hwnd->hasPointer = true;
}

bool IsExtendedKey(const SDL_Keysym& key)
{
    switch (key.scancode)
    {
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_APPLICATION:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_PRINTSCREEN:
        return true;
    default:
        return false;
    }
}

void TranslateKey(const SDL_KeyboardEvent& event)
{
    const HWND hwnd = KeyTarget(event.windowID);
    const BYTE vk = VirtualKeyFromSdl(event.keysym);
    if (!hwnd || !vk)
        return;
    BYTE* keys = Layer().typedKeys;
    const bool down = event.type == SDL_KEYDOWN;
    const bool wasDown = IsDown(keys, vk);
    const bool isAlt = GenericKey(vk) == VK_MENU;
    const bool alt = IsDown(keys, VK_MENU) || (isAlt && down);
    // Keys typed with Alt held (and Alt itself, and F10) are system keys,
    // unless Control is held too.
    const bool system = !IsDown(keys, VK_CONTROL) && (alt || isAlt || vk == VK_F10);
    SetKeyDown(keys, vk, down);

    const uint32_t lParam = 1u | ((event.keysym.scancode & 0xFFu) << 16) | (IsExtendedKey(event.keysym) ? 1u << 24 : 0u) |
                            (alt ? 1u << 29 : 0u) | ((down ? wasDown : true) ? 1u << 30 : 0u) | (down ? 0u : 1u << 31);
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(hwnd, message, GenericKey(vk), static_cast<LPARAM>(lParam), vk);
}

// The text of a key press belongs to the key-down message it came with; any
// other text (an input method's) becomes WM_CHAR messages.
void TranslateText(const SDL_TextInputEvent& event)
{
    const HWND hwnd = KeyTarget(event.windowID);
    if (!hwnd)
        return;
    const std::wstring text = Utf8ToWide(event.text);
    size_t first = 0;
    auto& queue = Layer().queue;
    for (auto it = queue.rbegin(); it != queue.rend() && !text.empty(); ++it)
    {
        if (it->msg.hwnd != hwnd)
            continue;
        const bool keyDown = it->msg.message == WM_KEYDOWN || it->msg.message == WM_SYSKEYDOWN;
        if (keyDown && it->ch == 0)
        {
            it->ch = text[0];
            first = 1;
        }
        break;
    }
    for (size_t i = first; i < text.size(); ++i)
        Post(hwnd, WM_CHAR, static_cast<WPARAM>(text[i]), 1);
}

void TranslateButton(const SDL_MouseButtonEvent& event)
{
    const HWND hwnd = MouseTarget(event.windowID);
    if (!hwnd)
        return;
    UINT downMessage, upMessage, doubleMessage, flag;
    switch (event.button)
    {
    case SDL_BUTTON_LEFT:
        downMessage = WM_LBUTTONDOWN, upMessage = WM_LBUTTONUP, doubleMessage = WM_LBUTTONDBLCLK, flag = MK_LBUTTON;
        break;
    case SDL_BUTTON_RIGHT:
        downMessage = WM_RBUTTONDOWN, upMessage = WM_RBUTTONUP, doubleMessage = WM_RBUTTONDBLCLK, flag = MK_RBUTTON;
        break;
    case SDL_BUTTON_MIDDLE:
        downMessage = WM_MBUTTONDOWN, upMessage = WM_MBUTTONUP, doubleMessage = WM_MBUTTONDBLCLK, flag = MK_MBUTTON;
        break;
    default:
        return;
    }
    TrackPointer(hwnd, event.x, event.y);
    const bool down = event.state == SDL_PRESSED;
    Layer().buttons = down ? (Layer().buttons | flag) : (Layer().buttons & ~flag);
    // With CS_DBLCLKS every second press of a series is a double click.
    const bool isDouble = down && (hwnd->classStyle & CS_DBLCLKS) && event.clicks >= 2 && event.clicks % 2 == 0;
    const UINT message = !down ? upMessage : isDouble ? doubleMessage : downMessage;
    Post(hwnd, message, MouseKeyFlags(), MAKELPARAM(event.x, event.y));
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
}

// Mouse moves are coalesced as Windows does: a window has at most one move
// waiting since its last other mouse message, and that one holds the newest
// position. So a slow frame rate never makes clicks wait behind a backlog of
// moves, while the moves of a drag between press and release stay in order.
void TranslateMotion(const SDL_MouseMotionEvent& event)
{
    const HWND hwnd = MouseTarget(event.windowID);
    if (!hwnd)
        return;
    TrackPointer(hwnd, event.x, event.y);
    const WPARAM flags = MouseKeyFlags();
    const LPARAM position = MAKELPARAM(event.x, event.y);
    auto& queue = Layer().queue;
    for (auto it = queue.rbegin(); it != queue.rend(); ++it)
    {
        if (it->msg.hwnd != hwnd || !IsMouseMessage(it->msg.message))
            continue;
        if (it->msg.message != WM_MOUSEMOVE)
            break;
        it->msg.wParam = flags;
        it->msg.lParam = position;
        it->msg.time = static_cast<DWORD>(SDL_GetTicks64());
        it->msg.pt = Layer().cursor;
        return;
    }
    Post(hwnd, WM_MOUSEMOVE, flags, position);
}

void TranslateWheel(const SDL_MouseWheelEvent& event)
{
    const HWND hwnd = MouseTarget(event.windowID);
    int notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    if (!hwnd || notches == 0)
        return;
    TrackPointer(hwnd, event.mouseX, event.mouseY);
    // The wheel message carries the pointer in screen coordinates.
    const POINT at = Layer().cursor;
    const WORD delta = static_cast<WORD>(static_cast<short>(notches * WHEEL_DELTA));
    Post(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlags(), delta), MAKELPARAM(at.x, at.y));
}

LPARAM ClientSize(HWND hwnd)
{
    int width, height;
    SDL_GetWindowSize(hwnd->sdl, &width, &height);
    return MAKELPARAM(width, height);
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    const HWND hwnd = WindowFromSdlId(event.windowID);
    if (!hwnd)
        return;
    switch (event.event)
    {
    case SDL_WINDOWEVENT_EXPOSED:
        if (!HasQueued(hwnd, WM_PAINT))
            Post(hwnd, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        Post(hwnd, WM_MOVE, 0, MAKELPARAM(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!(SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_MINIMIZED))
            Post(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        hwnd->minimized = true;
        Post(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        hwnd->minimized = false;
        Post(hwnd, WM_SIZE, SIZE_MAXIMIZED, ClientSize(hwnd));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // A minimised window is asked first, as Windows asks before it opens
        // one; one that refuses goes back to its icon.
        if (hwnd->minimized && !hwnd->proc(hwnd, WM_QUERYOPEN, 0, 0))
        {
            SDL_MinimizeWindow(hwnd->sdl);
            break;
        }
        hwnd->minimized = false;
        Post(hwnd, WM_SIZE, SIZE_RESTORED, ClientSize(hwnd));
        break;
    case SDL_WINDOWEVENT_ENTER:
        hwnd->hasPointer = true;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        hwnd->hasPointer = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (hwnd->focusLossHeldSince != 0)
            hwnd->focusLossHeldSince = 0; // the held loss and this gain cancel
        else
            Post(hwnd, WM_ACTIVATEAPP, TRUE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (hwnd->modeChangedAt != 0 && SDL_GetTicks64() - hwnd->modeChangedAt < kModeChangeFocusMs)
            hwnd->focusLossHeldSince = SDL_GetTicks64();
        else
            Post(hwnd, WM_ACTIVATEAPP, FALSE, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(hwnd, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// A focus loss held back after a mode change that the focus did not
// follow back in time: another application did become active.
void TellHeldFocusLosses()
{
    const uint64_t now = SDL_GetTicks64();
    for (const auto& w : Layer().windows)
        if (w->focusLossHeldSince != 0 && now - w->focusLossHeldSince >= kModeChangeFocusMs)
        {
            w->focusLossHeldSince = 0;
            Post(w.get(), WM_ACTIVATEAPP, FALSE, 0);
        }
}

void CloseEveryWindow()
{
    for (const auto& w : Layer().windows)
        Post(w.get(), WM_CLOSE, 0, 0);
}

void Translate(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    case SDL_QUIT:
        CloseEveryWindow();
        break;
    default:
        break;
    }
}

bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    return (!hwnd || msg.hwnd == hwnd) &&
           ((filterMin == 0 && filterMax == 0) || (msg.message >= filterMin && msg.message <= filterMax));
}

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// Taking a key message from the queue moves the keyboard state on and
// remembers the character typed with a key-down.
void Take(const QueuedMessage& queued)
{
    auto& layer = Layer();
    const UINT message = queued.msg.message;
    if (!IsKeyMessage(message))
        return;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    SetKeyDown(layer.keyboard, queued.keyVk, down);
    layer.lastKeyVk = down ? static_cast<BYTE>(queued.msg.wParam) : 0;
    layer.lastKeyChar = down ? queued.ch : 0;
}

void AnswerRestoreRequests()
{
    for (const auto& w : Layer().windows)
        if (w->instance.TakeRestoreRequests() > 0)
            ShowWindow(w.get(), SW_RESTORE);
}
}

namespace win32
{
void TranslatePendingEvents()
{
    if (!Layer().windows.empty() && TakeTerminationRequest())
        CloseEveryWindow();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        Translate(event);
    TellHeldFocusLosses();
}
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    TranslatePendingEvents();
    AnswerRestoreRequests();

    auto& layer = Layer();
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    for (auto it = layer.queue.begin(); it != layer.queue.end(); ++it)
    {
        if (!Matches(it->msg, hwnd, filterMin, filterMax))
            continue;
        *msg = it->msg;
        if (remove)
        {
            Take(*it);
            layer.queue.erase(it);
        }
        return TRUE;
    }

    // A due timer gives one WM_TIMER once nothing else is waiting.
    const uint64_t now = SDL_GetTicks64();
    for (Timer& timer : layer.timers)
    {
        MSG candidate = {timer.hwnd, WM_TIMER, timer.id, 0, static_cast<DWORD>(now), layer.cursor};
        if (now < timer.due || !Matches(candidate, hwnd, filterMin, filterMax))
            continue;
        *msg = candidate;
        if (remove)
            timer.due = now + timer.interval;
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* msg)
{
    // Characters reach the program through ToUnicode, so there is nothing to
    // add to the queue.
    return msg && IsKeyMessage(msg->message);
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg || !IsLocalWindow(msg->hwnd))
        return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
