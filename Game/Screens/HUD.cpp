/*
 * Keeps the stack of open screens above the in-game bar and passes drawing, time and input on to
 * them. Methods such as showShop set the map's screen state at once but leave the new window in
 * pendingWindows, so the state runs ahead of the stack until update moves the window over. Windows
 * leave through their alive flag inside update, or directly through closeTopWindow,
 * retireTopWindow and closeAllWindows. The profile and tutorial questions bypass the stack and go
 * to the root board. Spell buttons pair with spellSlots by index, so the slots read in the
 * constructor limit how many buttons can exist.
 */
#include "Game/Screens/HUD.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Graphics.h"
#include "Game/App/Game.h"
#include "Game/App/RootBoard.h"
#include "Game/Combat/PZSpellSheet.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZAnimation.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUDButton.h"
#include "Game/Screens/HUDConfirmDialogs.h"
#include "Game/Screens/HUDConfirmTutorialCancelDialog.h"
#include "Game/Screens/HUDEpisodeSelect.h"
#include "Game/Screens/HUDLevelSelect.h"
#include "Game/Screens/HUDMainMenu.h"
#include "Game/Screens/HUDModalInput.h"
#include "Game/Screens/HUDModalMessage.h"
#include "Game/Screens/HUDProfiles.h"
#include "Game/Screens/HUDShopWindow.h"
#include "Game/Screens/HUDSpellButton.h"
#include "Game/Screens/HUDUnlockMessage.h"
#include "Game/Screens/PZSplashScreens.h"
#include "Game/Screens/PZVideoIntro.h"
#include "Game/Screens/ScreenText.h"

#include <algorithm>

