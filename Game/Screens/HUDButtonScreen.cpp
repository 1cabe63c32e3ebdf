/*
 * Fills a screen with one image button per layout folder and passes events to all of them.
 * loadButtonLayout has to run first; until then the list is empty and onClick answers with an
 * empty name. Hover, press and release change how the buttons look, while onClick is a separate
 * call that decides which one was chosen.
 */
#include "Game/Screens/HUDButtonScreen.h"

#include "Core/File/ImageContainer.h"
#include "Game/App/Game.h"
#include "Game/App/RootBoard.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Screens/HUDButton.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Sound/SoundTags.h"

namespace zv
{
namespace
{
// The big play button carries the title font.
const wchar_t kPlayFolder[] = L"b2_play";
}

HUDButtonScreen::HUDButtonScreen() = default;

HUDButtonScreen::~HUDButtonScreen() = default;

void HUDButtonScreen::loadButtonLayout(const std::wstring& path)
{
    LayoutRules rules;
    // Turned off because the HUDButtonOver objects made below draw the button images themselves.
    rules.buttonFrames = false;
    loadLayout(path, rules);
    if (!layout)
        return;
    std::vector<std::wstring> folders;
    layout->ListFolders(L"button", folders);
    for (const std::wstring& folder : folders)
    {
        std::unique_ptr<HUDButtonOver> button = HUDButtonOver::create(*layout, folder);
        if (!button)
            continue; // logged by create
        // The text key is the whole folder name, such as "b2_play", while onClick answers with the
        // short name "play". A button without a "label" layer gets the text too but does not draw
        // it.
        button->label = LocalStrings::Instance()->get(folder);
        button->font = screenFont(folder == kPlayFolder ? ScreenFontTitle : ScreenFontDefault);
        // Adds to the list without clearing it, so a second load would keep the earlier buttons.
        overButtons.push_back(std::move(button));
    }
}

void HUDButtonScreen::draw(render::Graphics* graphics)
{
    HUDWindow::draw(graphics);
    for (const auto& button : overButtons)
        button->draw(graphics);
}

void HUDButtonScreen::update(float dt)
{
    HUDWindow::update(dt);
    const Game* game = Game::instance();
    // Without a root board the pointer position keeps its last values.
    if (const RootBoard* board = game ? game->getRootBoard() : nullptr)
    {
        pointerX = static_cast<float>(board->getPointerX());
        pointerY = static_cast<float>(board->getPointerY());
    }
    for (const auto& button : overButtons)
        button->update(dt);
}

// Unlike draw and update, the pointer methods do not call the base class, so only the buttons in
// this list react.
void HUDButtonScreen::onMouseMove(int x, int y)
{
    for (const auto& button : overButtons)
        button->onMouseMove(x, y);
}

void HUDButtonScreen::onMouseUp(int x, int y)
{
    for (const auto& button : overButtons)
        button->onMouseUp(x, y);
}

void HUDButtonScreen::onMouseDown(int x, int y)
{
    for (const auto& button : overButtons)
        button->onMouseDown(x, y);
}

std::wstring HUDButtonScreen::onClick(int x, int y)
{
    // Where buttons overlap, the first in the list wins. Disabled ones are passed over because
    // contains is false for them, and pressState is not consulted.
    for (const auto& button : overButtons)
        if (button->contains(x, y))
        {
            SoundTags::PlayClick();
            return button->name;
        }
    return std::wstring();
}
}
