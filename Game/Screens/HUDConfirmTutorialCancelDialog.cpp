/*
 * Turns each answer to the skip question into one call on the tutorial reached through the map,
 * after marking the dialog itself as finished.
 */
#include "Game/Screens/HUDConfirmTutorialCancelDialog.h"

#include "Game/Content/LocalStrings.h"
#include "Game/Tutorial/PZTutorial.h"

namespace zv
{
HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog(PZMap& map)
    : HUDModalDialog(map, LocalStrings::Instance()->get(L"tutorial_skip_caption"),
                     LocalStrings::Instance()->get(L"tutorial_skip_message"))
{
}

void HUDConfirmTutorialCancelDialog::onSecondButton()
{
    alive = false;
    mMap.getTutorial().cancel(); // which also takes the step's pictures away
}

void HUDConfirmTutorialCancelDialog::onFirstButton()
{
    alive = false;
    mMap.getTutorial().keepShowing();
}
}