namespace zv
{
namespace
{
// The full-screen menus draw over the bar.
bool hidesBar(ScreenState state)
{
    // A state that is not listed keeps the bar: under ScreenModal, for example, the bar and the
    // spell buttons are still drawn.
    switch (state)
    {
    case ScreenEpisodeSelect:
    case ScreenLevelSelect:
    case ScreenMainMenu:
    case ScreenSplash:
    case ScreenIntroVideo:
        return true;
    default:
        return false;
    }
}

// Independent of hidesBar: the episode and level selects lose the bar and get the side images, the
// shop and the profiles get both, the main menu and the opening screens get neither.
bool showsSideImages(ScreenState state)
{
    switch (state)
    {
    case ScreenEpisodeSelect:
    case ScreenLevelSelect:
    case ScreenShop:
    case ScreenProfiles:
    case ScreenNewProfileName:
    case ScreenRenameProfile:
    case ScreenModal:
    case ScreenUpgradeResetQuestion:
        return true;
    default:
        return false;
    }
}

}

HUD::HUD(PZMap& map) : mMap(map)
{
    LayoutRules rules;
    rules.sortFrames = false;
    rules.nestedButtons = false;
    loadLayout(kLayoutPath, rules);
    // Without a layout spellSlots stays empty, and addSpellButton then refuses every spell.
    if (layout)
    {
        std::vector<std::wstring> names;
        (void)layout->ListImages(L"spell", false, names, false); // a listing only appends
        for (const std::wstring& name : names)
        {
            // A listed name without image info takes no slot, and the later ones move up: if the
            // second of three has none, the third becomes slot 1.
            const base::ImageInfo* info = layout->FindImageInfo(name);
            if (!info)
                continue;
            spellSlots.push_back(slotEntry(*info, name));
        }
        // The container is released here, so anything else wanted from it has to be read above
        // this line.
        layout.reset();
    }
    spellCastAnimation = std::make_unique<PZAnimation>(L"pz/spell_cast", "");
}

// Defined here because the header only forward-declares HUDSpellButton and PZAnimation, and
// unique_ptr needs the complete types to delete them.
HUD::~HUD() = default;

void HUD::draw(render::Graphics* graphics)
{
    const ScreenState state = mMap.getScreenState();
    if (!hidesBar(state))
    {
        // Drawn first, so the spell buttons and the bar cover the cursor where they overlap.
        drawSpellCursor(*graphics);
        for (const auto& button : spellButtons)
            button->draw(graphics);
        HUDWindow::draw(graphics);
    }
    if (showsSideImages(state))
        if (Game* game = Game::instance())
            game->drawSideImages(graphics);
    // Later drawing starts from blend mode 1 and opaque white, whatever the calls above left set.
    graphics->SetBlendMode(1);
    graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}

void HUD::update(float dt)
{
    HUDWindow::update(dt);
    // Runs whether or not a spell is armed, so arming one does not restart the animation.
    spellCastAnimation->update(dt);
    for (const auto& button : spellButtons)
        button->update(dt);
    // By index: a window's update may queue another, never change the stack.
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->update(dt);

    // Each onClose runs before any window is erased, so it still finds the whole stack. It must
    // not change the stack during this loop, but a window it queues still joins in this same pass.
    for (const auto& window : windows)
        if (!window->alive)
            window->onClose();
    std::erase_if(windows, [](const std::unique_ptr<HUDWindow>& window) { return !window->alive; });

    // Joining after the removal lets a screen be replaced within one update: with A closed and B
    // queued, the stack goes from A to B. B gets its first own update in the next pass.
    for (auto& window : pendingWindows)
        windows.push_back(std::move(window));
    pendingWindows.clear();
    // Emptied last, when the window loops are over, so a window that retired itself during its own
    // update outlives that call.
    retiredWindows.clear();
}

void HUD::onMouseMove(int x, int y)
{
    HUDWindow::onMouseMove(x, y);
    if (HUDWindow* top = topWindow())
        top->onMouseMove(x, y);
    // Hover is not held back by open windows: the bar and the spell buttons follow the pointer
    // beneath them, although hitTest and onClick do not reach them then.
    for (const auto& button : spellButtons)
        button->onMouseMove(x, y);
}

// The top window is looked up anew for each event, so when a press takes the top window off the
// stack, the release goes to the one below. With no window open the event is dropped.
void HUD::onMouseUp(int x, int y)
{
    if (HUDWindow* top = topWindow())
        top->onMouseUp(x, y);
}

void HUD::onMouseDown(int x, int y)
{
    if (HUDWindow* top = topWindow())
        top->onMouseDown(x, y);
}

void HUD::onWheel(int delta)
{
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->onWheel(delta);
}

void HUD::onChar(wchar_t character)
{
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->onChar(character);
}

// The size is read again each round, as in onWheel and onChar, because a handler may retire the
// top window and shorten the vector. If the middle one of three windows does that, the third no
// longer gets the key.
void HUD::onKey(int key)
{
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->onKey(key);
}

int HUD::hitTest(int x, int y)
{
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    {
        // A window that answers -1 passes the question down to the one below it, whereas onClick
        // asks the top window alone.
        const int index = (*it)->hitTest(x, y);
        if (index != -1)
            return index;
    }
    // Open windows shield the bar and the spell buttons even at points that no window claims.
    if (!windows.empty())
        return -1;
    const int own = HUDWindow::hitTest(x, y);
    if (own != -1)
        return own;
    for (const auto& button : spellButtons)
    {
        if (button->isClickable(x, y))
            return button->slot;
        if (button->contains(x, y))
            return -2;
    }
    return -1;
}

std::wstring HUD::onClick(int x, int y)
{
    // The top window's answer is final: an empty name from it is not followed by a look at the
    // bar.
    if (HUDWindow* top = topWindow())
        return top->onClick(x, y);
    for (const auto& button : spellButtons)
        if (button->isClickable(x, y))
            return button->name;
    return HUDWindow::onClick(x, y);
}

void HUD::drawWindows(render::Graphics* graphics, int layer)
{
    for (const auto& window : windows)
        if (window->drawLayer == layer)
            window->draw(graphics);
}

// Touches the stack alone, not the queue, so a caller may close the old screen and show the next
// in either order before the following update.
void HUD::closeTopWindow()
{
    if (!windows.empty())
        windows.pop_back();
}

void HUD::retireTopWindow()
{
    if (windows.empty())
        return;
    // The pointer is moved out before pop_back, which would otherwise destroy a window whose
    // handler may still be running.
    retiredWindows.push_back(std::move(windows.back()));
    windows.pop_back();
}

// Leaves the windows already open in place; a caller that wants them gone closes them itself.
void HUD::showMainMenu()
{
    mMap.setScreenState(ScreenMainMenu);
    pendingWindows.push_back(std::make_unique<HUDMainMenu>(mMap));
}

void HUD::showMessage(const std::wstring& caption, const std::wstring& message, ScreenState code)
{
    mMap.setScreenState(ScreenModal);
    mMap.modalCode = code;
    pendingWindows.push_back(std::make_unique<HUDModalMessage>(mMap, caption, message, code));
}

void HUD::showModalDialog(const std::wstring& caption, const std::wstring& message, ScreenState code)
{
    mMap.setScreenState(ScreenModal);
    mMap.modalCode = code;
    pendingWindows.push_back(std::make_unique<HUDModalDialog>(mMap, caption, message));
}

void HUD::showNameInput()
{
    pendingWindows.push_back(std::make_unique<HUDModalInput>(mMap));
}

// The level select, the shop and the way on after a level.
void HUD::showLevelSelect()
{
    mMap.setScreenState(ScreenLevelSelect);
    pendingWindows.push_back(std::make_unique<HUDLevelSelect>(mMap));
}

void HUD::showShop(bool fromLevel)
{
    mMap.setScreenState(ScreenShop);
    pendingWindows.push_back(std::make_unique<HUDShopWindow>(mMap, fromLevel));
}

void HUD::nextLevel()
{
    const int next = mMap.getLevel() + 1;
    mMap.setLevel(next);
    const bool hardcore = isHardcore(mMap.getGameMode());
    const int episode = mMap.getEpisode();
    // With 10 levels, going on from level 8 gives 9, which is below 10 and starts; going on from 9
    // gives 10 and falls through to the episode select.
    if (next < (hardcore ? mMap.getHardcoreLevelCount(episode) : mMap.getLevelCount(episode)))
    {
        mMap.startLevel();
        return;
    }
    // The mode is put back before the episode select is queued; the hardcore flag was read
    // earlier, so the level count above still belongs to the mode just played.
    if (hardcore)
        mMap.setGameMode(mMap.getProgress().getMode());
    showEpisodeSelect();
}

// The tutorial's skip question takes the pointer before the battlefield.
void HUD::showTutorialCancelDialog()
{
    Game* game = Game::instance();
    if (RootBoard* board = game ? game->getRootBoard() : nullptr)
        board->setModalWindow(std::make_unique<HUDConfirmTutorialCancelDialog>(mMap));
}

void HUD::showSplashScreens()
{
    mMap.setScreenState(ScreenSplash);
    pendingWindows.push_back(std::make_unique<PZSplashScreens>(*this));
}

void HUD::showVideoIntro()
{
    mMap.setScreenState(ScreenIntroVideo);
    pendingWindows.push_back(std::make_unique<PZVideoIntro>(*this));
}

// Reaches a window already on the stack, not one that is still queued.
void HUD::refreshTopWindow()
{
    if (HUDWindow* top = topWindow())
        top->refresh();
}

void HUD::showWindow(std::unique_ptr<HUDWindow> window)
{
    // Null is turned away here because update dereferences every entry once it is on the stack.
    if (window)
        pendingWindows.push_back(std::move(window));
}

// The profiles, the episode select and the profile questions ----------------

void HUD::showProfiles()
{
    mMap.setScreenState(ScreenProfiles);
    mMap.nameInputReturn.clear();
    pendingWindows.push_back(std::make_unique<HUDProfiles>(mMap));
}

void HUD::showEpisodeSelect()
{
    mMap.setScreenState(ScreenEpisodeSelect);
    pendingWindows.push_back(std::make_unique<HUDEpisodeSelect>(mMap));
}

namespace
{
// Takes ownership of the dialog. Without a root board it is destroyed on return, so its confirming
// action cannot run. The map's screen state is left as it is.
void showQuestion(std::unique_ptr<HUDWindow> dialog)
{
    Game* game = Game::instance();
    RootBoard* board = game ? game->getRootBoard() : nullptr;
    if (!board)
    {
        LW_LOG(L"There is no root board to ask the question on; nothing is changed\n");
        return;
    }
    board->setModalWindow(std::move(dialog));
}
}

void HUD::showProfileDeletionDialog()
{
    showQuestion(std::make_unique<HUDConfirmProfileDeletionDialog>(mMap));
}

void HUD::showProfileResetDialog()
{
    showQuestion(std::make_unique<HUDConfirmProfileResetDialog>(mMap));
}

// No onClose runs here. retiredWindows is left for update to empty, since a retired window may
// still be inside one of its handlers.
void HUD::closeAllWindows()
{
    windows.clear();
    pendingWindows.clear();
}

bool HUD::addSpellButton(int spellKey)
{
    const PZSpellInfo* row = mMap.getSpellSheet().findByKey(spellKey);
    if (!row || !mMap.isUnlockedAtCurrentLevel(row->spellId))
        return false;
    // The next slot is the number of buttons so far, so a refused spell leaves no gap: of three
    // keys with the second locked, the first and third get slots 0 and 1.
    const size_t index = spellButtons.size();
    if (index >= spellSlots.size())
    {
        LW_LOG(L"%s(0): every one of the %d spell slots is taken; the button of spell key %d is left out\n")
            << kLayoutPath << static_cast<int>(spellSlots.size()) << spellKey;
        return false;
    }
    auto button = std::make_unique<HUDSpellButton>(mMap, spellKey);
    const PZFrameEntry& slot = *spellSlots[index];
    // The slot rectangle gives the centre: x 100 and width 60 put it at 130.
    button->centreX = slot.mRect.x + slot.mRect.width * 0.5f;
    button->centreY = slot.mRect.y + slot.mRect.height * 0.5f;
    button->slot = static_cast<int>(index);
    button->name = slot.mName;
    spellButtons.push_back(std::move(button));
    return true;
}

// The slots stay, so the next addSpellButton starts again at slot 0.
void HUD::clearSpellButtons()
{
    spellButtons.clear();
}

void HUD::resetSpells()
{
    for (const auto& button : spellButtons)
        button->resetCooldown();
}

void HUD::drawSpellCursor(render::Graphics& graphics)
{
    const Game* game = Game::instance();
    const RootBoard* board = game ? game->getRootBoard() : nullptr;
    if (!mMap.getArmedSpell() || !board)
        return;
    spellCastAnimation->draw(graphics, static_cast<float>(board->getPointerX()),
                             static_cast<float>(board->getPointerY()), 0.0f);
}

void HUD::showUnlockMessage(const std::vector<int>& ids)
{
    // Built before anything else changes, because its unlockIds tells whether there is a picture
    // to show; if not, neither the screen state nor the speed is touched here.
    auto message = std::make_unique<HUDUnlockMessage>(ids);
    if (message->unlockIds.empty())
    {
        LW_LOG(L"%s(0): none of the %d unlocked ids has a picture; the unlock message is not shown\n")
            << HUDUnlockMessage::kLayoutPath << static_cast<int>(ids.size());
        mMap.resumeAfterUnlockMessage();
        return;
    }
    mMap.setScreenState(ScreenUnlockMessage);
    mMap.setGameSpeed(0.0f);
    pendingWindows.push_back(std::move(message));
}

void HUD::updateGemsText(int gems)
{
    // The key is the text slot's name in the layout, which differs from the counter's name in the
    // code: gems go to "crystals", gold to "coins" and lives to "mana".
    setText(L"crystals", decimalText(gems));
}

void HUD::updateGoldText(int gold)
{
    setText(L"coins", decimalText(gold));
}

void HUD::updateLivesText(float lives, float maxLives)
{
    setText(L"mana", floatText(lives) + L"/" + floatText(maxLives));
}

void HUD::updateWaveText(int startedWaves, int totalWaves)
{
    // With 10 waves, 2 started shows 3, and 10 started gives min(10, 11), so the text stays at
    // 10/10. With no waves at all it reads 0/0.
    const float current = std::min(static_cast<float>(totalWaves), static_cast<float>(startedWaves + 1));
    setText(L"waves", LocalStrings::Instance()->get(L"game_wave") + L" " + floatText(current) + L"/" +
                          decimalText(totalWaves));
}
}
