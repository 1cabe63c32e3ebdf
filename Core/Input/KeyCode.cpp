/*
 * Maps the program's key codes to Windows virtual keys, first through a switch for irregular codes
 * and then by offset within contiguous ranges. InputWin32 calls it for each code to fill its
 * tables in both directions.
 */
#include "Core/Input/KeyCode.h"

#include "Platform/Win32/Messages.h"

namespace input
{
int VirtualKeyOfKeyCode(int key)
{
    switch (key)
    {
    // These codes have the same number as their virtual key, so they pass through unchanged.
    case KeyBackspace:
    case KeyTab:
    case KeyClear:
    case KeyReturn:
    case KeyPause:
    case KeyEscape:
    case KeySpace:
        return key;
    case KeyColon:
    case KeySemicolon:
        return VK_OEM_1;
    case KeyDelete:
        return VK_DELETE;
    case KeyKeypadPeriod: return VK_DECIMAL;
    case KeyKeypadDivide: return VK_DIVIDE;
    case KeyKeypadMultiply: return VK_MULTIPLY;
    case KeyKeypadMinus: return VK_SUBTRACT;
    case KeyKeypadPlus: return VK_ADD;
    // Windows has no separate virtual key for keypad Enter, so it shares VK_RETURN with KeyReturn.
    case KeyKeypadEnter: return VK_RETURN;
    case KeyUp: return VK_UP;
    case KeyDown: return VK_DOWN;
    case KeyRight: return VK_RIGHT;
    case KeyLeft: return VK_LEFT;
    case KeyInsert: return VK_INSERT;
    case KeyHome: return VK_HOME;
    case KeyEnd: return VK_END;
    case KeyPageUp: return VK_PRIOR;
    case KeyPageDown: return VK_NEXT;
    case KeyNumLock: return VK_NUMLOCK;
    case KeyCapsLock: return VK_CAPITAL;
    case KeyScrollLock: return VK_SCROLL;
    case KeyRightShift: return VK_RSHIFT;
    case KeyLeftShift: return VK_LSHIFT;
    case KeyRightControl: return VK_RCONTROL;
    case KeyLeftControl: return VK_LCONTROL;
    case KeyRightAlt: return VK_RMENU;
    case KeyLeftAlt: return VK_LMENU;
    case KeyLeftSuper: return VK_LWIN;
    case KeyRightSuper: return VK_RWIN;
    case KeyHelp: return VK_HELP;
    case KeyPrint: return VK_PRINT;
    case KeySysReq: return VK_SNAPSHOT;
    default:
        break;
    }
    if (key >= Key0 && key <= Key9)
        return key;
    // Letter codes are lower-case ASCII while virtual keys are upper-case: 99 ('c') gives 'A' + 2,
    // which is 67.
    if (key >= KeyA && key <= KeyZ)
        return 'A' + (key - KeyA);
    if (key >= KeyKeypad0 && key <= KeyKeypad9)
        return VK_NUMPAD0 + (key - KeyKeypad0);
    // Relies on both sides numbering the function keys without gaps: KeyF15 is 296, so the offset
    // is 14 and the result VK_F15.
    if (key >= KeyF1 && key <= KeyF15)
        return VK_F1 + (key - KeyF1);
    return 0;
}
}
