/*
 * Checks the players' screen and the dialogs around it against a real profile store in a temporary
 * folder. A press on a row selects a profile through the progress, while the named buttons go
 * through the map's dispatcher, which sets the screen state and queues the next window. A queued
 * window waits in the HUD until an update lets it join, so some tests look at the queue and others
 * update first. Deleting, resetting and renaming are then followed through to the store, the
 * wallet and the rows.
 */
#include "Game/Map/PlayerWallet.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDConfirmDialogs.h"
#include "Game/Screens/HUDMainMenu.h"
#include "Game/Screens/HUDProfiles.h"
#include "Tests/Game/Screens/MenuFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace zv::test
{
namespace
{
class ProfilesScreenTest : public MenuScreensTest
{
protected:
    // A new battlefield over an empty profile store.
    void freshStore()
    {
        // The order matters: the map goes first, then the store it used, then the files. The new
        // map is made last, so it finds nothing left of the earlier profiles.
        map.reset();
        // No store need exist yet, so it is asked for without creating one.
        if (file::Profiles* store = file::Profiles::Existing())
        {
            store->SetOtherInstanceRunning(true); // leaves without saving
            delete store;
        }
        std::filesystem::remove_all(mFolder / "user");
        std::filesystem::create_directories(mFolder / "user");
        map = std::make_unique<PZMap>();
    }
    void addProfiles(const std::vector<std::wstring>& names)
    {
        // Selecting an unknown name creates that profile and makes it current, so the last name
        // given is the current player.
        for (const std::wstring& name : names)
            map->getProgress().selectProfile(name);
    }
    // The profiles screen open on the HUD, as the main menu leaves it.
    HUDProfiles& openScreen()
    {
        HUD& hud = map->getHud();
        hud.showProfiles();
        // Showing only queues the window; the update puts it on top.
        hud.update(0.0f);
        auto* screen = dynamic_cast<HUDProfiles*>(hud.topWindow());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    static std::vector<std::wstring> rowTexts(const HUDProfiles& screen)
    {
        std::vector<std::wstring> rows;
        // Rows are numbered from 1 in the layout's names, while the returned list starts at 0.
        for (int i = 1; i <= HUDProfiles::kRowCount; ++i)
        {
            const std::wstring* text = screen.findText(L"profile" + std::to_wstring(i));
            // A row without a slot gives a text that matches no expected row, so the comparison
            // reports it.
            rows.push_back(text ? *text : L"(none)");
        }
        return rows;
    }
    static std::vector<bool> litRows(const HUDProfiles& screen)
    {
        std::vector<bool> lit;
        for (int i = 1; i <= HUDProfiles::kRowCount; ++i)
            lit.push_back(screen.findOverButton(L"p" + std::to_wstring(i))->enabled);
        return lit;
    }
    // A press in the middle of row i (1 to 5).
    static void pressRow(HUDProfiles& screen, int i)
    {
        // The slot's own rectangle gives the position, so the helper follows the layout when a row
        // is moved.
        const math::RectF& r = screen.textSlots.at(L"profile" + std::to_wstring(i))->mRect;
        screen.onMouseDown(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
    }
};

TEST_F(ProfilesScreenTest, TheRowsShowTheNamesAndLightOnlyTheCurrentPlayer)
{
    const std::wstring empty = L"- empty -";
    // With no profile there is nobody to confirm, so that button stays off. With two, the last one
    // made is lit, in row 2. Five fill every row and leave no "- empty -".
    const struct
    {
        std::vector<std::wstring> profiles; // created in order; the last is current
        std::vector<std::wstring> rows;
        std::vector<bool> lit;
        bool confirm;
    } cases[] = {
        {{}, {empty, empty, empty, empty, empty}, {false, false, false, false, false}, false},
        {{L"Ann", L"Bob"}, {L"Ann", L"Bob", empty, empty, empty}, {false, true, false, false, false}, true},
        {{L"A", L"B", L"C", L"D", L"E"}, {L"A", L"B", L"C", L"D", L"E"}, {false, false, false, false, true}, true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.profiles.size());
        // Profiles would add up from case to case without a new store. This also ends the previous
        // case's screen, so a reference to it must not be kept.
        freshStore();
        addProfiles(test.profiles);
        HUDProfiles& screen = openScreen();
        EXPECT_EQ(map->getScreenState(), ScreenProfiles);
        EXPECT_EQ(rowTexts(screen), test.rows);
        EXPECT_EQ(litRows(screen), test.lit);
        EXPECT_EQ(screen.findOverButton(L"confirm")->enabled, test.confirm);
        // The name is held twice, as the row's text and as its button's label, and the two must
        // agree.
        for (int i = 1; i <= HUDProfiles::kRowCount; ++i)
            EXPECT_EQ(screen.findOverButton(L"p" + std::to_wstring(i))->label, test.rows[i - 1]);
        EXPECT_EQ(*screen.findText(L"caption"), L"Players");
    }
}

TEST_F(ProfilesScreenTest, TheLayoutPutsTheFirstRowAtSlotNumberZero)
{
    HUDProfiles& screen = openScreen();
    // The count starts at the constant and grows by one for each slot that sorts before
    // "profile1". With a start of -2 and two such slots it runs -2, -1, 0. A new slot whose name
    // sorts earlier would shift every row by one, so the constant must change with it.
    int number = HUDProfiles::kFirstSlotNumber;
    for (const auto& [key, slot] : screen.textSlots)
    {
        if (key == L"profile1")
            break;
        ++number;
    }
    EXPECT_EQ(number, 0) << "exactly two slot names sort before profile1";
}

TEST_F(ProfilesScreenTest, APressOnANamedRowSwitchesToThatPlayer)
{
    addProfiles({L"Ann", L"Bob"});
    HUDProfiles& screen = openScreen();
    // Two players fill rows 1 and 2, so row 3 is empty and Bob stays current.
    pressRow(screen, 3);
    EXPECT_EQ(map->getProgress().getCurrentProfileName(), L"Bob") << "an empty row does nothing";
    pressRow(screen, 1);
    EXPECT_EQ(map->getProgress().getCurrentProfileName(), L"Ann");
    EXPECT_EQ(litRows(screen), (std::vector<bool>{true, false, false, false, false}));
    const std::wstring* select = screen.findText(L"select");
    ASSERT_NE(select, nullptr);
    // This presses a text slot that is not a row. Its name sorts after "profile5", so its number
    // lies past the last row and the player stays the same.
    screen.onMouseDown(static_cast<int>(screen.textSlots.at(L"select")->mRect.x + 10),
                       static_cast<int>(screen.textSlots.at(L"select")->mRect.y + 10));
    EXPECT_EQ(map->getProgress().getCurrentProfileName(), L"Ann");
}

TEST_F(ProfilesScreenTest, TheButtonsAnswerTheirNames)
{
    addProfiles({L"Ann"});
    HUDProfiles& screen = openScreen();
    for (const wchar_t* name : {L"create", L"rename", L"confirm", L"back", L"p1"})
    {
        SCOPED_TRACE(testing::Message() << std::wstring(name));
        HUDButtonOver* button = screen.findOverButton(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(click(screen, *button), name);
    }
}

TEST_F(ProfilesScreenTest, ASixthProfileIsRefusedWithAMessageThatLeadsBack)
{
    addProfiles({L"A", L"B", L"C", L"D", L"E"});
    openScreen();
    HUD& hud = map->getHud();
    // The dispatcher gives the same answer for a refusal as for a success; only the queued message
    // tells them apart.
    EXPECT_FALSE(map->onProfilesRelease(L"create"));
    hud.update(0.0f);
    EXPECT_EQ(map->getScreenState(), ScreenModal);
    // The code remembers which screen the message covers, and closing the message goes back to
    // that state.
    EXPECT_EQ(map->modalCode, ScreenProfiles);
    auto* message = dynamic_cast<HUDModalMessage*>(hud.topWindow());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(*message->findText(L"caption"), L"No room");
    EXPECT_EQ(*message->findText(L"message"), L"There are five players already.\nDelete one to make room.");
    hud.closeTopWindow();
    EXPECT_EQ(map->getScreenState(), ScreenProfiles);
    EXPECT_NE(dynamic_cast<HUDProfiles*>(hud.topWindow()), nullptr);
    // Despite the method's name the current player is in this list: five were added, the last is
    // current, and the size is five.
    EXPECT_EQ(map->getProgress().getOtherProfileNames().size(), 5u);
}

TEST_F(ProfilesScreenTest, TheDispatchersRowsOpenTheNameInputOrTheMenu)
{
    // Four players still leave room, so the fifth may be created. An empty name, from a release on
    // no button, changes nothing.
    const struct
    {
        std::vector<std::wstring> profiles;
        const wchar_t* name;
        ScreenState state;
        bool inputQueued;
        bool menuQueued;
    } cases[] = {
        {{}, L"create", ScreenNewProfileName, true, false},
        {{L"A", L"B", L"C", L"D"}, L"create", ScreenNewProfileName, true, false},
        {{}, L"rename", ScreenProfiles, false, false}, // the unnamed player keeps no name
        {{L"Ann"}, L"rename", ScreenRenameProfile, true, false},
        {{L"Ann"}, L"back", ScreenMainMenu, false, true},
        {{L"Ann"}, L"confirm", ScreenMainMenu, false, true},
        {{L"Ann"}, L"", ScreenProfiles, false, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(test.name) << " with " << test.profiles.size());
        freshStore();
        addProfiles(test.profiles);
        openScreen();
        HUD& hud = map->getHud();
        EXPECT_FALSE(map->onProfilesRelease(test.name)) << "the common tail follows";
        EXPECT_EQ(map->getScreenState(), test.state);
        // There is no update after the dispatcher, so the new window is still in the queue, and
        // never more than one.
        ASSERT_EQ(hud.pendingWindows.size(), test.inputQueued || test.menuQueued ? 1u : 0u);
        if (test.inputQueued)
            EXPECT_NE(dynamic_cast<HUDModalInput*>(hud.pendingWindows[0].get()), nullptr);
        if (test.menuQueued)
        {
            EXPECT_NE(dynamic_cast<HUDMainMenu*>(hud.pendingWindows[0].get()), nullptr);
            // Closing takes effect at once, unlike opening, so for a moment the HUD has no window.
            EXPECT_TRUE(hud.windows.empty()) << "the profiles screen is closed";
        }
    }
}

TEST_F(ProfilesScreenTest, ConfirmingTheDeletionRemovesThePlayerAndRefreshesTheScreen)
{
    addProfiles({L"Ann", L"Bob"});
    HUDProfiles& screen = openScreen();
    // The dialog is made directly and not shown on the HUD, so the profiles screen stays on top to
    // be refreshed. Its second button is the one that deletes.
    HUDConfirmProfileDeletionDialog dialog(*map);
    EXPECT_EQ(*dialog.findText(L"caption"), L"Delete player");
    dialog.onSecondButton();
    EXPECT_FALSE(dialog.alive);
    EXPECT_EQ(map->getProgress().getOtherProfileNames(), std::vector<std::wstring>{L"Ann"});
    // Bob was current and is now gone, so the remaining player takes over.
    EXPECT_EQ(map->getProgress().getCurrentProfileName(), L"Ann");
    // This is the screen opened before the deletion: its rows are filled again in place, without
    // reopening it.
    EXPECT_EQ(rowTexts(screen)[0], L"Ann");
    EXPECT_EQ(rowTexts(screen)[1], L"- empty -");
    EXPECT_EQ(litRows(screen), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(ProfilesScreenTest, ConfirmingTheResetOpensTheMenuWithAnEmptyWallet)
{
    addProfiles({L"Ann"});
    // The gems are put in the progress and in the wallet, as the reset has to empty the wallet of
    // the running battlefield too.
    map->getProgress().setGems(40);
    map->getWallet().addGems(40);
    openScreen();
    HUDConfirmProfileResetDialog dialog(*map);
    dialog.onSecondButton();
    EXPECT_FALSE(dialog.alive);
    HUD& hud = map->getHud();
    EXPECT_TRUE(hud.windows.empty());
    EXPECT_EQ(map->getScreenState(), ScreenMainMenu);
    ASSERT_EQ(hud.pendingWindows.size(), 1u);
    EXPECT_EQ(map->getWallet().gems, 0);
    // The reset takes the progress but keeps the player and the name.
    EXPECT_EQ(map->getProgress().getCurrentProfileName(), L"Ann");
}

// The name input refused another player's name without saying why.
TEST_F(ProfilesScreenTest, RenamingToAnotherPlayersNameIsRefusedWithANotice)
{
    addProfiles({L"Ann", L"Bob"});
    // The state must be set before the input is made, since it tells a rename from a new player.
    map->setScreenState(ScreenRenameProfile);
    HUDModalInput input(*map);
    EXPECT_EQ(*input.findText(L"notice"), L"") << "the player's own name";
    // The input starts with the current name, so without this the typed letters would be added to
    // "Bob".
    input.name.clear();
    type(input, L"Ann");
    EXPECT_FALSE(okEnabled(input));
    EXPECT_EQ(*input.findText(L"notice"), L"That name is taken");
    // One more letter makes "Anne", which is free, so the notice goes as soon as the name changes.
    input.onChar(L'e');
    EXPECT_EQ(*input.findText(L"notice"), L"");
}

TEST_F(ProfilesScreenTest, ARenameTheStoreRefusesIsToldNotPassedOver)
{
    addProfiles({L"Ann", L"Bob"});
    map->getHud().showProfiles();
    map->getHud().update(0.0f);
    map->setScreenState(ScreenRenameProfile);
    HUD& hud = map->getHud();
    hud.showNameInput();
    hud.update(0.0f);
    auto* input = dynamic_cast<HUDModalInput*>(hud.topWindow());
    ASSERT_NE(input, nullptr);
    // Another player takes the name while the input is open.
    input->name = L"Cyd";
    // The name and the button are set by hand, as if "Cyd" had been typed while it was still free.
    // The input's own check is passed by, and the store has to refuse.
    map->enteredName = L"Cyd";
    input->overButtons[HUDModalMessage::kOk]->enabled = true;
    file::Profiles::Instance()->SelectProfile(L"Cyd");
    // Creating Cyd also made Cyd current, so Bob is selected again to be the one renamed.
    file::Profiles::Instance()->SelectProfile(L"Bob");
    const math::Point2 ok = centreOf(*input->overButtons[HUDModalMessage::kOk]);
    EXPECT_EQ(hud.onClick(static_cast<int>(ok.x), static_cast<int>(ok.y)), L"ok");
    EXPECT_EQ(map->getProgress().getCurrentProfileName(), L"Bob");
    // The refusal queues its message, which joins on this update.
    hud.update(0.0f);
    auto* message = dynamic_cast<HUDModalMessage*>(hud.topWindow());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(*message->findText(L"message"), L"That name is taken");
    EXPECT_EQ(map->modalCode, ScreenProfiles);
}
}
}
