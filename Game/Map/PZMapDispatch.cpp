// The battlefield's presses and releases: the press skips the splash
// screens and the intro and, while a level is played, calls waves early,
// selects enemies and acts on the open ring menu; the release asks the HUD
// for the name of the button under the pointer and acts on it by the
// screen state. Screens only report names; what a name does is decided here.

#include "Game/Map/PZMap.h"

#include "Core/Base/Log.h"
#include "Core/Render/ParticleEmitter.h"
#include "Framework/GameApplication.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZDrop.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZSpot.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/FloatingText.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/ScreenText.h"
#include "Game/Sound/SoundTags.h"

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
constexpr float kTowerHitDistance = 50.0f;
// A forced wave pays this much gold per second it was early.
constexpr float kForcedWaveGoldPerSecond = 2.0f;

bool hasName(const PlayerProgress& progress)
{
    return !progress.getCurrentProfileName().empty();
}
}

// ---- Pointer and keys --------------------------------------------------------

void PZMap::onMouseDown(int x, int y)
{
    mHud->onMouseMove(x, y);
    getTutorial().onMouseMove(static_cast<float>(x), static_cast<float>(y));
    switch (mScreenState)
    {
    case ScreenSplash:
        if (mHud->onClick(x, y) == L"done")
        {
            mHud->closeTopWindow();
            mHud->showVideoIntro();
        }
        break;
    case ScreenIntroVideo:
        if (mHud->onClick(x, y) == L"done")
        {
            mHud->closeTopWindow();
            mHud->showMainMenu();
        }
        break;
    case ScreenPlaying:
    {
        // The battlefield view is unscaled and unmoved: the cell is the pixel.
        const float cellX = static_cast<float>(x);
        const float cellY = static_cast<float>(y);
        if (getWaveHints().hitTest(cellX, cellY) && !forceWave(x, y))
            return;
        if (PZEnemy* enemy = getCombat().waves.findEnemyAt(cellX, cellY))
            mSelectedEnemy = enemy;
        if (pressRingMenu(cellX, cellY))
            return;
        break;
    }
    default:
        break;
    }
    mHud->onMouseDown(x, y);
}

bool PZMap::forceWave(int x, int y)
{
    if (mHud->blockUI != 0 && mHud->blockUI != 3)
        return false;
    tutorialEvent(L"wave_forced");
    SoundTags::PlayClick();
    PZWaveManager& waves = getCombat().waves;
    WaveHintList& hints = getWaveHints();
    const int bonus = std::max(0, static_cast<int>(kForcedWaveGoldPerSecond * (hints.hintTime - waves.time)));
    mWallet->addMoney(bonus); // the wallet refreshes the gold counter
    waves.setWaveTime(hints.hintTime);
    mFloatingTexts->add(static_cast<float>(x), static_cast<float>(y), FloatingTextLayer::kGold)->text =
        L"+ " + decimalText(bonus);
    hints.clear();
    return true;
}

void PZMap::onMouseUp(int x, int y)
{
    getTutorial().onClick(static_cast<float>(x), static_cast<float>(y)); // its skip button
    const float mx = static_cast<float>(x); // the battlefield view is unscaled and unmoved
    const float my = static_cast<float>(y);
    bool ends = false;
    switch (mScreenState)
    {
    case ScreenPlaying:
        ends = onPlayingRelease(mHud->onClick(x, y), x, y, mx, my);
        break;
    case ScreenLevelWon:
    case ScreenLevelLost:
        ends = onLevelResultRelease(mHud->onClick(x, y));
        break;
    case ScreenMainMenu:
        ends = onMainMenuRelease(mHud->onClick(x, y));
        break;
    case ScreenNewProfileName:
        ends = onNameInputRelease(mHud->onClick(x, y));
        break;
    case ScreenRenameProfile:
        (void)mHud->onClick(x, y); // the name input acts on its own buttons
        break;
    case ScreenModal:
        ends = onModalRelease(mHud->onClick(x, y), x, y);
        break;
    case ScreenPauseMenu:
        ends = onPauseMenuRelease(mHud->onClick(x, y));
        break;
    case ScreenEpisodeSelect:
    {
        const std::wstring name = mHud->onClick(x, y);
        ends = onEpisodeSelectRelease(name, mHud->hitTest(x, y));
        break;
    }
    case ScreenLevelSelect:
    {
        const std::wstring name = mHud->onClick(x, y);
        ends = onLevelSelectRelease(name, mHud->hitTest(x, y));
        break;
    }
    case ScreenShop:
        ends = onShopRelease(mHud->onClick(x, y));
        break;
    case ScreenUnlockMessage:
        ends = onUnlockMessageRelease(mHud->onClick(x, y));
        break;
    case ScreenProfiles:
        ends = onProfilesRelease(mHud->onClick(x, y));
        break;
    case ScreenUpgradeResetQuestion:
        ends = onUpgradeResetRelease(mHud->onClick(x, y));
        break;
    default:
        break;
    }
    if (ends)
        return;
    mHud->onMouseUp(x, y);
    mHud->onMouseMove(-1, -1);
}

