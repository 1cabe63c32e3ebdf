/*
 * Runs a native window as a task: creates it, pumps its messages and turns them into calls on the
 * input object and on the window's hooks. Create stores the object in the window's user data,
 * where WindowProc finds it and passes messages to HandleMessage. OnUpdate dispatches at most one
 * queued message per pass. Closing takes several steps: OnFinish sets a request, a later OnUpdate
 * destroys the window, and the WM_DESTROY this sends ends the task.
 */
#include "Core/App/Win32/WindowWin32.h"

#include "Core/App/Application.h"
#include "Core/Base/CriticalSection.h"
#include "Core/Base/Log.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Platform/Win32/Input.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Window.h"

namespace app
{
namespace
{
constexpr DWORD kWindowedStyle = WS_POPUPWINDOW | WS_CLIPCHILDREN | WS_DLGFRAME | WS_MINIMIZEBOX;
constexpr DWORD kFullScreenStyle = WS_POPUP;

DWORD StyleFor(bool windowed)
{
    return windowed ? kWindowedStyle : kFullScreenStyle;
}

// Window creation is serialised; the procedure uses the window being created
// for the messages that arrive before the back pointer is stored.
base::CriticalSection& CreationLock()
{
    static base::CriticalSection lock;
    return lock;
}
// Set only while CreationLock is held, and null again before the lock is released.
WindowWin32* gWindowBeingCreated = nullptr;

math::Point2 MousePosition(LPARAM lParam)
{
    // The macros keep the sign: while the mouse is captured, a position left of or above the
    // client area is negative.
    return {static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam))};
}

bool AnyButtonHeld(WPARAM keyFlags)
{
    return (keyFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
}
}

// Key and mouse messages go straight to the input object, so it must not be null and must outlive
// the native window.
WindowWin32::WindowWin32(input::InputWin32* input)
    : base::Task(false, false, true, true), mInput(input)
{
}

WindowWin32::~WindowWin32()
{
    if (mHandle && !mDestroyed)
    {
        // The derived parts are gone: no message may reach this object now.
        SetWindowLongPtrW(mHandle, GWLP_USERDATA, 0);
        mDestroyed = true;
        DestroyWindow(mHandle);
    }
}

LWResultEnum WindowWin32::OnStart()
{
    return LWResultEnum::Ok;
}

