/*
 * Turns SDL keys into virtual keys and answers keyboard and pointer queries from the state shared
 * through Layer(). Key translation tries the typed character first and the physical position
 * second. The message queue uses that result to update the keyboard table and the last typed
 * character when it takes a key message, and the queries here read both. GetCursorPos translates
 * waiting SDL events before it answers, while the other queries report the state as it stands.
 */
#include "Platform/Win32/Input.h"

#include "Platform/Win32/Window.h"
#include "Platform/Win32/WindowInternal.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace win32
{
namespace
{
// Keys whose virtual key follows the character they type on the current
// layout: letters, digits and the punctuation keys.
BYTE VirtualKeyFromCharacter(SDL_Keycode sym)
{
    // SDL letter codes are lowercase characters and virtual keys are the uppercase ones, so SDLK_c
    // gives 'A' + 2 = 'C'.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<BYTE>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<BYTE>(sym);
    switch (sym)
    {
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    // Zero tells VirtualKeyFromSdl to fall back to the key's position.
    default: return 0;
    }
}

// Every other key, and the character keys of layouts without Latin letters,
// by their position.
BYTE VirtualKeyFromPosition(SDL_Scancode code)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<BYTE>('A' + (code - SDL_SCANCODE_A));
    // SDL orders the digit row 1 to 9 and then 0, so 0 has its own case below; SDL_SCANCODE_3
    // gives '1' + 2 = '3'.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<BYTE>('1' + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<BYTE>(VK_F1 + (code - SDL_SCANCODE_F1));
    // SDL numbers F13 to F24 apart from F1 to F12, but the virtual keys run on without a gap,
    // hence the offset of 12.
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24)
        return static_cast<BYTE>(VK_F1 + 12 + (code - SDL_SCANCODE_F13));
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return static_cast<BYTE>(VK_NUMPAD0 + 1 + (code - SDL_SCANCODE_KP_1));
    switch (code)
    {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    // Both Enter keys share one virtual key; only the extended-key bit in the key message's lParam
    // tells them apart.
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_HELP: return VK_HELP;
    case SDL_SCANCODE_CLEAR: return VK_CLEAR;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
    }
}

bool IsCharacterPosition(SDL_Scancode code)
{
    // The letters and digits form one run of scancodes and the punctuation another. Return,
    // Escape, Backspace, Tab and Space lie between the two and must stay out, as they are mapped
    // by position.
    return (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_0) ||
           (code >= SDL_SCANCODE_MINUS && code <= SDL_SCANCODE_SLASH);
}
}

// On a French layout the key in the Latin Q position types 'a' and so gives 'A'. On a Cyrillic
// layout the same key's character gives 0, and its position yields 'Q'.
BYTE VirtualKeyFromSdl(const SDL_Keysym& key)
{
    if (IsCharacterPosition(key.scancode))
        if (const BYTE vk = VirtualKeyFromCharacter(key.sym))
            return vk;
    return VirtualKeyFromPosition(key.scancode);
}
}

using namespace win32;

BOOL GetKeyboardState(BYTE* keyState)
{
    if (!keyState)
        return FALSE;
    // The whole table is copied, so the caller's buffer must be at least as large.
    std::memcpy(keyState, Layer().keyboard, sizeof(Layer().keyboard));
    return TRUE;
}

int ToUnicode(UINT virtualKey, UINT, const BYTE*, LPWSTR buffer, int bufferSize, UINT)
{
    const auto& layer = Layer();
    // lastKeyVk holds the generic code from the message's wParam, so VK_SHIFT can match but
    // VK_LSHIFT cannot. Taking a key-up clears the character; reading it here does not, so a
    // repeated call gives the same answer.
    if (!buffer || bufferSize < 1 || layer.lastKeyChar == 0 || layer.lastKeyVk != virtualKey)
        return 0;
    buffer[0] = layer.lastKeyChar;
    return 1;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    // This can add messages to the queue, and a restore event for a minimised window calls its
    // window procedure directly, so callers must be ready for re-entry.
    TranslatePendingEvents();
    *point = Layer().cursor;
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    const auto& windows = Layer().windows;
    // The newest window is tried first, so it wins where several qualify.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    {
        HWND hwnd = it->get();
        const Uint32 flags = SDL_GetWindowFlags(hwnd->sdl);
        // The rectangle test alone would also accept a point where another application's window
        // covers ours; hasPointer follows SDL's enter and leave events.
        if (!hwnd->hasPointer || (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)))
            continue;
        POINT client = point;
        RECT rect;
        if (ScreenToClient(hwnd, &client) && GetClientRect(hwnd, &rect) && client.x >= 0 && client.y >= 0 &&
            client.x < rect.right && client.y < rect.bottom)
            return hwnd;
    }
    return nullptr;
}
