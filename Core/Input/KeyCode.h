/*
 * Defines the key numbering given to input listeners, the modifier bits and the conversion to
 * Windows virtual keys. InputWin32 sizes its forward table by this numbering.
 */
#pragma once

namespace input
{
// Key codes in the SDL 1.2 numbering, 0..323.
enum KeyCode : int
{
    KeyUnknown = 0,
    KeyBackspace = 8,
    KeyTab = 9,
    KeyClear = 12,
    KeyReturn = 13,
    KeyPause = 19,
    KeyEscape = 27,
    KeySpace = 32,
    // Digits, letters, keypad digits and function keys are named only by their first and last
    // code; those between are valid too, such as 50 for the digit 2.
    Key0 = 48,
    Key9 = 57,
    KeyColon = 58,
    KeySemicolon = 59,
    KeyA = 97,
    KeyZ = 122,
    KeyDelete = 127,
    KeyKeypad0 = 256,
    KeyKeypad9 = 265,
    KeyKeypadPeriod = 266,
    KeyKeypadDivide = 267,
    KeyKeypadMultiply = 268,
    KeyKeypadMinus = 269,
    KeyKeypadPlus = 270,
    KeyKeypadEnter = 271,
    KeyUp = 273,
    KeyDown = 274,
    KeyRight = 275,
    KeyLeft = 276,
    KeyInsert = 277,
    KeyHome = 278,
    KeyEnd = 279,
    KeyPageUp = 280,
    KeyPageDown = 281,
    KeyF1 = 282,
    KeyF15 = 296,
    KeyNumLock = 300,
    KeyCapsLock = 301,
    KeyScrollLock = 302,
    KeyRightShift = 303,
    KeyLeftShift = 304,
    KeyRightControl = 305,
    KeyLeftControl = 306,
    KeyRightAlt = 307,
    KeyLeftAlt = 308,
    KeyLeftSuper = 311,
    KeyRightSuper = 312,
    KeyHelp = 315,
    KeyPrint = 316,
    KeySysReq = 317,
    // One past the highest code, used as array size and loop limit; it has to stay above every
    // code.
    KeyCodeCount = 324,
};

// Bits of the modifier state.
enum KeyModifier : int
{
    // Separate bits, so held keys combine by OR: left shift with right control is 0x81.
    ModLeftShift = 0x1,
    ModRightShift = 0x2,
    ModLeftControl = 0x40,
    ModRightControl = 0x80,
    ModLeftAlt = 0x100,
    ModRightAlt = 0x200,
};

// The Windows virtual key of a key code; 0 for codes without one.
int VirtualKeyOfKeyCode(int key);
}
