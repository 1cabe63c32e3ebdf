#pragma once

// The in-game bar (counters, speed and menu buttons, spell buttons) and the
// manager of every open screen: a stack of windows of which the top one
// takes the pointer, all are updated, and they are drawn by layer. New
// screens are queued and join the stack at the end of the next update; a
// window that clears its alive flag leaves it at the end of the update that
// sees it, after its onClose. The battlefield owns the HUD.

#include "Game/Map/PZMap.h"
#include "Game/Screens/HUDWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace zv
{
class HUDSpellButton;
class PZAnimation;
class PZMap;

class HUD : public HUDWindow
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/ui";

    // Builds the bar from "pz/ui": root frames in container order, the
    // direct children of "button/" as buttons, "text/" as text slots and the
    // direct children of "spell/" as the spell slots.
    explicit HUD(PZMap& map);
    ~HUD() override;

    // The spell buttons and the bar, except on the full-screen menus; the
    // side images behind the screens that show them. The open windows are
    // drawn by drawWindows.
    void draw(render::Graphics* graphics) override;
    // The bar, the spell buttons, then every window bottom first; then the
    // closed windows leave (onClose first) and the queued ones join.
    void update(float dt) override;
    // The bar's hover, the top window, the spell buttons' hover.
    void onMouseMove(int x, int y) override;
    // To the top window only.
    void onMouseUp(int x, int y) override;
    void onMouseDown(int x, int y) override;
    // To every window, bottom first.
    void onWheel(int delta) override;
    void onChar(wchar_t character) override;
    void onKey(int key) override;
    // With windows open, the first answer other than -1 from the top down,
    // else -1; without, the bar's button index, else the slot of the first
    // clickable spell button, -2 for one that is cooling down, else -1.
    int hitTest(int x, int y) override;
    // The top window's answer; without windows, the first clickable spell
    // button's name (silent), else the bar's button under the point.
    std::wstring onClick(int x, int y) override;

    // Every open window whose drawLayer equals layer, bottom first.
    void drawWindows(render::Graphics* graphics, int layer);
    // Deletes the top window at once, without its onClose.
    void closeTopWindow();
    // Takes the top window off the stack at once, without its onClose, and
    // deletes it after the next update pass: for a window that closes
    // itself from one of its own handlers.
    void retireTopWindow();
    void refreshTopWindow();
    // Queues a window whose screen state the caller set (the pause menu,
    // the level result).
    void showWindow(std::unique_ptr<HUDWindow> window);
    // The opening sequence: the logo pictures (ScreenSplash), then the
    // intro video (ScreenIntroVideo).
    void showSplashScreens();
    void showVideoIntro();
    // The screen switches of the menus; each queues its window.
    void showMainMenu();                   // ScreenMainMenu
    // ScreenModal; code is the state that confirming restores.
    void showMessage(const std::wstring& caption, const std::wstring& message, ScreenState code);
    void showModalDialog(const std::wstring& caption, const std::wstring& message, ScreenState code);
    // The caller sets ScreenNewProfileName or ScreenRenameProfile first.
    void showNameInput();
    // The profiles, the episode select and the profile questions (the
    // questions go to the root board's modal slot, not the stack).
    void showProfiles();       // ScreenProfiles; the name input comes back here
    void showEpisodeSelect();  // ScreenEpisodeSelect
    void showProfileDeletionDialog();
    void showProfileResetDialog();
    // The level select and the shop (ScreenLevelSelect, ScreenShop), and the
    // next level after the current one, or the episode select past the last
    // (hardcore goes back to the profile's own mode there).
    void showLevelSelect();
    void showShop(bool fromLevel);
    void nextLevel();
    // The question whether to skip the tutorial, in the root board's modal
    // slot (outside the stack); nothing without a root board.
    void showTutorialCancelDialog();
    // Deletes every open and queued window (a level load).
    void closeAllWindows();
    HUDWindow* topWindow() const { return windows.empty() ? nullptr : windows.back().get(); }

    // ---- Spell buttons and the unlock message ----
    // A button for the key when the spell sheet has a row for it and the
    // unlock table has its spell at the level being played: its centre on
    // the next free spell slot, with the slot's index and name. False when
    // it is not added (every slot taken is logged).
    bool addSpellButton(int spellKey);
    void clearSpellButtons();
    // Every spell button's cooldown ends, without the flash.
    void resetSpells();
    // The announcement of what the level newly unlocks: ScreenUnlockMessage,
    // game speed 0. When none of the ids has a picture the message is not
    // shown and the game goes on as after its last "ok" (logged).
    void showUnlockMessage(const std::vector<int>& ids);

    // The counters, each in its text slot.
    void updateGemsText(int gems);
    void updateGoldText(int gold);
    void updateLivesText(float lives, float maxLives);
    // "Wave 3/10": the wave after the started ones, never above the total.
    void updateWaveText(int startedWaves, int totalWaves);

    std::vector<std::unique_ptr<PZFrameEntry>> spellSlots; // rectangles only, container order
    // "pz/spell_cast", drawn at the pointer while a spell is armed.
    std::unique_ptr<PZAnimation> spellCastAnimation;
    int blockShop = 0; // set by the tutorial
    int blockUI = 0;   // set by the tutorial; 0 nothing blocked
    std::vector<std::unique_ptr<HUDWindow>> windows;        // bottom first
    std::vector<std::unique_ptr<HUDWindow>> pendingWindows; // queued since the last update
    std::vector<std::unique_ptr<HUDWindow>> retiredWindows; // off the stack, deleted after the update pass
    std::vector<std::unique_ptr<HUDSpellButton>> spellButtons; // slot order

private:
    // The armed spell's cursor at the pointer.
    void drawSpellCursor(render::Graphics& graphics);

    PZMap& mMap;
};
}
