#pragma once

// The small modal windows on the message layout "pz/data/mm": a message
// with a caption and one "ok" button that puts the battlefield back into a
// given screen state when it goes, and the dialog with both buttons, each of
// which runs an operation that derived dialogs replace.

#include "Game/Map/PZMap.h"
#include "Game/Screens/HUDButtonScreen.h"

#include <string>

namespace zv
{
class HUDModalMessage : public HUDButtonScreen
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/data/mm";
    // The button order of the layout: cancel first, ok second.
    static constexpr size_t kCancel = 0;
    static constexpr size_t kOk = 1;

    // Caption and message are shown as given (callers localise them).
    HUDModalMessage(PZMap& map, const std::wstring& caption, const std::wstring& message, ScreenState returnState);
    // Puts the screen state back to returnState unless that is ScreenNone.
    ~HUDModalMessage() override;

    // Keeps the point, then the buttons' hover.
    void onMouseMove(int x, int y) override;

    ScreenState returnState = ScreenNone;

protected:
    // The button at index, or null when the layout lacks it.
    HUDButtonOver* buttonAt(size_t index) const;

    PZMap& mMap;
};

class HUDModalDialog : public HUDModalMessage
{
public:
    HUDModalDialog(PZMap& map, const std::wstring& caption, const std::wstring& message);

    // The first button holding the point runs its operation.
    void onMouseUp(int x, int y) override;
    // Both close the dialog.
    virtual void onSecondButton() { alive = false; }
    virtual void onFirstButton() { alive = false; }
};
}