void PZMap::onMouseMove(int x, int y)
{
    (void)hoverRingMenu(static_cast<float>(x), static_cast<float>(y)); // the hover is kept in the menu
    mHud->onMouseMove(x, y);
    getTutorial().onMouseMove(static_cast<float>(x), static_cast<float>(y));
}

void PZMap::onMouseWheel(int delta)
{
    mHud->onWheel(delta);
}

void PZMap::onKey(int key)
{
    mHud->onKey(key);
}

void PZMap::onChar(wchar_t character)
{
    mHud->onChar(character);
}

// ---- Playing -----------------------------------------------------------------

bool PZMap::onPlayingRelease(const std::wstring& name, int x, int y, float mx, float my)
{
    if (getArmedSpell() && mHud->hitTest(x, y) == -1 && releaseArmedSpell(mx, my))
        return true;
    if (PZTowerSpecial* gem = findDropAt(*mDroppedItems, std::floor(mx), std::floor(my)))
    {
        mWallet->addGems(1);
        gem->setState(PZTowerSpecial::Collected);
        SoundTags::PlayClick();
        return true;
    }
    if (!name.empty())
    {
        SoundTags::PlayClick();
        if (onPlayingButton(name))
            return true;
    }
    if (releaseSpellButton(x, y, mx, my))
        return true;
    return onBattlefieldRelease(mx, my);
}

bool PZMap::onPlayingButton(const std::wstring& name)
{
    float speed = -1.0f;
    if (name == L"ok")
        mHud->closeTopWindow();
    else if (name == L"options_btn")
        openIngameMenu();
    else if (name == L"pause_btn")
        speed = 0.0f;
    else if (name == L"play_btn")
    {
        if (mHud->blockUI <= 1)
        {
            speed = 1.0f;
            tutorialEvent(L"game_play");
        }
    }
    else if (name == L"speed_btn")
    {
        if (mHud->blockUI == 0)
            speed = 2.0f;
    }
    else if (name != L"pause_btn_ac" && name != L"play_btn_ac" && name != L"options_btn_ac" &&
             name != L"speed_btn_ac")
        return false;
    if (speed >= 0.0f)
    {
        mGameSpeed = speed;
        updateSpeedButtons();
    }
    return true;
}

// A spot or a tower under the point opens its ring menu; a click while one
// is open only closes it.
bool PZMap::onBattlefieldRelease(float mx, float my)
{
    const float cellX = std::floor(mx);
    const float cellY = std::floor(my);
    if (PZFrameEntry* spot = mScenery ? mScenery->findSpotAt(cellX, cellY) : nullptr)
    {
        if (mRingMenu)
        {
            if (mRingMenu->spotFrame == spot && !mRingMenu->tower)
                mRingMenu->close();
            else
                mRingMenu.reset();
        }
        else if (mHighlightedSpot == -1 || spot->mName == L"#" + decimalText(mHighlightedSpot))
            (void)openSpotMenu(*spot); // the menu is kept by the battlefield
        return true;
    }
    if (PZTower* tower = findTowerAt(cellX, cellY))
    {
        if (mRingMenu)
        {
            if (mRingMenu->tower == tower)
                mRingMenu->close();
            else
                mRingMenu.reset();
            return true;
        }
        (void)openTowerMenu(*tower); // the menu is kept by the battlefield
        if (const PZFrameEntry* spot = findTowerSpot(*tower))
            if (const auto* place = static_cast<const PZSpot*>(spot->mAttachment);
                place && place->x == 896.0f && place->y == 563.0f)
                tutorialEvent(L"tower_select_3");
    }
    return false;
}

