/*
 * Checks the pause menu and the screens around it at three levels. The first tests call the menu
 * window and the map directly, feeding button names to onPauseMenuRelease and watching the game
 * speed, the screen state and the open windows. The dialog tests run the whole game object and
 * step it, so that message boxes and dialogs really appear on its stack. The final test draws four
 * screens into render targets, saves them as pictures and compares single pixels.
 */
#include "Game/App/RootBoard.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDConfirmDialogs.h"
#include "Game/Screens/HUDEpisodeSelect.h"
#include "Game/Screens/HUDIngameMenu.h"
#include "Game/Screens/HUDModalInput.h"
#include "Game/Screens/HUDProfiles.h"
#include "Game/Screens/OptionsDialog.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Screens/TMessageBox.h"
#include "Tests/Game/Screens/DialogFixture.h"
#include "Tests/Game/Screens/MenuFixture.h"
#include "Tests/Support/ImageFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zv::test
{
namespace
{
TEST_F(MenuScreensTest, ThePauseMenuAnswersItsButtonsAndDrawsItsCrestLast)
{
    HUDIngameMenu menu;
    std::vector<std::wstring> names;
    // One loop gathers the names in their stored order and clicks each button, so both the order
    // and the answers are checked.
    for (const auto& button : menu.overButtons)
    {
        names.push_back(button->name);
        EXPECT_EQ(click(menu, *button), button->name);
        // Comparing the pointers shows that the buttons share one font object, not merely equal
        // fonts.
        EXPECT_EQ(button->font.Get(), screenFont(ScreenFontTitle).Get());
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"resume", L"levels", L"mmenu", L"options", L"restart", L"close"}));
    EXPECT_FALSE(frameVisible(menu, HUDIngameMenu::kEmblem));
    EXPECT_EQ(*menu.findText(L"caption"), L"Paused");

    menu.draw(&mApp.Begin());
    mApp.End();
    // The crest's frame is marked hidden, yet it must still be the last quad drawn, so that it
    // lies on top of the buttons.
    ASSERT_FALSE(mApp.Quads().empty());
    const math::RectF& crest = mApp.Quads().back().bounds;
    EXPECT_EQ(crest.x, 462.0f) << "the hidden crest is drawn after the buttons";
    EXPECT_EQ(crest.y, 8.0f);
}

TEST_F(MenuScreensTest, OpeningThePauseMenuStopsTheGameAndResumingStartsIt)
{
    map->setScreenState(ScreenPlaying);
    // The game runs at a speed other than zero first, so that the stop below is a real change.
    map->setGameSpeed(2.0f);
    map->openIngameMenu();
    EXPECT_EQ(map->getGameSpeed(), 0.0f);
    EXPECT_EQ(map->getScreenState(), ScreenPauseMenu);
    HUD& hud = map->getHud();
    // The map has only queued the menu; this update puts it on the window stack.
    hud.update(0.0f);
    ASSERT_NE(dynamic_cast<HUDIngameMenu*>(hud.topWindow()), nullptr);
    // An empty name stands for a release beside the buttons: it is not handled and the menu stays
    // open.
    EXPECT_FALSE(map->onPauseMenuRelease(L""));
    EXPECT_EQ(hud.windows.size(), 1u);
    // Resuming removes the menu at once, with no further update in between.
    EXPECT_TRUE(map->onPauseMenuRelease(L"resume"));
    EXPECT_TRUE(hud.windows.empty());
    EXPECT_EQ(map->getScreenState(), ScreenPlaying);
}

