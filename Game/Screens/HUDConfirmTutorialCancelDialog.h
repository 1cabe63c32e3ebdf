#pragma once

// The question before the tutorial is skipped, shown in the root board's
// modal slot: "ok" skips it for this player, "cancel" keeps it going.

#include "Game/Screens/HUDModalMessage.h"

namespace zv
{
class HUDConfirmTutorialCancelDialog : public HUDModalDialog
{
public:
    explicit HUDConfirmTutorialCancelDialog(PZMap& map);

    // "ok": the dialog closes and the tutorial is cancelled.
    void onSecondButton() override;
    // "cancel": the dialog closes and the skip button reacts again.
    void onFirstButton() override;
};
}
