/*
 * Fills the shared message layout with a caption and a text and sets up its two buttons. The plain
 * message hides the input frame, disables cancel and shifts ok; the dialog is built on it and
 * takes the button changes back. Releasing the mouse in a dialog runs one of two replaceable
 * operations.
 */
#include "Game/Screens/HUDModalMessage.h"

#include "Game/Screens/HUDButton.h"

namespace zv
{
namespace
{
// The single ok button of a message stands where the two buttons meet.
constexpr float kSingleButtonShift = 120.0f;
}

HUDModalMessage::HUDModalMessage(PZMap& map, const std::wstring& caption, const std::wstring& message,
                                 ScreenState returnState)
    : returnState(returnState), mMap(map)
{
    drawLayer = 1;
    loadButtonLayout(kLayoutPath);
    setFrameVisible(L"input", false);
    setText(L"caption", caption);
    setText(L"message", message);
    if (HUDButtonOver* ok = buttonAt(kOk))
        ok->offsetX = kSingleButtonShift;
    if (HUDButtonOver* cancel = buttonAt(kCancel))
        cancel->enabled = false;
}

// The state changes when the window is deleted, not at the click, so the earlier state lasts until
// then.
HUDModalMessage::~HUDModalMessage()
{
    if (returnState != ScreenNone)
        mMap.setScreenState(returnState);
}

HUDButtonOver* HUDModalMessage::buttonAt(size_t index) const
{
    return index < overButtons.size() ? overButtons[index].get() : nullptr;
}

void HUDModalMessage::onMouseMove(int x, int y)
{
    pointerX = static_cast<float>(x);
    pointerY = static_cast<float>(y);
    HUDButtonScreen::onMouseMove(x, y);
}

// The base constructor has already run, so its shift of ok and its disabled cancel are undone
// here. Passing ScreenNone keeps the destructor from touching the screen state.
HUDModalDialog::HUDModalDialog(PZMap& map, const std::wstring& caption, const std::wstring& message)
    : HUDModalMessage(map, caption, message, ScreenNone)
{
    if (HUDButtonOver* ok = buttonAt(kOk))
        ok->offsetX = 0.0f;
    if (HUDButtonOver* cancel = buttonAt(kCancel))
        cancel->enabled = true;
}

void HUDModalDialog::onMouseUp(int x, int y)
{
    for (size_t i = 0; i < overButtons.size(); ++i)
    {
        if (!overButtons[i]->contains(x, y))
            continue;
        if (i == kCancel)
            onFirstButton();
        else if (i == kOk)
            onSecondButton();
        // The search ends at the first button that holds the point, even when it is neither cancel
        // nor ok.
        return;
    }
}
}