PZTower* PZMap::findTowerAt(float x, float y)
{
    for (const auto& tower : getCombat().towers)
        if (std::hypot(tower->position.x - x, tower->position.y - y) < kTowerHitDistance)
            return tower.get();
    return nullptr;
}

void PZMap::updateSpeedButtons()
{
    struct SpeedButton
    {
        float speed;
        const wchar_t* active;
        const wchar_t* idle;
    };
    constexpr SpeedButton kButtons[] = {
        {0.0f, L"pause_btn_ac", L"pause_btn"}, {1.0f, L"play_btn_ac", L"play_btn"}, {2.0f, L"speed_btn_ac", L"speed_btn"}};
    for (const SpeedButton& button : kButtons)
    {
        const bool active = mGameSpeed == button.speed;
        if (PZButtonFrame* frame = mHud->findButton(button.active))
        {
            frame->mVisible = active;
            if (active && mButtonGlow)
                mButtonGlow->SetPosition(
                    {frame->mRect.x + frame->mRect.width / 2.0f, frame->mRect.y + frame->mRect.height / 2.0f}, 0);
        }
        if (PZButtonFrame* frame = mHud->findButton(button.idle))
            frame->mVisible = !active;
    }
    if (PZButtonFrame* frame = mHud->findButton(L"options_btn_ac"))
        frame->mVisible = false;
}

// ---- Menus -------------------------------------------------------------------

bool PZMap::onLevelResultRelease(const std::wstring& name)
{
    if (name == L"done" || name == L"close")
    {
        mHud->closeTopWindow();
        mHud->showShop(true);
        shopReturnTo = L"game";
    }
    else if (name == L"restart")
        (void)loadLevel(); // a level that cannot load is logged and the level select comes back
    else if (name == L"menu")
    {
        mHud->closeTopWindow();
        mHud->showLevelSelect();
    }
    return false;
}

bool PZMap::onMainMenuRelease(const std::wstring& name)
{
    if (name == L"play" || name == L"shop")
    {
        if (!hasName(*mProgress))
        {
            nameInputReturn = name == L"play" ? L"mmenu" : L"shop";
            mScreenState = ScreenNewProfileName;
            mHud->showNameInput(); // the menu stays open below it
        }
        else if (name == L"play")
        {
            mHud->closeTopWindow();
            mHud->showEpisodeSelect();
        }
        else
        {
            mHud->closeTopWindow();
            mHud->showShop(false);
            shopReturnTo = L"mmenu";
        }
    }
    else if (name == L"cloze")
    {
        if (framework::gGameApplication)
            framework::gGameApplication->Finish();
    }
    else if (name == L"options")
        showOptionsDialog();
    else if (name == L"profile")
    {
        mHud->closeTopWindow();
        mHud->showProfiles();
    }
    return false;
}

bool PZMap::onNameInputRelease(const std::wstring& name)
{
    if (name == L"cancel")
    {
        mHud->closeTopWindow();
        mScreenState = nameInputReturn == L"mmenu" || nameInputReturn == L"shop" ? ScreenMainMenu : ScreenProfiles;
    }
    return false;
}

// "ok" closes the message and ends the release there, so the window below
// does not take the same click.
bool PZMap::onModalRelease(const std::wstring& name, int x, int y)
{
    if (name == L"ok")
    {
        mHud->closeTopWindow();
        mScreenState = modalCode;
        return true;
    }
    (void)mHud->onClick(x, y); // the window's own click runs once more, as for the renaming input
    return false;
}

void PZMap::onConfirmAction(const std::wstring& action)
{
    if (action == L"restart")
    {
        mHud->closeTopWindow();
        (void)loadLevel(); // a level that cannot load is logged and the level select comes back
    }
    else if (action == L"mmenu")
    {
        mHud->closeTopWindow();
        mHud->showMainMenu();
    }
    else if (action == L"levels")
    {
        mHud->closeTopWindow();
        mHud->showLevelSelect();
    }
}
}
