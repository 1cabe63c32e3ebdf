#pragma once

// A modal message with one button, or a question with a confirming and a
// cancelling button whose confirmation hands an action name on.

#include "Core/Widget/Button.h"
#include "Game/Screens/VesperDialog.h"

#include <functional>
#include <string>

namespace zv
{
class VesperButton;

class TMessageBox : public VesperDialog, public widget::ButtonListener
{
public:
    // Receives the action when the confirming button is clicked.
    using ConfirmHandler = std::function<void(const std::wstring& action)>;

    // Without an action the box only shows the text with one button.
    TMessageBox(std::wstring textKey, std::wstring action, ConfirmHandler onConfirm = ConfirmHandler());

    // The layout "pz/data/mm", its text and buttons; Error for a missing
    // document or layer (what was built so far stays).
    LWResultEnum Init() override;
    LWResultEnum OnClick(widget::Button* button) override;

    VesperButton* getFirstButton() const { return mFirst; }
    VesperButton* getSecondButton() const { return mSecond; }
    const std::wstring& getAction() const { return mAction; }

private:
    // A button of the three pictures at a place, with its label.
    LWResultEnum addButton(VesperButton*& button, float x, const std::wstring& labelKey,
                           const std::wstring& labelPlace, bool labelOnButton);

    std::wstring mTextKey;
    std::wstring mAction;
    ConfirmHandler mOnConfirm;
    // Child widgets, deleted with the dialog.
    VesperButton* mFirst = nullptr;
    VesperButton* mSecond = nullptr;
};
}
