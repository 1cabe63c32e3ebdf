/*
 * Asks before a profile is deleted or reset, and acts when the second button is chosen. The
 * dialogs sit in the root board's modal slot, so the HUD's top window is the screen beneath them,
 * not the dialog.
 */
#include "Game/Screens/HUDConfirmDialogs.h"

#include "Game/Content/LocalStrings.h"
#include "Game/Map/PlayerWallet.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"

namespace zv
{
namespace
{
std::wstring text(const wchar_t* key)
{
    return LocalStrings::Instance()->get(key);
}
}

HUDConfirmProfileDeletionDialog::HUDConfirmProfileDeletionDialog(PZMap& map)
    : HUDModalDialog(map, text(L"profile_delete_caption"), text(L"profile_delete_message"))
{
}

void HUDConfirmProfileDeletionDialog::onSecondButton()
{
    alive = false;
    mMap.getProgress().deleteCurrentProfile();
    // Comes after the deletion so that the screen beneath rereads the changed profiles.
    mMap.getHud().refreshTopWindow();
}

HUDConfirmProfileResetDialog::HUDConfirmProfileResetDialog(PZMap& map)
    : HUDModalDialog(map, text(L"profile_reset_caption"), text(L"profile_reset_message"))
{
}

void HUDConfirmProfileResetDialog::onSecondButton()
{
    HUD& hud = mMap.getHud();
    // Removes the screen beneath, which the main menu queued below replaces; the dialog itself
    // ends through alive.
    hud.closeTopWindow();
    mMap.getProgress().resetCurrentProfile();
    hud.showMainMenu();
    PlayerWallet& wallet = mMap.getWallet();
    wallet.reset();
    wallet.setGems(0);
    alive = false;
}
}
