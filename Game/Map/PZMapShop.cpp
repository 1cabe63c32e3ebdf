// The battlefield's side of the level select and the shop: what their
// buttons do, and the refund of every bought upgrade.

#include "Core/Base/Log.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"

namespace zv
{
// Names the screen that opened the shop: onShopRelease closes the shop and shows that screen for
// "mmenu", "levels" or "episodes". With another value the back button leaves the shop open, so
// whoever shows the shop sets this too.
std::wstring shopReturnTo;

bool PZMap::onLevelSelectRelease(const std::wstring& name, int index)
{
    HUD& hud = getHud();
    if (name == L"back")
    {
        hud.closeTopWindow();
        // The hardcore list was opened from the ordinary level list, so back first returns there,
        // with the profile's own mode restored. Only from the ordinary list does back lead to the
        // episodes.
        if (isHardcore(mGameMode))
        {
            mGameMode = mProgress->getMode();
            hud.showLevelSelect();
        }
        else
            hud.showEpisodeSelect();
        return false;
    }
    if (name == L"upgrade")
    {
        hud.closeTopWindow();
        hud.showShop(false);
        shopReturnTo = L"levels";
        return true;
    }
    if (name == L"unlocked_d")
    {
        hud.closeTopWindow();
        mGameMode = GameModeHardcore;
        hud.showLevelSelect();
        return true;
    }
    // Level buttons carry no name, just an index, and -1 stands for no level. The level must be
    // open in the current mGameMode, so the mode switches above also change which indexes are
    // accepted here.
    if (name.empty() && index != -1 && mProgress->isLevelOpen(mEpisode, index, mGameMode))
    {
        mLevel = index;
        hud.closeTopWindow();
        startLevel();
        return true;
    }
    return false;
}

bool PZMap::onShopRelease(const std::wstring& name)
{
    HUD& hud = getHud();
    if (name == L"back_ac")
    {
        tutorialEvent(L"shop_state_changed");
        if (shopReturnTo == L"mmenu")
        {
            hud.closeTopWindow();
            hud.showMainMenu();
        }
        else if (shopReturnTo == L"levels")
        {
            hud.closeTopWindow();
            hud.showLevelSelect();
        }
        else if (shopReturnTo == L"episodes")
        {
            hud.closeTopWindow();
            hud.showEpisodeSelect();
        }
        return true;
    }
    if (name == L"return_ac")
    {
        tutorialEvent(L"shop_state_changed");
        hud.closeTopWindow();
        // After a successful reload the first test is false and the else branch finds 1, not 2, so
        // nothing more happens.
        if (afterShopAction == 1 && Failed(loadLevel()))
            LW_LOG(L"The level could not be loaded again after the shop\n");
        else if (afterShopAction == 2)
            hud.nextLevel();
        // Cleared so that the next return from the shop does not repeat the reload or the level
        // change.
        afterShopAction = -1;
    }
    return false;
}

bool PZMap::onUpgradeResetRelease(const std::wstring& name)
{
    if (name == L"ok")
    {
        getHud().closeTopWindow();
        mScreenState = ScreenShop;
        refundUpgrades();
        // Comes after the refund because the window now on top has to show the reset levels and
        // the new gem total.
        getHud().refreshTopWindow();
    }
    else if (name == L"cancel")
    {
        getHud().closeTopWindow();
        mScreenState = ScreenShop;
    }
    return false;
}

void PZMap::refundUpgrades()
{
    int refund = 0;
    for (size_t i = 0; i < mUpgrades->size(); ++i)
    {
        const UpgradeDefinition& definition = *mUpgrades->getAt(i);
        const int level = mProgress->getUpgradeLevel(definition.id);
        // A level below 0 means that nothing was bought, as step 0 is already the first purchase.
        if (level < 0)
            continue;
        // The level is the index of the last bought step, so it is included: level 2 gives back
        // the prices of steps 0, 1 and 2.
        for (int step = 0; step <= level; ++step)
            if (const UpgradeStep* bought = definition.getStep(step))
                refund += bought->gemPrice;
        // Set once the prices are summed; a second reset then finds -1 and refunds nothing for
        // this upgrade.
        mProgress->setUpgradeLevel(definition.id, -1);
    }
    mWallet->addGems(refund); // the wallet tells the HUD and stores the total in the profile
}
}
