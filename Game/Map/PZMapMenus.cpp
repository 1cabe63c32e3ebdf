// The battlefield's answers to releases on the pause menu, the episode
// select and the profiles screen, and the opening of the pause menu.

#include "Core/Base/Log.h"
#include "Core/Widget/FrameManager.h"
#include "Game/App/Game.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDIngameMenu.h"
#include "Game/Screens/OptionsDialog.h"
#include "Game/Screens/TMessageBox.h"
#include "Game/Tutorial/PZTutorial.h"

namespace zv
{
namespace
{
constexpr size_t kMaxProfiles = 5;

widget::FrameManager* frameManager()
{
    Game* game = Game::instance();
    return game ? game->GetFrameManager() : nullptr;
}

// The question whether to leave the level and lose its progress; confirming
// hands the action to the battlefield.
void askToLeaveLevel(PZMap& map, const std::wstring& action)
{
    widget::FrameManager* manager = frameManager();
    if (!manager)
    {
        LW_LOG(L"No frame manager to ask '%s' on; the level goes on\n") << action;
        return;
    }
    // The callback holds a reference to the map, so the map must outlive the box. The action
    // string comes back through onConfirmAction().
    auto box = std::make_unique<TMessageBox>(L"progress_confirm_text", action,
                                             [&map](const std::wstring& confirmed) { map.onConfirmAction(confirmed); });
    if (Failed(box->Init()))
        LW_LOG(L"The message box is shown incomplete\n");
    // If showing fails, the box is still owned here and is deleted on return. Ownership passes to
    // the manager only on success.
    if (Failed(manager->ShowDialog(box.get(), true)))
    {
        LW_LOG(L"The question '%s' could not be shown\n") << action;
        return;
    }
    (void)box.release(); // the manager holds it now and deletes it when it ends
}
}

void PZMap::showOptionsDialog()
{
    widget::FrameManager* manager = frameManager();
    if (!manager || Failed(OptionsDialog::show(*manager)))
        LW_LOG(L"The options dialog could not be shown\n");
}

void PZMap::openIngameMenu()
{
    // The battle is halted and the tutorial suspended before the menu opens. ScreenPauseMenu still
    // counts as a drawn state, so the battlefield stays visible behind it.
    mGameSpeed = 0.0f;
    getTutorial().suspend();
    mScreenState = ScreenPauseMenu;
    mHud->showWindow(std::make_unique<HUDIngameMenu>());
}

bool PZMap::onPauseMenuRelease(const std::wstring& name)
{
    if (name == L"resume" || name == L"close")
    {
        // This pairs with the suspend() in openIngameMenu(); leaving it out would keep the
        // tutorial suspended after the menu closes.
        getTutorial().resume();
        mHud->closeTopWindow();
        mScreenState = ScreenPlaying;
        return true;
    }
    if (name == L"restart" || name == L"mmenu")
    {
        // Asking changes nothing in the level itself. Until the player confirms, the pause menu's
        // state stays, so a refusal leads back to it.
        askToLeaveLevel(*this, name);
        return true;
    }
    if (name == L"levels")
    {
        askToLeaveLevel(*this, name);
        return false;
    }
    if (name == L"options")
    {
        showOptionsDialog();
        return true;
    }
    return false;
}

bool PZMap::onEpisodeSelectRelease(const std::wstring& name, int index)
{
    if (name == L"back")
    {
        mHud->closeTopWindow();
        mHud->showMainMenu();
        return true;
    }
    if (name == L"shop")
    {
        mHud->closeTopWindow();
        mHud->showShop(false);
        // The shop is told to lead back to the episode select, from which it was opened.
        shopReturnTo = L"episodes";
        return true;
    }
    // Any other name is judged by its index alone. A negative index or a locked episode is
    // ignored, and mEpisode keeps its value.
    if (index < 0 || !isEpisodeUnlocked(index))
        return false;
    mEpisode = index;
    mHud->closeTopWindow();
    mHud->showLevelSelect();
    return false;
}

bool PZMap::onProfilesRelease(const std::wstring& name)
{
    LocalStrings* strings = LocalStrings::Instance();
    if (name == L"create")
    {
        // The count covers the names from getOtherProfileNames(): with four of them a new profile
        // may be made, with five the message appears instead.
        if (mProgress->getOtherProfileNames().size() >= kMaxProfiles)
        {
            mHud->showMessage(strings->get(L"profiles_error"), strings->get(L"profiles_maxcount"), ScreenProfiles);
            return false;
        }
        // Creating and renaming share the same name input, so the screen state set before it is
        // what tells the two apart.
        mScreenState = ScreenNewProfileName;
        mHud->showNameInput();
    }
    else if (name == L"back" || name == L"confirm")
    {
        mHud->closeTopWindow();
        mHud->showMainMenu();
    }
    else if (name == L"rename" && !mProgress->getCurrentProfileName().empty())
    {
        // Renaming needs a current profile; with an empty name the release falls through and
        // nothing happens.
        mScreenState = ScreenRenameProfile;
        mHud->showNameInput();
    }
    return false;
}
}
