#pragma once

#include "Core/Base/Result.h"
#include "Core/Input/KeyCode.h"
#include "Core/Math/Point.h"
#include "Platform/Win32/Messages.h"

namespace input
{
class InputListener;
class CoordConverter;

// Keyboard and mouse input from the window's messages, handed to one listener
// with positions converted to canvas coordinates.
class InputWin32
{
public:
    // Key state values.
    static constexpr int StateUp = 0;
    static constexpr int StatePressed = 1;   // went down since the last update
    static constexpr int StateHeld = 2;
    static constexpr int StateReleased = 3;  // went up since the last update
    // Mouse button state values.
    static constexpr int ButtonUp = 0;
    static constexpr int ButtonPressed = 1;
    static constexpr int ButtonDoubleClicked = 4;

    InputWin32(InputListener* listener, CoordConverter* converter);

    // Advances the key states from the keyboard state and rebuilds the
    // modifiers from the held keys; fails when the keyboard state cannot be read.
    LWResultEnum Update();

    void OnKeyDown(WPARAM virtualKey, LPARAM lParam);
    void OnKeyUp(WPARAM virtualKey, LPARAM lParam);
    void OnMouseDown(const math::Point2& windowPos, int button);
    void OnMouseUp(const math::Point2& windowPos, int button);
    void OnMouseDoubleClick(const math::Point2& windowPos, int button);
    void OnMouseMove(const math::Point2& windowPos);
    void OnMouseWheel(const math::Point2& windowPos, int delta);
    // A move to the position, then the leave event.
    void OnMouseLeave(const math::Point2& windowPos);

    int GetKeyState(int virtualKey) const { return mKeyStates[virtualKey & 0xFF]; }
    int GetButtonState(int button) const { return mButtonStates[button & 3]; }
    int GetModifiers() const { return mModifiers; }
    const math::Point2& GetLastPosition() const { return mLastPosition; }
    // The key code of a virtual key (0 when it has none).
    int KeyCodeOf(int virtualKey) const { return mReverseTable[virtualKey & 0xFF]; }
    int VirtualKeyOf(int keyCode) const;

private:
    math::Point2 Convert(const math::Point2& windowPos);
    bool AnyButtonPressed() const;

    InputListener* mListener;
    CoordConverter* mConverter;
    math::Point2 mLastPosition;
    int mButtonStates[4] = {};
    int mKeyStates[256] = {};
    BYTE mKeyboardState[256] = {};
    int mKeyTable[KeyCodeCount] = {};
    int mReverseTable[256] = {};
    int mModifiers = 0;
};
}
