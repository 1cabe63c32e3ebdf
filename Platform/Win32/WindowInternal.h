#pragma once

// State shared by the files of the window layer; not for use outside it.

#include "Platform/Win32/InstanceLock.h"
#include "Platform/Win32/Messages.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

// A window handle points at one of these. Windows of other processes found by
// FindWindowW have no SDL window.
struct HWND__
{
    SDL_Window* sdl = nullptr;
    std::wstring className;
    std::wstring title;
    UINT classStyle = 0;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    LONG_PTR userData = 0;
    bool hasPointer = false;  // between SDL's enter and leave events
    bool disabled = false;    // EnableWindow(FALSE): no keyboard or mouse input
    bool minimized = false;   // between SDL's minimise and restore events
    // A change to or from full screen can take the focus away for a moment
    // (the X server maps the window anew): no other application became
    // active, so a loss that soon after is held back until the focus comes
    // back, and only told when it does not. SDL ticks; 0 none.
    uint64_t modeChangedAt = 0;
    uint64_t focusLossHeldSince = 0;
    win32::InstanceLock instance;
};

namespace win32
{
struct WindowClass
{
    std::wstring name;
    UINT style = 0;
    WNDPROC proc = nullptr;
};

struct QueuedMessage
{
    MSG msg;
    BYTE keyVk = 0;   // key messages: the key with its side (VK_LSHIFT, ...)
    wchar_t ch = 0;   // key-down messages: the character SDL typed with it
};

struct Timer
{
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    uint64_t due;
};

struct WindowLayer
{
    std::vector<std::unique_ptr<HWND__>> windows;        // this process's, oldest first
    std::vector<std::unique_ptr<HWND__>> otherWindows;   // found in other processes
    std::vector<WindowClass> classes;
    std::deque<QueuedMessage> queue;
    std::vector<Timer> timers;
    BYTE keyboard[256] = {};   // as of the messages taken from the queue
    BYTE typedKeys[256] = {};  // as of the events translated so far
    UINT buttons = 0;          // MK_ button flags as of the events translated
    POINT cursor = {0, 0};     // screen coordinates
    HWND capture = nullptr;
    BYTE lastKeyVk = 0;        // generic key of the key-down message taken last
    wchar_t lastKeyChar = 0;
};

WindowLayer& Layer();
bool EnsureVideo();
bool IsLocalWindow(HWND hwnd);
HWND WindowFromSdlId(uint32_t id);
std::wstring InstanceKey(const std::wstring& className, const std::wstring& title);

// Keyboard tables: sets or clears a key and keeps the generic Shift, Control
// and Alt entries in step with their left and right keys.
void SetKeyDown(BYTE* table, BYTE vk, bool down);
BYTE GenericKey(BYTE vk);

// Moves every pending SDL event into the message queue.
void TranslatePendingEvents();
}
