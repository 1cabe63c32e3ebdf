/*
 * Gives window handles their behaviour by mapping each call onto an SDL2 window. A handle is the
 * address of a record owned by the shared state behind Layer(), and calls look it up there before
 * they read through it, so null and destroyed handles are turned away. Registering a class comes
 * first, since creating a window copies the procedure and style from it; size and position then go
 * through PlaceWindow. Destruction undoes this in a fixed order, from the procedure's last message
 * to the record itself. Windows of other processes are kept in a second list and can only be found
 * and restored.
 */
#include "Platform/Win32/Window.h"

#include "Platform/Win32/Utf8.h"
#include "Platform/Win32/WindowInternal.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace win32
{
// Never destroyed: windows may still be destroyed by exit-time teardown that
// runs after the statics of this file are gone.
WindowLayer& Layer()
{
    static WindowLayer* layer = new WindowLayer();
    return *layer;
}

// The layer holds its own reference on SDL's video subsystem, so others that
// start and stop it (the OpenGL device) never take it from our windows.
bool EnsureVideo()
{
    // Set only after a successful start, so a failed start is tried again on the next call. The
    // hints come before the start because SDL reads the one on signal handlers while starting.
    static bool started = false;
    if (started)
        return true;
    // Only WM_CLOSE ends a window. Termination signals are the platform
    // layer's own (Signals.h), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // While a button is held the window keeps the mouse, so its release
    // arrives even outside the window.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    // A click that activates the window still counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return started;
}

bool IsLocalWindow(HWND hwnd)
{
    // Compares addresses without reading through hwnd, so a dangling handle or one of another
    // process can be passed in.
    const auto& windows = Layer().windows;
    return hwnd && std::any_of(windows.begin(), windows.end(), [hwnd](const auto& w) { return w.get() == hwnd; });
}

HWND WindowFromSdlId(uint32_t id)
{
    // Windows enter this list only once their SDL window exists, so w->sdl is never null here. An
    // id that matches none gives null.
    for (const auto& w : Layer().windows)
        if (SDL_GetWindowID(w->sdl) == id)
            return w.get();
    return nullptr;
}

std::wstring InstanceKey(const std::wstring& className, const std::wstring& title)
{
    // The line break keeps pairs apart that would otherwise join to the same text, such as "ab"
    // with "c" and "a" with "bc". Creation, lookup and restore requests must all build the key
    // here, or they would miss each other.
    return className + L'\n' + title;
}

SDL_Window* SdlWindowFromHwnd(HWND hwnd)
{
    return IsLocalWindow(hwnd) ? hwnd->sdl : nullptr;
}

void RequestWindowBuffers()
{
    // SDL applies these attributes when a window is created and not to existing ones, so
    // CreateWindowExW calls this just before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

WindowDestroyedHook gWindowDestroyedHook = nullptr;

void SetWindowDestroyedHook(WindowDestroyedHook hook)
{
    gWindowDestroyedHook = hook;
}
}

using namespace win32;

namespace
{
bool HasFrame(DWORD style)
{
    // WS_CAPTION is these two bits together, so a style with a caption counts as framed too.
    return (style & (WS_BORDER | WS_DLGFRAME)) != 0;
}

// The window manager draws a framed window's decoration outside its client
// area, and its size cannot be asked before the window exists; the layer
// counts a typical frame: a border of 4 pixels on every side and, for a style
// with a caption, a title bar of 24 pixels above the client area.
constexpr int kFrameBorder = 4;
constexpr int kTitleBarHeight = 24;

// The client rectangle's offsets from the window rectangle's edges.
RECT FrameOf(DWORD style)
{
    if (!HasFrame(style))
        return {0, 0, 0, 0};
    // Both bits must be set; a plain non-zero test would give a title bar to a window with
    // WS_BORDER alone. A caption style yields offsets {4, 28, 4, 4}, a border alone {4, 4, 4, 4}.
    const int title = (style & WS_CAPTION) == WS_CAPTION ? kTitleBarHeight : 0;
    return {kFrameBorder, kFrameBorder + title, kFrameBorder, kFrameBorder};
}

bool CoversDisplay(int x, int y, int width, int height)
{
    // Only an exact match of position and size counts. If SDL reports an error as a negative
    // display count, the loop does not run and the answer is false.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
    {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && bounds.x == x && bounds.y == y && bounds.w == width &&
            bounds.h == height)
            return true;
    }
    return false;
}

// A frameless window that covers a display is a full-screen window; every
// other window is placed as given (x, y, width, height: the window rectangle,
// frame included), the SDL window taking the client area inside the frame.
void PlaceWindow(HWND hwnd, int x, int y, int width, int height)
{
    SDL_Window* sdl = hwnd->sdl;
    // The time is noted only when the mode really changes, and before the SDL calls below, so it
    // is already in place when they cause focus events.
    const bool fullScreen = !HasFrame(hwnd->style) && CoversDisplay(x, y, width, height);
    if (fullScreen != ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0))
        hwnd->modeChangedAt = SDL_GetTicks64();
    if (fullScreen)
    {
        SDL_SetWindowBordered(sdl, SDL_FALSE);
        // The position is set before the switch because SDL goes full screen on the display that
        // holds the window.
        SDL_SetWindowPosition(sdl, x, y);
        SDL_SetWindowSize(sdl, width, height);
        SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    const RECT frame = FrameOf(hwnd->style);
    // Full screen is left first, so that the border, position and size below apply to an ordinary
    // window.
    SDL_SetWindowFullscreen(sdl, 0);
    SDL_SetWindowBordered(sdl, HasFrame(hwnd->style) ? SDL_TRUE : SDL_FALSE);
    // With a caption, a window rectangle of 648 by 512 at (100, 100) puts the client area at (104,
    // 128) with 640 by 480 pixels. The lower bound of 1 keeps a rectangle smaller than its frame
    // from giving SDL a zero or negative size.
    SDL_SetWindowPosition(sdl, x + frame.left, y + frame.top);
    SDL_SetWindowSize(sdl, std::max(width - frame.left - frame.right, 1),
                      std::max(height - frame.top - frame.bottom, 1));
}



HWND FindOtherProcessWindow(const std::wstring& className, const std::wstring& title)
{
    const std::wstring key = InstanceKey(className, title);
    // Asked on every call, even for a pair found before, so an old record is not handed out once
    // nobody holds the key.
    if (!InstanceLock::IsHeldByAnyone(key))
        return nullptr;
    // Reusing the record gives repeated searches the same handle and keeps the list from growing
    // with each one.
    for (const auto& w : Layer().otherWindows)
        if (w->className == className && w->title == title)
            return w.get();
    // This record has neither an SDL window nor a procedure, so code that needs either must check
    // IsLocalWindow first.
    auto window = std::make_unique<HWND__>();
    window->className = className;
    window->title = title;
    Layer().otherWindows.push_back(std::move(window));
    return Layer().otherWindows.back().get();
}

bool IsOtherProcessWindow(HWND hwnd)
{
    const auto& others = Layer().otherWindows;
    return hwnd && std::any_of(others.begin(), others.end(), [hwnd](const auto& w) { return w.get() == hwnd; });
}
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    auto& classes = Layer().classes;
    const std::wstring name = windowClass->lpszClassName;
    // A second registration under the same name is refused and leaves the first one in force.
    if (std::any_of(classes.begin(), classes.end(), [&](const WindowClass& c) { return c.name == name; }))
        return 0;
    classes.push_back({name, windowClass->style, windowClass->lpfnWndProc});
    // The result is the position counted from 1, so the first class does not look like the failure
    // value 0.
    return static_cast<ATOM>(classes.size());
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND, HMENU, HINSTANCE, void*)
{
    if (!className || !EnsureVideo())
        return nullptr;
    const auto& classes = Layer().classes;
    const auto found =
        std::find_if(classes.begin(), classes.end(), [&](const WindowClass& c) { return c.name == className; });
    if (found == classes.end())
        return nullptr;

    // Until it is moved into the layer, the record belongs to this function and is freed if SDL
    // cannot make the window.
    auto window = std::make_unique<HWND__>();
    window->className = className;
    window->title = title ? title : L"";
    window->classStyle = found->style;
    window->proc = found->proc;
    window->style = style;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (HasFrame(style) ? 0 : SDL_WINDOW_BORDERLESS);
    RequestWindowBuffers();
    // Made hidden and with the outer size; PlaceWindow then shrinks it to the client area, which
    // it can do only once the SDL window exists.
    window->sdl = SDL_CreateWindow(WideToUtf8(window->title).c_str(), x, y, std::max(width, 1),
                                   std::max(height, 1), flags);
    if (!window->sdl)
        return nullptr;
    HWND hwnd = window.get();
    // The window must be listed before WM_CREATE, or calls the procedure makes on its own handle
    // would be refused. Moving the pointer, or growing the vector later, does not move the record,
    // so hwnd stays valid.
    Layer().windows.push_back(std::move(window));
    PlaceWindow(hwnd, x, y, width, height);

    // The procedure refuses the window by answering -1; it still receives WM_DESTROY through
    // DestroyWindow.
    if (hwnd->proc(hwnd, WM_CREATE, 0, 0) == -1)
    {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A window without a title takes no key, in step with FindWindowW, and a refused window never
    // gets this far.
    if (!hwnd->title.empty())
        hwnd->instance.Acquire(InstanceKey(hwnd->className, hwnd->title));
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    if (!IsLocalWindow(hwnd))
        return FALSE;
    // Sent while the handle and its SDL window still work, so the procedure can use both in its
    // cleanup.
    hwnd->proc(hwnd, WM_DESTROY, 0, 0);

    auto& layer = Layer();
    // Cleared after the procedure has run, so timers and messages it added during WM_DESTROY go as
    // well and none is left with a dead handle.
    std::erase_if(layer.timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(layer.queue, [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; });
    if (layer.capture == hwnd)
        ReleaseCapture();
    if (win32::gWindowDestroyedHook)
        win32::gWindowDestroyedHook(hwnd);
    SDL_DestroyWindow(hwnd->sdl);
    // Comes last because the steps above read the record; erasing frees it together with its
    // instance lock.
    std::erase_if(layer.windows, [hwnd](const auto& w) { return w.get() == hwnd; });
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return IsLocalWindow(hwnd) || IsOtherProcessWindow(hwnd);
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(hwnd);
    // Answering TRUE to WM_QUERYOPEN lets a minimised window open when its procedure leaves the
    // message to this default.
    return message == WM_QUERYOPEN ? TRUE : 0;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    if (!IsLocalWindow(hwnd))
        return FALSE;
    // Kept in a local because the procedure may destroy the window during WM_ENABLE. The message
    // goes out only on a real change: enabling an enabled window just returns FALSE.
    const bool wasDisabled = hwnd->disabled;
    hwnd->disabled = !enable;
    if (wasDisabled != hwnd->disabled)
        hwnd->proc(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    return IsLocalWindow(hwnd) && !hwnd->disabled;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title)
{
    // A null class or title matches anything here. The search in other processes needs both, as
    // the key is made from the pair.
    for (const auto& w : Layer().windows)
        if ((!className || w->className == className) && (!title || w->title == title))
            return w.get();
    if (!className || !title)
        return nullptr;
    return FindOtherProcessWindow(className, title);
}

BOOL ShowWindow(HWND hwnd, int command)
{
    // Every command except SW_HIDE becomes the same restore request, since there is no SDL window
    // here to act on.
    if (IsOtherProcessWindow(hwnd))
        return command != SW_HIDE && InstanceLock::RequestRestore(InstanceKey(hwnd->className, hwnd->title));
    if (!IsLocalWindow(hwnd))
        return FALSE;
    SDL_Window* sdl = hwnd->sdl;
    // Read before the switch, because the result tells the state before the command.
    const BOOL wasVisible = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN) == 0;
    switch (command)
    {
    case SW_HIDE:
        SDL_HideWindow(sdl);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        SDL_MinimizeWindow(sdl);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(sdl);
        SDL_MaximizeWindow(sdl);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // A minimised window asks its procedure whether it may open.
        if ((hwnd->minimized || (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED)) &&
            !hwnd->proc(hwnd, WM_QUERYOPEN, 0, 0))
            break;
        // Showing comes first, as SDL does not raise a hidden window.
        SDL_ShowWindow(sdl);
        SDL_RestoreWindow(sdl);
        SDL_RaiseWindow(sdl);
        break;
    default:
        SDL_ShowWindow(sdl);
        break;
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND hwnd)
{
    return IsLocalWindow(hwnd);
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsLocalWindow(hwnd))
        return FALSE;
    SDL_RaiseWindow(hwnd->sdl);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags)
{
    if (!IsLocalWindow(hwnd))
        return FALSE;
    // Hiding happens before the move and showing after it, so the window is not seen on its way.
    if (flags & SWP_HIDEWINDOW)
        SDL_HideWindow(hwnd->sdl);
    int currentX, currentY, currentWidth, currentHeight;
    SDL_GetWindowPosition(hwnd->sdl, &currentX, &currentY);
    SDL_GetWindowSize(hwnd->sdl, &currentWidth, &currentHeight);
    if (flags & SWP_NOMOVE)
    {
        x = currentX;
        y = currentY;
    }
    if (flags & SWP_NOSIZE)
    {
        width = currentWidth;
        height = currentHeight;
    }
    PlaceWindow(hwnd, x, y, width, height);
    if (flags & SWP_SHOWWINDOW)
        SDL_ShowWindow(hwnd->sdl);
    return TRUE;
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    // The previous value is cut to LONG, so a pointer kept under GWLP_USERDATA needs the LONG_PTR
    // form where pointers are wider.
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

LONG GetWindowLongW(HWND hwnd, int index)
{
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    const LONG_PTR previous = GetWindowLongPtrW(hwnd, index);
    if (!IsLocalWindow(hwnd))
        return 0;
    // A new style is only stored; the border or full-screen state follows at the next
    // SetWindowPos. An unknown index changes nothing and returns 0.
    if (index == GWL_STYLE)
        hwnd->style = static_cast<DWORD>(value);
    else if (index == GWLP_USERDATA)
        hwnd->userData = value;
    return previous;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    if (!IsLocalWindow(hwnd))
        return 0;
    if (index == GWL_STYLE)
        return static_cast<LONG_PTR>(static_cast<LONG>(hwnd->style));
    if (index == GWLP_USERDATA)
        return hwnd->userData;
    return 0;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL)
{
    if (!rect)
        return FALSE;
    // The inverse of the step in PlaceWindow: a client area of (0, 0, 640, 480) with a caption
    // becomes (-4, -28, 644, 484), which is 648 by 512.
    const RECT frame = FrameOf(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    if (!IsLocalWindow(hwnd) || !placement)
        return FALSE;
    const Uint32 flags = SDL_GetWindowFlags(hwnd->sdl);
    placement->flags = 0;
    // Minimised is tested first and wins if SDL reports both flags.
    placement->showCmd = (flags & SDL_WINDOW_MINIMIZED)   ? SW_SHOWMINIMIZED
                         : (flags & SDL_WINDOW_MAXIMIZED) ? SW_SHOWMAXIMIZED
                                                          : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    int x, y, width, height;
    SDL_GetWindowPosition(hwnd->sdl, &x, &y);
    SDL_GetWindowSize(hwnd->sdl, &width, &height);
    // SDL reports the client area, so the frame is added back to give the window rectangle callers
    // expect.
    RECT window = {x, y, x + width, y + height};
    AdjustWindowRect(&window, hwnd->style, FALSE);
    placement->rcNormalPosition = window;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    if (!IsLocalWindow(hwnd) || !rect)
        return FALSE;
    int width, height;
    SDL_GetWindowSize(hwnd->sdl, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    if (!IsLocalWindow(hwnd) || !point)
        return FALSE;
    int x, y;
    // SDL's position is the client area's corner, so no frame is added. With the corner at (104,
    // 128), the point (10, 10) becomes (114, 138).
    SDL_GetWindowPosition(hwnd->sdl, &x, &y);
    point->x += x;
    point->y += y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    if (!IsLocalWindow(hwnd) || !point)
        return FALSE;
    int x, y;
    SDL_GetWindowPosition(hwnd->sdl, &x, &y);
    point->x -= x;
    point->y -= y;
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    // GetClientRect also checks the handle, and the whole client area is reported as needing
    // paint.
    if (!paint || !GetClientRect(hwnd, &paint->rcPaint))
        return nullptr;
    paint->fErase = FALSE;
    // The device context is the window handle under another type. Nothing is allocated for it, so
    // EndPaint has nothing to release.
    paint->hdc = reinterpret_cast<HDC>(hwnd);
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*)
{
    return IsLocalWindow(hwnd);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC)
{
    if (!IsLocalWindow(hwnd))
        return 0;
    // Setting a timer again replaces the old one and restarts its wait. The due time is absolute:
    // 250 milliseconds set at tick 1000 is due at 1250.
    KillTimer(hwnd, id);
    Layer().timers.push_back({hwnd, id, milliseconds, SDL_GetTicks64() + milliseconds});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    return std::erase_if(Layer().timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
}

HICON LoadIconA(HINSTANCE, LPCSTR)
{
    return nullptr;  // the program carries no icon resources
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    // Made on first use and shared by later calls, so callers must not free it.
    static SDL_Cursor* arrow = nullptr;
    if (name != IDC_ARROW || !EnsureVideo())
        return nullptr;
    if (!arrow)
        arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return reinterpret_cast<HCURSOR>(arrow);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = reinterpret_cast<HCURSOR>(SDL_GetCursor());
    // A null handle, which LoadCursorA can return, leaves the cursor as it is and just reports the
    // current one.
    if (cursor)
        SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
    return previous;
}

HWND SetCapture(HWND hwnd)
{
    const HWND previous = Layer().capture;
    // A handle that is not ours leaves the capture where it is, yet the current holder is still
    // returned.
    if (IsLocalWindow(hwnd))
    {
        Layer().capture = hwnd;
        SDL_CaptureMouse(SDL_TRUE);  // not every video driver can; SDL's auto capture still holds
    }
    return previous;
}

BOOL ReleaseCapture()
{
    // Lets go whichever window holds the mouse, which is why DestroyWindow compares the holder
    // first.
    Layer().capture = nullptr;
    SDL_CaptureMouse(SDL_FALSE);
    return TRUE;
}

HWND GetCapture()
{
    return Layer().capture;
}