LWResultEnum WindowWin32::OnUpdate(float)
{
    if (!mCreated || (IsFinished() && HasNoChildren()))
        return LWResultEnum::Ok;
    if (mDestroyRequested && !mDestroyed)
    {
        // Marked first, because DestroyWindow sends WM_DESTROY before it returns, and the flag
        // keeps a second destroy from being tried.
        mDestroyed = true;
        DestroyWindow(mHandle);
        return LWResultEnum::Ok;
    }
    MSG msg;
    // The handle limits this to messages of this window and its children; other windows of the
    // thread keep theirs queued.
    if (PeekMessageW(&msg, mHandle, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return LWResultEnum::Ok;
}

void WindowWin32::OnFinish()
{
    // The window is not destroyed here: OnUpdate does it on a later pass, so the task stays
    // unfinished until WM_DESTROY has arrived.
    mDestroyRequested = true;
    // Without a native window no WM_DESTROY will come to end the task.
    if (!mCreated || mDestroyed)
        SetFinished();
}

// Asked on WM_CLOSE; a false result leaves the window open.
bool WindowWin32::OnClose()
{
    return true;
}

void WindowWin32::OnActivate() {}

void WindowWin32::OnDeactivate() {}

void WindowWin32::OnCreated() {}

int WindowWin32::GetWidth() const
{
    return mOuterSize.width;
}

int WindowWin32::GetHeight() const
{
    return mOuterSize.height;
}

LWResultEnum WindowWin32::Create(const WindowPoint& position, const WindowSize& framedSize,
                                 const WindowSize& clientSize, bool windowed, const std::wstring& title)
{
    mTitle = title;
    mClassName = kClassName;

    // Checked before anything native is made. The result is Ok although no window exists: mCreated
    // stays false, so OnUpdate does nothing and OnFinish ends the task directly.
    if (BringBackRunning(title))
    {
        if (Application* application = Application::Existing())
        {
            application->SetOtherInstanceRunning();
            application->Finish();
        }
        return LWResultEnum::Ok;
    }

    mPosition = position;
    mOuterSize = framedSize;
    mClientSize = clientSize;
    mWindowed = windowed;
    mInstance = GetModuleHandleW(nullptr);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = mInstance;
    windowClass.hIcon = LoadIconA(mInstance, MAKEINTRESOURCEA(109));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = mClassName.c_str();
    windowClass.hIconSm = LoadIconA(mInstance, MAKEINTRESOURCEA(108));
    RegisterClassExW(&windowClass);  // fails harmlessly when registered already

    {
        base::CriticalSectionLock lock(&CreationLock());
        gWindowBeingCreated = this;
        mHandle = CreateWindowExW(WS_EX_LEFT, mClassName.c_str(), mTitle.c_str(), StyleFor(windowed), position.x,
                                  position.y, framedSize.width, framedSize.height, nullptr, nullptr, mInstance, nullptr);
        if (mHandle)
        {
            // From here on WindowProc finds the object through the handle. The timer fires about
            // every 10 ms and drives CheckMouseLeave.
            SetWindowLongPtrW(mHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            SetTimer(mHandle, kMouseLeaveTimer, 10, nullptr);
        }
        gWindowBeingCreated = nullptr;
    }
    if (!mHandle)
    {
        LW_LOG(L"The game window (%d x %d) could not be created\n") << framedSize.width << framedSize.height;
        return LWResultEnum::Error;
    }
    // Both calls can send messages straight to HandleMessage, so size and activation changes may
    // be handled before OnCreated runs.
    ShowWindow(mHandle, SW_SHOW);
    UpdateWindow(mHandle);

    mCreated = true;
    OnCreated();
    return LWResultEnum::Ok;
}

LWResultEnum WindowWin32::SetWindowedSize(const WindowSize& size)
{
    // The style and the top-left corner stay; the client size follows through the WM_SIZE that the
    // resize sends.
    mOuterSize = size;
    SetWindowPos(mHandle, nullptr, mPosition.x, mPosition.y, size.width, size.height,
                 SWP_FRAMECHANGED | SWP_NOZORDER);
    return LWResultEnum::Ok;
}

LWResultEnum WindowWin32::SwitchWindowMode(const WindowSize& size, bool windowed)
{
    if (windowed == mWindowed && size.width == mOuterSize.width && size.height == mOuterSize.height)
        return LWResultEnum::Ok;
    // Must be set before the window moves: WM_MOVE arrives during SetWindowPos, and in full screen
    // it must not overwrite the windowed position kept in mPosition.
    mWindowed = windowed;
    mOuterSize = size;
    ShowWindow(mHandle, SW_HIDE);
    // A new style takes effect on the frame only with the SWP_FRAMECHANGED passed to SetWindowPos
    // below.
    SetWindowLongW(mHandle, GWL_STYLE, static_cast<LONG>(StyleFor(windowed)));
    if (windowed)
        SetWindowPos(mHandle, HWND_NOTOPMOST, mPosition.x, mPosition.y, size.width, size.height,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    else
        SetWindowPos(mHandle, nullptr, 0, 0, size.width, size.height,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER);
    ShowWindow(mHandle, SW_SHOW);
    SetForegroundWindow(mHandle);
    return LWResultEnum::Ok;
}

bool WindowWin32::BringBackRunning(const std::wstring& title)
{
    HWND running = FindWindowW(kClassName, title.c_str());
    if (!running)
        return false;
    ShowWindow(running, SW_RESTORE);
    return true;
}

WindowSize WindowWin32::GetFramedSize(const WindowSize& clientSize)
{
    // The frame grows the rectangle outwards, so left and top become negative and the size is a
    // difference: a result of (-3, -26, 803, 603) for 800 x 600 would mean 806 x 629.
    RECT rect = {0, 0, clientSize.width, clientSize.height};
    AdjustWindowRect(&rect, kWindowedStyle, FALSE);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

bool WindowWin32::TakeSwitchModeRequest()
{
    // Reading clears the request, so one key press is reported once.
    const bool requested = mSwitchModeRequested;
    mSwitchModeRequested = false;
    return requested;
}

LRESULT WindowWin32::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowWin32* window = reinterpret_cast<WindowWin32*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window)
        window = gWindowBeingCreated;
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return window->HandleMessage(message, wParam, lParam);
}

LRESULT WindowWin32::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
        mDestroyed = true;
        SetFinished();
        return 0;
    case WM_MOVE:
    {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof(placement);
        // A minimised or maximised window is left out, and so is full screen, so mPosition keeps
        // the place of the normal window for the next switch back.
        if (mWindowed && GetWindowPlacement(mHandle, &placement) &&
            (placement.showCmd == SW_SHOW || placement.showCmd == SW_SHOWNORMAL))
            mPosition = {placement.rcNormalPosition.left, placement.rcNormalPosition.top};
        return 0;
    }
    case WM_CREATE:
    case WM_SYSCOLORCHANGE:
    case WM_ENDSESSION:
    case WM_DISPLAYCHANGE:
    case WM_CHAR:
    case WM_SYSCHAR:
        return 0;
    case WM_ENABLE:
        mDisabled = wParam == 0;
        return 0;
    // A disabled window stays minimised.
    case WM_QUERYOPEN:
        return mDisabled ? 0 : DefWindowProcW(mHandle, message, wParam, lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == kExitCommand)
        {
            mDestroyed = true;
            DestroyWindow(mHandle);
            return 0;
        }
        return DefWindowProcW(mHandle, message, wParam, lParam);
    case WM_SIZE:
        // Minimising reports an empty client area; the previous client size is kept instead.
        mMinimized = wParam == SIZE_MINIMIZED;
        // The client size follows the window into full screen and back.
        if (!mMinimized)
            mClientSize = {LOWORD(lParam), HIWORD(lParam)};
        UpdateActiveState();
        return 0;
    case WM_PAINT:
    {
        // Nothing is drawn here, but the pair marks the area as painted; without it the system
        // would keep producing WM_PAINT.
        PAINTSTRUCT paint;
        BeginPaint(mHandle, &paint);
        EndPaint(mHandle, &paint);
        return 0;
    }
    case WM_CLOSE:
        // Handled here because the default procedure would destroy the window at once, without
        // going through the task's own finish.
        if (OnClose())
            Finish();
        return 0;
    case WM_ACTIVATEAPP:
        mApplicationActive = wParam != 0;
        // Alt's release may go to the window that took the focus (Alt+Tab):
        // forget it here, or a later plain Enter would switch the mode.
        if (!mApplicationActive)
            mAltDown = false;
        UpdateActiveState();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam == VK_MENU)
            mAltDown = true;
        if (mAltDown && wParam == VK_RETURN)
        {
            mSwitchModeRequested = true;
            // Forgetting Alt keeps the repeats of a held Enter from requesting further switches;
            // Alt has to be pressed again first.
            mAltDown = false;
            return 0;
        }
        mInput->OnKeyDown(wParam, lParam);
        return DefWindowProcW(mHandle, message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (wParam == VK_MENU)
            mAltDown = false;
        mInput->OnKeyUp(wParam, lParam);
        return DefWindowProcW(mHandle, message, wParam, lParam);
    case WM_TIMER:
        CheckMouseLeave();
        return 0;
    case WM_SETCURSOR:
        UpdateCursor();
        return 0;
    case WM_MOUSEMOVE:
        mInput->OnMouseMove(MousePosition(lParam));
        return 0;
    // The window holds the mouse while a button is down, so that the release
    // arrives even outside it and no button stays pressed.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The input numbers the buttons 1 for left and 3 for right, here and in the two cases
        // below.
        SetCapture(mHandle);
        mInput->OnMouseDown(MousePosition(lParam), message == WM_LBUTTONDOWN ? 1 : 3);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        // With CS_DBLCLKS the second press arrives as this message in place of a button-down, so
        // it has to take the capture itself.
        SetCapture(mHandle);
        mInput->OnMouseDoubleClick(MousePosition(lParam), message == WM_LBUTTONDBLCLK ? 1 : 3);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The flags name the buttons still down after this release, so with two held the capture
        // lasts until the second one goes up.
        if (!AnyButtonHeld(wParam))
            ReleaseCapture();
        mInput->OnMouseUp(MousePosition(lParam), message == WM_LBUTTONUP ? 1 : 3);
        return 0;
    case WM_MOUSEWHEEL:
    {
        // The wheel message carries screen coordinates; the input wants the
        // client position like every other mouse message.
        POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(mHandle, &point);
        mInput->OnMouseWheel({static_cast<float>(point.x), static_cast<float>(point.y)}, HIWORD(wParam));
        return 0;
    }
    default:
        return DefWindowProcW(mHandle, message, wParam, lParam);
    }
}

void WindowWin32::UpdateActiveState()
{
    // Active means that the application has the focus and the window is not minimised; the hooks
    // run only when the combination changes, not on every message.
    const bool active = mApplicationActive && !mMinimized;
    if (active == mActive)
        return;
    mActive = active;
    if (active)
        OnActivate();
    else
    {
        OnDeactivate();
        // Gives up a capture left from a button still held, so the mouse is free for other
        // applications.
        ReleaseCapture();
    }
}

void WindowWin32::CheckMouseLeave()
{
    // Polled from the timer, since the window does not ask the system for leave messages. The
    // client origin in screen coordinates makes the cursor comparable.
    POINT origin = {0, 0};
    ClientToScreen(mHandle, &origin);
    POINT cursor;
    GetCursorPos(&cursor);
    // WindowFromPoint rules out spots covered by another window, and the bounds rule out the
    // frame: an origin of 100 and a width of 800 accept x from 100 to 899.
    const bool inside = WindowFromPoint(cursor) == mHandle && cursor.x >= origin.x &&
                        cursor.x < origin.x + mClientSize.width && cursor.y >= origin.y &&
                        cursor.y < origin.y + mClientSize.height;
    const bool changed = inside != mPointerInside;
    mPointerInside = inside;
    // Only the step from inside to outside is reported; the position is relative to the client
    // area and may be negative or beyond its size.
    if (changed && !inside)
        mInput->OnMouseLeave({static_cast<float>(cursor.x - origin.x), static_cast<float>(cursor.y - origin.y)});
    if (changed)
        UpdateCursor();
}

void WindowWin32::UpdateCursor()
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}
}
