#pragma once

// Keyboard and pointer queries of the window layer.
//
// The keyboard state is the layer's own table: it changes as key messages are
// taken from the queue, so during the dispatch of a key message it already
// holds that key. Each entry has the high bit set while the key is down and
// the low bit toggled by every press; the left and right Shift, Control and
// Alt keys are entered both under their own code and under the generic one.
//
// ToUnicode answers from the text SDL produced for the key-down message taken
// last: the character of that key, or nothing.
//
// The cursor position is the last one SDL reported, in screen coordinates.

#include "Platform/Win32/Messages.h"

struct SDL_Keysym;

BOOL GetKeyboardState(BYTE* keyState);
int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, LPWSTR buffer, int bufferSize,
              UINT flags);
BOOL GetCursorPos(POINT* point);
HWND WindowFromPoint(POINT point);

namespace win32
{
// The virtual key of an SDL key, with left and right kept apart (VK_LSHIFT,
// VK_RCONTROL, ...); 0 for keys without one.
BYTE VirtualKeyFromSdl(const SDL_Keysym& key);
}
