#pragma once

// The window layer over SDL2: window classes and windows with their window
// procedure, styles and placement, the thread's message queue, timers, the
// cursor and mouse capture.
//
// Our windows have no frame of their own: the window manager draws any
// decoration outside the client area. The layer counts a fixed frame for a
// framed style (AdjustWindowRect adds it; window rectangles given to and
// reported by the layer include it), so a framed window's client area is that
// much smaller than its window rectangle.
//
// Messages come from SDL's events, translated when the queue is read: mouse
// and key input, WM_ACTIVATEAPP (focus), WM_SIZE (minimise, restore, resize),
// WM_MOVE, WM_PAINT (exposure) and WM_CLOSE (the close button, or SIGTERM and
// SIGINT, Signals.h). WM_TIMER is made when a timer is due and the window has nothing
// else queued. WM_CREATE and WM_DESTROY are sent to the procedure directly,
// as are WM_ENABLE (EnableWindow; a disabled window gets no keyboard or mouse
// input) and WM_QUERYOPEN (ShowWindow or the window manager restoring a
// minimised window, which stays minimised when the procedure answers 0).
//
// FindWindowW also sees windows of other processes of the same user: a window
// with a title registers its class and title while it lives, and ShowWindow
// with SW_RESTORE on such a found window brings the other process's window
// back.

#include "Platform/Win32/Messages.h"

struct SDL_Window;

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
HWND FindWindowW(LPCWSTR className, LPCWSTR title);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

BOOL ShowWindow(HWND hwnd, int command);
BOOL UpdateWindow(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG GetWindowLongW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// The message queue. PeekMessageW takes at most one message per call.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

namespace win32
{
// The SDL window behind a window handle (null for a window of another process
// or a destroyed one); the OpenGL device is created on it.
SDL_Window* SdlWindowFromHwnd(HWND hwnd);

// Asks SDL for the buffers of the windows made from now on, as the OpenGL
// device draws its X8R8G8B8 back buffer straight into its window: 24-bit
// depth, 8-bit stencil. A window made with other sizes cannot take the
// device's context.
void RequestWindowBuffers();

// Called just before a window's SDL window is freed, so that what draws on
// it (the OpenGL device of the layer above) lets go of it first. One hook;
// null removes it.
using WindowDestroyedHook = void (*)(HWND hwnd);
void SetWindowDestroyedHook(WindowDestroyedHook hook);
}