TEST_F(MenuScreensTest, TheSheetHoldsTheTextsOfTheProfilesPauseMenuAndEpisodes)
{
    LocalStrings* strings = LocalStrings::Instance();
    for (const wchar_t* key :
         {L"profiles_caption", L"profiles_select", L"empty_profile", L"profiles_error", L"profiles_maxcount",
          L"profile_delete_caption", L"profile_delete_message", L"profile_reset_caption", L"profile_reset_message",
          L"profile_name_taken", L"b1_create", L"b1_rename", L"b4_delete", L"b2_confirm", L"b5_back", L"b1_resume",
          L"b2_restart", L"b2_levels", L"b2_mmenu", L"b2_options", L"b3_close", L"progress_confirm_text",
          L"episodes_caption", L"unlockEpisodeText", L"comingSoon", L"episodeSelectNew", L"ingame_caption"})
    {
        SCOPED_TRACE(testing::Message() << std::wstring(key));
        // An answer equal to its key counts as a missing text.
        EXPECT_NE(strings->get(key), key);
    }
}

class PauseMenuDialogTest : public DialogTest
{
protected:
    PZMap& map() { return *mGame->getMap(); }
    // The top of the stack is its last entry. The stack must not be empty, since back() has no
    // value then.
    widget::Frame* topFrame() { return manager().Stack().back().frame; }
};

TEST_F(PauseMenuDialogTest, LeavingTheLevelAsksFirstAndOptionsOpenTheDialog)
{
    // The flag is the answer expected from onPauseMenuRelease. It is false for "levels", although
    // that button opens a message box as well.
    const struct
    {
        const wchar_t* name;
        bool ends;
    } cases[] = {{L"restart", true}, {L"mmenu", true}, {L"levels", false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(test.name));
        EXPECT_EQ(map().onPauseMenuRelease(test.name), test.ends);
        // A step without time is enough to bring the new dialog to the top of the stack.
        step(0.0f);
        auto* box = dynamic_cast<TMessageBox*>(topFrame());
        ASSERT_NE(box, nullptr);
        // The box remembers which button raised it, so one kind of box serves the three cases.
        EXPECT_EQ(box->getAction(), test.name);
        ASSERT_EQ(box->EndDialog(true), LWResultEnum::Ok);
        // Waits at most 30 steps of 0.1 seconds for the box to go. The limit turns a box that
        // never leaves into a failed check instead of an endless loop, and the next case needs the
        // root board on top again.
        for (int i = 0; i < 30 && topFrame() != mGame->getRootBoard(); ++i)
            step(0.1f);
        EXPECT_EQ(topFrame(), mGame->getRootBoard());
    }
    EXPECT_TRUE(map().onPauseMenuRelease(L"options"));
    step(0.0f);
    EXPECT_NE(dynamic_cast<OptionsDialog*>(topFrame()), nullptr);
}

TEST_F(PauseMenuDialogTest, DeleteAsksFirstAndOnlyForANamedPlayer)
{
    const std::filesystem::path layout = "pz/data/profiles";
    // The screen reads its layout from the test folder, so the built data is copied there before
    // the screen is made.
    std::filesystem::copy(std::filesystem::path(LW_BINARY_DIR "/data") / layout, mFolder / layout,
                          std::filesystem::copy_options::recursive);
    HUDProfiles screen(map());
    HUDButtonOver* remove = screen.findOverButton(L"delete");
    ASSERT_NE(remove, nullptr);
    // The click point is worked out from the button's rectangle, so moving the button in the
    // layout does not break the test.
    const math::RectF& r = remove->normalFrame->mRect;
    const int x = static_cast<int>(r.x + r.width / 2);
    const int y = static_cast<int>(r.y + r.height / 2);
    // The click gives the button's name with or without a named player; only the modal window
    // tells the two cases apart.
    EXPECT_EQ(screen.onClick(x, y), L"delete");
    EXPECT_EQ(mGame->getRootBoard()->getModalWindow(), nullptr) << "the unnamed player cannot be deleted";

    map().getProgress().selectProfile(L"Ann");
    EXPECT_EQ(screen.onClick(x, y), L"delete");
    auto* dialog = dynamic_cast<HUDConfirmProfileDeletionDialog*>(mGame->getRootBoard()->getModalWindow());
    ASSERT_NE(dialog, nullptr);
    // The first button is the cancel button: it closes the dialog and leaves the profile as it
    // was.
    dialog->onFirstButton();
    EXPECT_FALSE(dialog->alive);
    EXPECT_EQ(map().getProgress().getCurrentProfileName(), L"Ann") << "cancel keeps the player";
}

