/*
 * Gets the emblem on top by drawing it apart: it is hidden from the base pass, then found by name
 * among the frames and painted last.
 */
#include "Game/Screens/HUDIngameMenu.h"

#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Screens/HUDButton.h"
#include "Game/Screens/ScreenFonts.h"

namespace zv
{
HUDIngameMenu::HUDIngameMenu()
{
    // The layout comes first, since the loop below gives the title font to the buttons already in
    // overButtons.
    loadButtonLayout(kLayoutPath);
    for (const auto& button : overButtons)
        button->font = screenFont(ScreenFontTitle);
    setFrameVisible(kEmblem, false);
    setFont(screenFont(ScreenFontTitle));
    setText(L"caption", LocalStrings::Instance()->get(L"ingame_caption"));
}

HUDIngameMenu::~HUDIngameMenu() = default;

void HUDIngameMenu::draw(render::Graphics* graphics)
{
    HUDButtonScreen::draw(graphics);
    for (const auto& frame : frames)
        if (frame->mName == kEmblem)
            drawFrame(*graphics, *frame);
}

void HUDIngameMenu::onMouseMove(int x, int y)
{
    HUDWindow::onMouseMove(x, y);
    HUDButtonScreen::onMouseMove(x, y);
}
}
