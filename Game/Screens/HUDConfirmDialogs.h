#pragma once

// The questions asked before the current profile is deleted or reset: the
// two-button dialog with fixed texts, shown in the root board's modal slot.
// Their "ok" acts; "cancel" only closes them.

#include "Game/Screens/HUDModalMessage.h"

namespace zv
{
class HUDConfirmProfileDeletionDialog : public HUDModalDialog
{
public:
    explicit HUDConfirmProfileDeletionDialog(PZMap& map);
    // Closes; deletes the current profile; the profiles screen shows the rest.
    void onSecondButton() override;
};

class HUDConfirmProfileResetDialog : public HUDModalDialog
{
public:
    explicit HUDConfirmProfileResetDialog(PZMap& map);
    // Closes the screen below and this dialog, empties the current profile
    // and opens the main menu with an empty wallet.
    void onSecondButton() override;
};
}