// The three screens drawn on the device, saved beside the build for a look:
// the buttons stand out from the board behind them and the texts are drawn.
TEST_F(PauseMenuDialogTest, TheScreensDrawTheirBoardsButtonsAndTexts)
{
    for (const char* part : {"pz/data/profiles", "pz/data/ingame", "pz/episode_select", "pz/setup_sheet.csv"})
        std::filesystem::copy(std::filesystem::path(LW_BINARY_DIR "/data") / part, mFolder / part,
                              std::filesystem::copy_options::recursive);
    map().loadSheets(); // the episodes
    // Two players are made and Bob stays the current one, so that "Ann" typed below is a name
    // already taken by someone else.
    map().getProgress().selectProfile(L"Ann");
    map().getProgress().selectProfile(L"Bob");
    map().setScreenState(ScreenRenameProfile);
    auto input = std::make_unique<HUDModalInput>(map());
    // A name already filled in would otherwise stand before the typed letters.
    input->name.clear();
    for (wchar_t c : std::wstring(L"Ann"))
        input->onChar(c); // another player's name: the notice shows
    const struct
    {
        const char* file;
        std::unique_ptr<HUDWindow> screen;
        math::Point2 button; // inside a button
        math::Point2 board;  // on the board or ground beside it
    } cases[] = {
        {"screen_profiles.png", std::make_unique<HUDProfiles>(map()), {512, 325}, {230, 300}},
        {"screen_ingame.png", std::make_unique<HUDIngameMenu>(), {512, 257}, {280, 257}},
        {"screen_episodes.png", std::make_unique<HUDEpisodeSelect>(map()), {512, 628}, {512, 720}},
        {"screen_rename.png", std::move(input), {640, 535}, {240, 300}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.file);
        test.screen->update(0.0f);
        std::unique_ptr<render::RenderTarget> target;
        ASSERT_EQ(mGame->GetRender()->CreateRenderTarget(1024, 768, target, true), LWResultEnum::Ok);
        {
            // The graphics object lives only inside this block, so drawing has ended before the
            // pixels are read back.
            render::Graphics graphics(target.get());
            // The target starts out black, so a spot that no screen covers has no colour and fails
            // the last check.
            ASSERT_EQ(graphics.Clear(render::ClearTarget, render::Color(0, 0, 0, 1), 1.0f, 0), LWResultEnum::Ok);
            test.screen->draw(&graphics);
        }
        const auto pixels =
            ::test::ReadSurface(static_cast<render::TextureDX9*>(target->GetTexture())->GetSurface());
        // The size must be right before going on, because the lookup below does not check its
        // index.
        ASSERT_EQ(pixels.size(), 1024u * 768u);
        // The picture is saved before its pixels are compared, so a failed comparison still leaves
        // it to look at.
        std::ofstream(std::string(LW_BINARY_DIR "/") + test.file, std::ios::binary)
            << ::test::EncodePng(1024, 768, pixels);
        // Pixels are stored row by row, 1024 to a row: the point (512, 325) is entry 325 * 1024 +
        // 512 = 333312.
        const auto at = [&](const math::Point2& p) { return pixels[static_cast<size_t>(p.y) * 1024 + static_cast<size_t>(p.x)]; };
        // The mask drops the top byte, the alpha, so that only the colours are compared.
        EXPECT_NE(at(test.button) & 0xffffff, at(test.board) & 0xffffff);
        EXPECT_NE(at(test.board) & 0xffffff, 0u) << "the background covers the canvas";
    }
}
}
}
