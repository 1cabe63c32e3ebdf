/*
 * Turns window messages into listener calls, keeping key, button and pointer state on the way. The
 * constructor builds the lookup tables between key codes and virtual keys. Key-down messages run
 * Update first, and the resulting state decides whether the press is reported. Mouse messages have
 * their position converted and stored before the listener hears of them. Both the listener and the
 * converter are used without null checks and are not owned, so they must outlive this object.
 */
#include "Core/Input/Win32/InputWin32.h"

#include "Core/Input/CoordConverter.h"
#include "Core/Input/InputListener.h"
#include "Platform/Win32/Input.h"

namespace input
{
InputWin32::InputWin32(InputListener* listener, CoordConverter* converter)
    : mListener(listener), mConverter(converter)
{
    // Walking the codes upwards lets the higher code win a shared virtual key
    // (VK_RETURN gives keypad Enter, VK_OEM_1 the semicolon).
    for (int key = 0; key < KeyCodeCount; ++key)
    {
        mKeyTable[key] = VirtualKeyOfKeyCode(key);
        if (mKeyTable[key])
            mReverseTable[mKeyTable[key]] = key;
    }
}

int InputWin32::VirtualKeyOf(int keyCode) const
{
    return keyCode >= 0 && keyCode < KeyCodeCount ? mKeyTable[keyCode] : 0;
}

LWResultEnum InputWin32::Update()
{
    // Cleared before the read, so a failed read leaves no modifiers set while the key states stay.
    mModifiers = 0;
    if (!GetKeyboardState(mKeyboardState))
        return LWResultEnum::Error;
    // The high bit means the key is down. Seen down, down, up, up over four updates, a key goes
    // Pressed, Held, Released, Up. One let go while still Pressed goes straight to Up.
    for (int vk = 0; vk < 256; ++vk)
    {
        int& state = mKeyStates[vk];
        if (mKeyboardState[vk] & 0x80)
            state = (state == StatePressed || state == StateHeld) ? StateHeld : StatePressed;
        else
            state = state == StateHeld ? StateReleased : StateUp;
    }
    static constexpr struct
    {
        int vk;
        int bit;
    } kModifierKeys[] = {{VK_LSHIFT, ModLeftShift},     {VK_RSHIFT, ModRightShift}, {VK_LCONTROL, ModLeftControl},
                         {VK_RCONTROL, ModRightControl}, {VK_LMENU, ModLeftAlt},     {VK_RMENU, ModRightAlt}};
    // Pressed does not count yet: a shift key's own message makes it Pressed, and the update for
    // the next key makes it Held and sets its bit.
    for (const auto& m : kModifierKeys)
        if (mKeyStates[m.vk] == StateHeld)
            mModifiers |= m.bit;
    return LWResultEnum::Ok;
}

void InputWin32::OnKeyDown(WPARAM virtualKey, LPARAM lParam)
{
    const int vk = static_cast<int>(virtualKey & 0xFF);
    (void)Update(); // an unreadable keyboard keeps the states it had
    // A held key repeats its key-down message, but only its first one counts.
    if (mKeyStates[vk] == StatePressed)
        mListener->OnKeyDown(mReverseTable[vk]);
    wchar_t ch[2] = {};
    // Runs for repeated messages too, so a held key keeps sending its character. Dead keys and
    // keys without a character do not return 1 and send nothing.
    if (ToUnicode(static_cast<UINT>(vk), static_cast<UINT>(lParam), mKeyboardState, ch, 1, 0) == 1)
        mListener->OnChar(ch[0]);
}

void InputWin32::OnKeyUp(WPARAM virtualKey, LPARAM)
{
    // Key states do not change here; the next Update sees the release.
    mListener->OnKeyUp(mReverseTable[virtualKey & 0xFF]);
}

math::Point2 InputWin32::Convert(const math::Point2& windowPos)
{
    mLastPosition = mConverter->WindowToGame(windowPos);
    return mLastPosition;
}

bool InputWin32::AnyButtonPressed() const
{
    // A double-clicked button does not count, so moves after a double click go out as OnMouseMove
    // rather than OnMouseDrag.
    for (int state : mButtonStates)
        if (state == ButtonPressed)
            return true;
    return false;
}

void InputWin32::OnMouseDown(const math::Point2& windowPos, int button)
{
    const math::Point2 pos = Convert(windowPos);
    // The mask keeps the index within the four slots; buttons 1 and 3 map to themselves. The state
    // is set first so the listener can already query it.
    mButtonStates[button & 3] = ButtonPressed;
    mListener->OnMouseDown(pos, button);
}

void InputWin32::OnMouseUp(const math::Point2& windowPos, int button)
{
    const math::Point2 pos = Convert(windowPos);
    mButtonStates[button & 3] = ButtonUp;
    mListener->OnMouseUp(pos, button);
}

void InputWin32::OnMouseDoubleClick(const math::Point2& windowPos, int button)
{
    const math::Point2 pos = Convert(windowPos);
    mButtonStates[button & 3] = ButtonDoubleClicked;
    mListener->OnMouseDoubleClick(pos, button);
}

void InputWin32::OnMouseMove(const math::Point2& windowPos)
{
    const math::Point2 pos = Convert(windowPos);
    if (AnyButtonPressed())
        mListener->OnMouseDrag(pos);
    else
        mListener->OnMouseMove(pos);
}

void InputWin32::OnMouseWheel(const math::Point2& windowPos, int delta)
{
    mListener->OnMouseWheel(Convert(windowPos), delta);
}

void InputWin32::OnMouseLeave(const math::Point2& windowPos)
{
    // This call also refreshes mLastPosition, which the leave event then reuses, so it has to come
    // first.
    OnMouseMove(windowPos);
    mListener->OnMouseLeave(mLastPosition);
}
}
