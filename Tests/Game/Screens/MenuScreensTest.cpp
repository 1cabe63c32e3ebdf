/*
 * Checks the main menu, the message and dialog windows and the name input, first as single windows
 * and then through the HUD's window stack. Single windows get clicks at their buttons' centres and
 * answer with the button's name; through the HUD the same click also changes the profile, the
 * screen state and the stack. Windows shown through the HUD wait until its next update(), so the
 * tests call update(0.0f) before they look at the stack. The screen state must be set before a
 * name input is built, because it decides between a new name and a rename.
 */
#include "Core/File/Profiles.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDButton.h"
#include "Game/Screens/HUDMainMenu.h"
#include "Game/Screens/HUDModalInput.h"
#include "Game/Screens/HUDModalMessage.h"
#include "Game/Screens/ScreenFonts.h"
#include "Tests/Game/Screens/MenuFixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>

namespace zv::test
{
namespace
{
TEST_F(MenuScreensTest, TheMainMenuAnswersItsButtonsAndTheProfileBand)
{
    // The menu's four emitters need the effects loaded before it is built; without them the menu
    // has none.
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->SetFolder("pz/fx/");
    particles->Load("fx2.ptc", mApp.GetRender());
    HUDMainMenu menu(*map);
    ASSERT_EQ(menu.overButtons.size(), 4u);
    EXPECT_TRUE(menu.buttons.empty());
    // The order of the layout's buttons, which is also the order of overButtons. The names are
    // what a click returns.
    const std::wstring names[] = {L"cloze", L"options", L"shop", L"play"};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const HUDButtonOver& button = *menu.overButtons[i];
        EXPECT_EQ(button.name, names[i]);
        EXPECT_FALSE(button.label.empty());
        // Compares the font resources themselves, not their names: play alone is drawn in the
        // title font.
        EXPECT_EQ(button.font.Get(), screenFont(names[i] == L"play" ? ScreenFontTitle : ScreenFontDefault).Get());
        EXPECT_EQ(click(menu, button), names[i]);
    }
    // The profile band is tested by height: y = 720 is still outside, 721 is inside, and 1023
    // still answers.
    EXPECT_EQ(menu.onClick(10, 721), L"profile");
    EXPECT_EQ(menu.onClick(10, 1023), L"profile");
    EXPECT_EQ(menu.onClick(10, 720), L"");
    EXPECT_EQ(menu.emitters.size(), 4u);
    // The menu lives until the end of the test, so its emitters are dropped by hand before the
    // atlases they draw from are released.
    menu.emitters.clear();
    particles->ReleaseAtlases();
    EXPECT_EQ(map->nameInputReturn, L"mmenu");
    EXPECT_TRUE(frameVisible(menu, L"en"));
    EXPECT_FALSE(frameVisible(menu, L"ru"));
}

TEST_F(MenuScreensTest, TheGreetingNamesThePlayerOrTheStranger)
{
    HUDMainMenu menu(*map);
    EXPECT_TRUE(menu.emitters.empty()) << "no particle file here: unknown effects are left out";
    ASSERT_NE(menu.findText(L"greet"), nullptr);
    // The fresh store has no current profile, hence the stranger. The no-break space keeps the
    // comma and the name from being parted at a line end.
    EXPECT_EQ(*menu.findText(L"greet"), L"Welcome,\u00A0stranger! (click to change)");
    map->getProgress().selectProfile(L"Ann");
    // The greeting is a text made from the profile's name, so it is made again after the profile
    // changes.
    menu.refresh();
    EXPECT_EQ(*menu.findText(L"greet"), L"Welcome,\u00A0Ann! (click to change)");
}

TEST_F(MenuScreensTest, TheProfileResetIsToldOnlyOnce)
{
    // A flag outside the battlefield. Building a menu takes it back, so the next menu has nothing
    // to tell.
    file::profilesReset = true;
    {
        HUDMainMenu first(*map);
    }
    EXPECT_FALSE(file::profilesReset);
}

TEST_F(MenuScreensTest, AMessageShowsOnlyOkAndRestoresItsReturnState)
{
    map->setScreenState(ScreenModal);
    {
        HUDModalMessage message(*map, L"Limit", L"Five profiles at most", ScreenProfiles);
        EXPECT_EQ(message.drawLayer, 1);
        // Cancel exists here too but is disabled, so a click on its centre gives an empty answer.
        // Both buttons keep their places, which lets kCancel and kOk index messages and dialogs
        // alike.
        ASSERT_EQ(message.overButtons.size(), 2u);
        EXPECT_EQ(*message.findText(L"caption"), L"Limit");
        EXPECT_FALSE(frameVisible(message, L"input"));
        const HUDButtonOver& cancel = *message.overButtons[HUDModalMessage::kCancel];
        EXPECT_EQ(cancel.name, L"cancel");
        EXPECT_FALSE(cancel.enabled);
        EXPECT_EQ(click(message, cancel), L"");
        EXPECT_EQ(click(message, *message.overButtons[HUDModalMessage::kOk]), L"ok");
        // The click only answers; the return state is set when the message is destroyed at the end
        // of this scope.
        EXPECT_EQ(map->getScreenState(), ScreenModal);
    }
    EXPECT_EQ(map->getScreenState(), ScreenProfiles);
}

TEST_F(MenuScreensTest, TheHudsMessageRestoresTheStateWhenTheDispatcherClosesIt)
{
    map->setScreenState(ScreenLevelSelect);
    HUD& hud = map->getHud();
    hud.showMessage(L"Hardcore", L"One life", ScreenLevelSelect);
    // showMessage() leaves the window waiting; this update puts it on the stack and makes the
    // state modal, with the state to return to in modalCode.
    hud.update(0.0f);
    EXPECT_EQ(map->getScreenState(), ScreenModal);
    EXPECT_EQ(map->modalCode, ScreenLevelSelect);
    hud.closeTopWindow();
    EXPECT_EQ(map->getScreenState(), ScreenLevelSelect);
}

TEST_F(MenuScreensTest, ADialogsButtonsCloseIt)
{
    for (size_t index : {HUDModalMessage::kCancel, HUDModalMessage::kOk})
    {
        SCOPED_TRACE(index);
        HUDModalDialog dialog(*map, L"Reset", L"Reset the upgrades?");
        ASSERT_EQ(dialog.overButtons.size(), 2u);
        EXPECT_TRUE(dialog.overButtons[HUDModalMessage::kCancel]->enabled);
        // centreOf() adds this offset to the click point; zero means ok stands where its frame is.
        EXPECT_EQ(dialog.overButtons[HUDModalMessage::kOk]->offsetX, 0.0f);
        // A release outside both buttons leaves the dialog open.
        dialog.onMouseUp(0, 0);
        EXPECT_TRUE(dialog.alive);
        const math::Point2 at = centreOf(*dialog.overButtons[index]);
        dialog.onMouseUp(static_cast<int>(at.x), static_cast<int>(at.y));
        // The dialog only marks itself as no longer alive; it is a local here, so it can still be
        // read after closing.
        EXPECT_FALSE(dialog.alive);
    }
}

TEST_F(MenuScreensTest, ANewProfilesNameStartsNumberedAndTakesSixteenCharacters)
{
    map->getProgress().selectProfile(L"Ann");
    // Set before the input is built: this state makes it suggest a free name instead of the
    // current one. With Ann as the one profile the suggestion is Player2.
    map->setScreenState(ScreenNewProfileName);
    HUDModalInput input(*map);
    EXPECT_EQ(input.name, L"Player2");
    EXPECT_EQ(map->enteredName, L"Player2");
    EXPECT_TRUE(okEnabled(input));
    ASSERT_NE(input.inputFrame, nullptr);

    // Seven characters of Player2 plus these nine make exactly 16, the limit.
    type(input, L"abcdefghi");
    EXPECT_EQ(input.name, L"Player2abcdefghi");
    input.onChar(L'z');
    EXPECT_EQ(input.name.size(), 16u) << "a 17th character is ignored";
    // Removing the i leaves 15 characters, so the z that was refused before now fits. The
    // battlefield's enteredName follows each change.
    input.onKey(HUDModalInput::kBackspace);
    input.onChar(L'z');
    EXPECT_EQ(input.name, L"Player2abcdefghz");
    EXPECT_EQ(map->enteredName, input.name);

    // Sixteen steps empty the name, which disables ok; one more on the empty name changes nothing.
    for (size_t i = 0; i < 16; ++i)
        input.onKey(HUDModalInput::kBackspace);
    EXPECT_TRUE(input.name.empty());
    EXPECT_FALSE(okEnabled(input));
    input.onKey(HUDModalInput::kBackspace);
    EXPECT_TRUE(input.name.empty());
}

TEST_F(MenuScreensTest, OnlyLettersDigitsAndBasicCyrillicTheFontCanDrawAreTyped)
{
    map->setScreenState(ScreenNewProfileName);
    HUDModalInput input(*map);
    input.name.clear();
    // The accepted Cyrillic letters run from U+0410 to U+044F. U+0401 and U+0451 are letters too
    // but lie outside that range, and the accented Latin letter is refused as well.
    const struct
    {
        wchar_t c;
        bool taken;
    } cases[] = {{L'A', true},       {L'z', true},       {L'7', true},       {L'\u0410', true}, {L'\u044F', true},
                 {L'\u0401', false}, {L'\u0451', false}, {L' ', false},      {L'-', false},     {L'\u00E9', false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(static_cast<int>(test.c));
        // Each character starts from an empty name, so the size tells whether it was taken and the
        // length limit plays no part.
        input.name.clear();
        input.onChar(test.c);
        EXPECT_EQ(input.name.size(), test.taken ? 1u : 0u);
    }
    // The glyph is looked up in the font that draws the name: the shipped
    // one has the Cyrillic letters, a Latin-only one refuses them.
    for (const auto& [path, taken] : {std::pair{L"pz/data/fonts/main_42_3", true},
                                      std::pair{L"pz/data/fonts/sans_32", false}})
    {
        SCOPED_TRACE(std::string(path, path + std::wcslen(path)));
        input.setFont(shippedFont(path));
        // Without a loaded font a refused letter would say nothing about its glyphs.
        ASSERT_TRUE(input.font.As<render::Font>()->IsLoaded());
        input.name.clear();
        // The same letter passes the range check in both turns, so only the font decides.
        input.onChar(L'\u0410');
        EXPECT_EQ(input.name.size(), taken ? 1u : 0u);
    }
}

TEST_F(MenuScreensTest, RenamingStartsWithTheCurrentNameAndOkDisabled)
{
    // The profile selected last is the current one, so the input starts with Bob while Ann is a
    // name already taken.
    map->getProgress().selectProfile(L"Ann");
    map->getProgress().selectProfile(L"Bob");
    map->setScreenState(ScreenRenameProfile);
    HUDModalInput input(*map);
    EXPECT_EQ(input.name, L"Bob");
    EXPECT_FALSE(okEnabled(input));
    // Bob becomes B, which no profile has, so ok is enabled. The third backspace empties the field
    // for Ann, which is taken; one more letter makes Anna, which is free.
    input.onKey(HUDModalInput::kBackspace);
    input.onKey(HUDModalInput::kBackspace);
    EXPECT_TRUE(okEnabled(input));
    input.onKey(HUDModalInput::kBackspace);
    type(input, L"Ann");
    EXPECT_FALSE(okEnabled(input)) << "another profile's name";
    input.onChar(L'a');
    EXPECT_TRUE(okEnabled(input));
}

// The input's ok closes the input from inside its own click: the window
// must leave the stack at once and live until the update pass is over.
// A name typed after the menu's Play or Shop creates the profile and goes on
// where the button led; the menu below closes.
TEST_F(MenuScreensTest, ConfirmingANewNameCreatesTheProfileAndGoesOnWhereTheMenuLed)
{
    // The first field is put into nameInputReturn, as the menu would leave it: mmenu goes on to
    // the episodes, shop to the shop.
    const struct
    {
        const wchar_t* from;
        const wchar_t* name;
        ScreenState state;
    } cases[] = {{L"mmenu", L"Cyd", ScreenEpisodeSelect}, {L"shop", L"Dot", ScreenShop}};
    HUD& hud = map->getHud();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(c.from));
        // The second case would otherwise find the window that the first one opened.
        hud.closeAllWindows();
        hud.showMainMenu();
        hud.update(0.0f);
        map->nameInputReturn = c.from;
        map->setScreenState(ScreenNewProfileName);
        hud.showNameInput();
        // Each show call is followed by an update, which puts the menu at the bottom of the stack
        // and the input on top.
        hud.update(0.0f);
        ASSERT_EQ(hud.windows.size(), 2u);
        auto* input = dynamic_cast<HUDModalInput*>(hud.topWindow());
        ASSERT_NE(input, nullptr);
        input->name.clear();
        type(*input, c.name);
        // Taken before the click, because ok closes the input. After the update below the window
        // is destroyed and the input pointer must not be used.
        const math::Point2 ok = centreOf(*input->overButtons[HUDModalMessage::kOk]);
        EXPECT_EQ(hud.onClick(static_cast<int>(ok.x), static_cast<int>(ok.y)), L"ok");
        EXPECT_EQ(map->getProgress().getCurrentProfileName(), c.name);
        EXPECT_TRUE(map->enteredName.empty());
        EXPECT_TRUE(hud.windows.empty()) << "the input and the menu are gone";
        EXPECT_EQ(map->getScreenState(), c.state);
        // This update frees the retired windows and puts the next screen's window on the stack,
        // the single one counted below.
        hud.update(0.0f);
        EXPECT_TRUE(hud.retiredWindows.empty());
        ASSERT_EQ(hud.windows.size(), 1u);
    }
    // Left by the second case: a shop reached from the menu returns to the menu.
    EXPECT_EQ(shopReturnTo, L"mmenu");
}

TEST_F(MenuScreensTest, CancellingARenameGoesBackToTheProfiles)
{
    map->getProgress().selectProfile(L"Ann");
    HUD& hud = map->getHud();
    map->setScreenState(ScreenRenameProfile);
    hud.showNameInput();
    hud.update(0.0f);
    auto* input = dynamic_cast<HUDModalInput*>(hud.topWindow());
    ASSERT_NE(input, nullptr);
    const math::Point2 cancel = centreOf(*input->overButtons[HUDModalMessage::kCancel]);
    // Cancel takes the input off the stack within the click, with no update needed, and leaves the
    // profile's name as it was.
    EXPECT_EQ(hud.onClick(static_cast<int>(cancel.x), static_cast<int>(cancel.y)), L"cancel");
    EXPECT_TRUE(hud.windows.empty());
    EXPECT_EQ(map->getScreenState(), ScreenProfiles);
    EXPECT_EQ(map->getProgress().getCurrentProfileName(), L"Ann");
}
}
}
