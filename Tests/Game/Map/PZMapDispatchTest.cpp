// The battlefield's presses and releases by screen state, driven through
// the game's own pointer path (the game, its root board, the battlefield)
// with the bar's real layout.

#include "Core/Render/Image.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZDrop.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/OptionsDialog.h"
#include "Game/Screens/PZSplashScreens.h"
#include "Game/Screens/PZVideoIntro.h"
#include "Tests/Game/App/GameFixture.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zv::test
{
namespace
{
using Log = std::vector<std::string>;

// Neither spot has a price, so a click on one leads straight to the build menu.
const char* kLevel = "<map><budget>500</budget>"
                     "<points><p id='1' x='0' y='300'><q name='spawn' value='1'/></p>"
                     "<p id='2' x='1000' y='300'><q name='goal' value='1'/></p></points>"
                     "<links><l sid='1' eid='2' anchor_x='500' anchor_y='300'/></links>"
                     "<spots><spot x='300' y='450'/><spot x='600' y='450'/></spots>"
                     "<waves><wave timeout='1000' spawn='-1'><e id='1' y='0'/></wave></waves></map>";
// A single type at 45 gold; a build from the level's budget leaves 455.
const char* kTowers = "id;parent;type;levelid;level;require;psd;img;fps;strength;cooldown;r;speed;health;cost;"
                      "tierCost;tierUpdates;tierK;ammoid;addons;special\r\n"
                      "20000;-1;1;0;0;0;;;12;7;1;260;0;0;45;20;0;0;0;dot;dart\r\n";

// A screen that answers every click with one name and notes what reaches it.
class NamedWindow : public HUDWindow
{
public:
    // The log is held by reference and must outlive the window.
    NamedWindow(std::wstring name, Log& log) : mName(std::move(name)), mLog(log) {}
    std::wstring onClick(int, int) override
    {
        mLog.push_back("click");
        return mName;
    }
    void onMouseUp(int, int) override { mLog.push_back("up"); }
    void onMouseMove(int x, int y) override
    {
        // The point (-1, -1) stands for a pointer that has left, so it is noted apart from a real
        // move.
        mLog.push_back(x == -1 && y == -1 ? "hover cleared" : "move");
    }
    void onKey(int key) override { mLog.push_back("key " + std::to_string(key)); }
    void onChar(wchar_t) override { mLog.push_back("char"); }
    void onWheel(int delta) override { mLog.push_back("wheel " + std::to_string(delta)); }

private:
    std::wstring mName;
    Log& mLog;
};

// An image with a size but no pixels, enough for finding out whether a press falls inside a hint.
class SizedImage : public render::Image
{
public:
    SizedImage(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
};

// The bar's buttons, by the centres of their layers in "pz/ui".
constexpr math::Point2 kPause{808, 732};
constexpr math::Point2 kPlay{868, 732};
constexpr math::Point2 kSpeed{928, 732};
// The two spots of kLevel; the coordinates have to be changed together.
constexpr math::Point2 kSpot0{300, 450};
constexpr math::Point2 kSpot1{600, 450};
constexpr math::Point2 kHint{320, 220}; // inside the hint placed at (300, 200)

// Runs the whole game over a mix of the built data and small sheets of its own. Input goes in at
// mGame and results are read from the map, so the way between them is tested too.
class PZMapDispatchTest : public GameTest
{
protected:
    // All data is in place before Start, since the game reads it from there on. The bar's layout
    // is copied from the build, so the button centres above match the real one.
    void SetUp() override
    {
        GameTest::SetUp();
        const std::filesystem::path built = LW_BINARY_DIR "/data";
        for (const char* part : {"pz/ui", "pz/options", "pz/data/mm"})
        {
            // A recursive copy creates the target folder but not the folders above it, so these
            // are made first.
            std::filesystem::create_directories(std::filesystem::path(mFolder / part).parent_path());
            std::filesystem::copy(built / part, std::filesystem::path(mFolder / part),
                                  std::filesystem::copy_options::recursive);
        }
        mFolder.Write("pz/setup_sheet.csv", "0;5;5;0;1\r\n");
        mFolder.Write("pz/towers_sheet.csv", kTowers);
        mFolder.Write("pz/unlocks.csv", "0;0;20000\r\n");
        mFolder.Write("pz/levels_normal/level_01_01.xml", kLevel);
        Start();
        map = mGame->getMap();
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(mGame->GetFrameManager()->Update(0.0f), LWResultEnum::Ok);
        // Presses are handed to the game, and reach the battlefield only by way of the root board.
        ASSERT_EQ(mGame->GetFrameManager()->SetActiveFrame(mGame->getRootBoard()), LWResultEnum::Ok);
    }

    HUD& hud() { return map->getHud(); }
    // Starts the first level and leaves the window stack empty, so that a test sees only the
    // windows it adds.
    void Play()
    {
        map->setGameMode(GameModeNormal);
        map->setEpisode(0);
        map->setLevel(0);
        map->startLevel();
        ASSERT_EQ(map->getScreenState(), ScreenPlaying);
        // Pending windows have to join the stack before it is cleared; otherwise they would turn
        // up at a later update.
        hud().update(0.0f); // the level's own windows join the stack
        hud().windows.clear();
    }
    // A screen on top answering name, in the given state.
    void Show(ScreenState state, const wchar_t* name)
    {
        // Put on the stack directly, not among the pending windows, so it is on top without an
        // update.
        hud().windows.push_back(std::make_unique<NamedWindow>(name, log));
        map->setScreenState(state);
    }
    // Press and release are kept apart because the battlefield acts on different halves of a
    // click: wave hints and build entries answer the press, spots and screens the release.
    void Press(math::Point2 at) { mGame->OnMouseDown(at, 1); }
    void Release(math::Point2 at) { mGame->OnMouseUp(at, 1); }
    void Click(math::Point2 at)
    {
        Press(at);
        Release(at);
    }
    bool Visible(const wchar_t* button) { return hud().findButton(button)->mVisible; }
    // A hint whose wave starts in secondsLeft.
    void PlaceHint(float secondsLeft)
    {
        // A fresh list drops any hint left by an earlier row. The start is given on the combat
        // clock, hence the current time plus secondsLeft.
        map->getWaveHints() = WaveHintList(&mHintImage);
        map->getWaveHints().add({300.0f, 200.0f});
        map->getWaveHints().hintTime = map->getCombat().waves.time + secondsLeft;
    }

    PZMap* map = nullptr;
    Log log;
    // Handed to the hint list by address, so it lives in the fixture and not inside PlaceHint.
    SizedImage mHintImage{40, 40};
};

// Each row sets up a state, sends input and checks the outcome, all in one running game. Names
// come from a NamedWindow on top, which gives the same answer at any point; that is why so many
// rows simply release at kSpot0. What a row must not inherit is reset in the loop at the end.
TEST_F(PZMapDispatchTest, EachStateActsOnItsNames)
{
    struct Row
    {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"playing: blockUI 1 lets play through",
         [&] {
             // Stopped first, so that the play button has something to change; the buttons are
             // then brought in line with the speed.
             Play();
             map->setGameSpeed(0.0f);
             map->updateSpeedButtons();
             hud().blockUI = 1;
         },
         [&] { Click(kPlay); },
         [&] {
             EXPECT_EQ(map->getGameSpeed(), 1.0f);
             EXPECT_TRUE(Visible(L"play_btn_ac"));
             EXPECT_FALSE(Visible(L"play_btn"));
             EXPECT_TRUE(Visible(L"pause_btn"));
         }},
        {"playing: blockUI 1 and 3 hold the fast button",
         [&] { Play(); },
         [&] {
             // The speed stays at 1 after both clicks. Only play gets past a block of 1, and a
             // block of 3 holds that as well.
             for (int block : {1, 3})
             {
                 hud().blockUI = block;
                 Click(kSpeed);
             }
         },
         [&] { EXPECT_EQ(map->getGameSpeed(), 1.0f); }},
        {"playing: blockUI 3 holds play",
         [&] {
             Play();
             map->setGameSpeed(0.0f);
             map->updateSpeedButtons();
             hud().blockUI = 3;
         },
         [&] { Click(kPlay); }, [&] { EXPECT_EQ(map->getGameSpeed(), 0.0f); }},
        {"playing: pause and fast show their active buttons",
         [&] { Play(); },
         [&] {
             // Checked in the middle of the act, because the pause that follows replaces this
             // state.
             Click(kSpeed);
             EXPECT_EQ(map->getGameSpeed(), 2.0f);
             EXPECT_TRUE(Visible(L"speed_btn_ac"));
             Click(kPause);
         },
         [&] {
             EXPECT_EQ(map->getGameSpeed(), 0.0f);
             EXPECT_TRUE(Visible(L"pause_btn_ac"));
             EXPECT_FALSE(Visible(L"pause_btn"));
             EXPECT_FALSE(Visible(L"speed_btn_ac"));
             EXPECT_FALSE(Visible(L"options_btn_ac"));
         }},
        {"playing: a wave forced with 7.6 s to go pays 15 gold, under blockUI 3 too",
         [&] {
             Play();
             hud().blockUI = 3;
             PlaceHint(7.6f);
         },
         [&] { Press(kHint); },
         [&] {
             // The budget of 500 plus 15. The combat clock jumps forward to the hint's time, so
             // the wave is due at once, and the hint is used up.
             EXPECT_EQ(map->getWallet().gold, 515);
             EXPECT_FLOAT_EQ(map->getCombat().waves.time, map->getWaveHints().hintTime);
             EXPECT_TRUE(map->getWaveHints().hints().empty());
         }},
        {"playing: blockUI 1 holds the wave hint",
         [&] {
             Play();
             hud().blockUI = 1;
             PlaceHint(7.6f);
         },
         [&] { Press(kHint); },
         [&] {
             // No gold and the hint still there: the press was ignored, not merely left unpaid.
             EXPECT_EQ(map->getWallet().gold, 500);
             EXPECT_EQ(map->getWaveHints().hints().size(), 1u);
         }},
        {"playing: a second spot only closes the open menu; a second click opens its own",
         [&] { Play(); },
         [&] {
             Click(kSpot0);
             ASSERT_NE(map->getRingMenu(), nullptr);
             EXPECT_EQ(map->getRingMenu()->kind, TowerRingMenu::BuildMenu);
             // The release alone is enough for a spot. The first one is spent on closing the open
             // menu, so it takes another to open the menu of this spot.
             Release(kSpot1);
             EXPECT_EQ(map->getRingMenu(), nullptr);
             Release(kSpot1);
         },
         [&] {
             ASSERT_NE(map->getRingMenu(), nullptr);
             EXPECT_EQ(map->getRingMenu()->spotFrame, map->getScenery()->spotFrames()[1]);
         }},
        {"playing: while the tutorial highlights a spot, the others are ignored",
         [&] {
             Play();
             // The number is the index of the spot frame, so 1 is kSpot1.
             map->setHighlightedSpot(1);
         },
         [&] {
             Click(kSpot0);
             EXPECT_EQ(map->getRingMenu(), nullptr);
             Click(kSpot1);
         },
         [&] { EXPECT_NE(map->getRingMenu(), nullptr); }},
        {"playing: a press on a build entry builds; a click on the tower opens its menu",
         [&] {
             Play();
             Click(kSpot0);
             map->update(0.25f); // the menu has opened
         },
         [&] {
             TowerRingMenu& menu = *map->getRingMenu();
             menu.layout();
             const math::Point2 entry = menu.entryPosition(*menu.findItem(20000), 1.0f);
             // The tower has to stand before the button is let go. The release over the same place
             // must then leave the closing menu alone.
             Press(entry);
             ASSERT_EQ(map->getCombat().towers.size(), 1u);
             EXPECT_EQ(menu.state, TowerRingMenu::Closing);
             Release(entry);
             // One update to finish closing and one to remove the menu; from the second on, the
             // reference menu is no longer valid.
             map->update(0.25f);
             map->update(0.01f);
             EXPECT_EQ(map->getRingMenu(), nullptr);
             // The tower now stands on this spot, so the same click opens the tower's menu and not
             // the build menu.
             Click(kSpot0);
         },
         [&] {
             EXPECT_EQ(map->getWallet().gold, 455);
             ASSERT_NE(map->getRingMenu(), nullptr);
             EXPECT_EQ(map->getRingMenu()->tower, map->getCombat().towers[0].get());
         }},
        {"playing: a click on a lying gem picks it up and ends there",
         [&] {
             Play();
             auto gem = std::make_unique<PZTowerSpecial>();
             gem->state = PZTowerSpecial::Lying;
             gem->position = {400.0f, 300.0f};
             map->getDroppedItems().add(std::move(gem));
             // Three gems before, so the pick-up shows as four. The click lands 10 px off the gem
             // in both directions and still counts.
             map->getWallet().gems = 3;
             // A window with an empty answer: it is asked first, claims nothing and lets the click
             // go on to the gem.
             Show(ScreenPlaying, L"");
         },
         [&] { Release({410, 310}); },
         [&] {
             EXPECT_EQ(map->getWallet().gems, 4);
             EXPECT_EQ(static_cast<PZTowerSpecial*>(map->getDroppedItems().items()[0])->state,
                       PZTowerSpecial::Collected);
             // There is no "up" in the log, since the release ended with the gem and never reached
             // the window a second time.
             EXPECT_EQ(log, (Log{"click"}));
         }},
        {"playing: ok closes the top window and ends there",
         [&] {
             Play();
             Show(ScreenPlaying, L"below");
             Show(ScreenPlaying, L"ok");
         },
         [&] { Release(kSpot0); },
         [&] {
             // Only the upper window goes. The single "click" shows that the one below was not
             // asked with the same release.
             EXPECT_EQ(hud().windows.size(), 1u);
             EXPECT_EQ(log, (Log{"click"}));
         }},
        {"playing: the options button pauses into the pause menu",
         [&] { Play(); },
         [&] { Click({988, 732}); },
         [&] {
             EXPECT_EQ(map->getScreenState(), ScreenPauseMenu);
             EXPECT_EQ(map->getGameSpeed(), 0.0f);
         }},
        {"level won: restart loads the level again",
         [&] {
             Play();
             // An odd amount as a marker: 500 afterwards proves that the level was really loaded
             // again.
             map->getWallet().gold = 7;
             Show(ScreenLevelWon, L"restart");
         },
         [&] { Release(kSpot0); },
         [&] {
             EXPECT_EQ(map->getScreenState(), ScreenPlaying);
             EXPECT_EQ(map->getWallet().gold, 500);
         }},
        {"main menu: play without a profile name asks for one",
         [&] { Show(ScreenMainMenu, L"play"); }, [&] { Release(kSpot0); },
         [&] {
             EXPECT_EQ(map->getScreenState(), ScreenNewProfileName);
             // Remembers where the name input was opened from, which decides where it leads
             // afterwards.
             EXPECT_EQ(map->nameInputReturn, L"mmenu");
             // The input waits among the pending windows until the next HUD update.
             EXPECT_EQ(hud().pendingWindows.size(), 1u);
             EXPECT_EQ(hud().windows.size(), 1u); // the menu stays below
         }},
        {"main menu: shop without a profile name asks for one",
         [&] { Show(ScreenMainMenu, L"shop"); }, [&] { Release(kSpot0); },
         [&] {
             EXPECT_EQ(map->getScreenState(), ScreenNewProfileName);
             EXPECT_EQ(map->nameInputReturn, L"shop");
         }},
        {"main menu: cloze finishes the game",
         [&] { Show(ScreenMainMenu, L"cloze"); }, [&] { Release(kSpot0); },
         [&] { EXPECT_TRUE(mGame->IsFinishRequested()); }},
        {"new profile name: cancel goes back to the main menu",
         [&] {
             Show(ScreenNewProfileName, L"cancel");
             // Cancelling doesn't go on to the shop: without a name the way leads back to the main
             // menu.
             map->nameInputReturn = L"shop";
         },
         [&] { Release(kSpot0); },
         [&] {
             EXPECT_EQ(map->getScreenState(), ScreenMainMenu);
             EXPECT_TRUE(hud().windows.empty());
         }},
        {"new profile name: cancel goes back to the profiles",
         [&] {
             Show(ScreenNewProfileName, L"cancel");
             // With no return name the input was not opened from the menu, so cancel leads to the
             // profile list.
             map->nameInputReturn = L"";
         },
         [&] { Release(kSpot0); }, [&] { EXPECT_EQ(map->getScreenState(), ScreenProfiles); }},
        {"renaming: the input's own click runs once, then the tail", [&] { Show(ScreenRenameProfile, L"ok"); },
         [&] { Release(kSpot0); },
         [&] {
             EXPECT_EQ(map->getScreenState(), ScreenRenameProfile);
             // One click only, then the rest of the release: the window's own mouse-up and a
             // cleared hover.
             EXPECT_EQ(log, (Log{"click", "up", "hover cleared"}));
         }},
        {"modal: ok restores the code and the window below takes no release",
         [&] {
             Show(ScreenMainMenu, L"below");
             Show(ScreenModal, L"ok");
             // The state to go back to once the modal window is answered.
             map->modalCode = ScreenMainMenu;
         },
         [&] { Release(kSpot0); },
         [&] {
             EXPECT_EQ(map->getScreenState(), ScreenMainMenu);
             EXPECT_EQ(hud().windows.size(), 1u);
             EXPECT_EQ(log, (Log{"click"}));
         }},
        // Last: the dialog stays open over the board.
        {"main menu: options opens the options dialog",
         [&] { Show(ScreenMainMenu, L"options"); },
         [&] {
             Release(kSpot0);
             // The dialog joins the frame stack only with this update.
             ASSERT_EQ(mGame->GetFrameManager()->Update(0.0f), LWResultEnum::Ok);
         },
         [&] {
             EXPECT_NE(dynamic_cast<OptionsDialog*>(mGame->GetFrameManager()->Stack().back().frame), nullptr);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The rows share one game, so windows, block, highlight and speed go back to a known state
        // here. The log is cleared last, after anything that closing the windows may have written
        // to it.
        hud().closeAllWindows();
        hud().blockUI = 0;
        map->setHighlightedSpot(-1);
        map->setGameSpeed(1.0f);
        map->updateSpeedButtons();
        log.clear();
        row.arrange();
        row.act();
        row.check();
    }
}

// Each press moves one screen on. The HUD updates between them bring the pending window onto the
// stack, without which topWindow would not yet be the new screen.
TEST_F(PZMapDispatchTest, ThePressSkipsTheSplashAndTheIntroToTheMainMenu)
{
    ASSERT_EQ(map->getScreenState(), ScreenSplash); // the root board opens on the splash screens
    hud().update(0.0f);
    ASSERT_NE(dynamic_cast<PZSplashScreens*>(hud().topWindow()), nullptr);
    Press(kSpot0); // no list in this data root: the click is on the last picture
    EXPECT_EQ(map->getScreenState(), ScreenIntroVideo);
    hud().update(0.0f);
    ASSERT_NE(dynamic_cast<PZVideoIntro*>(hud().topWindow()), nullptr);
    Press(kSpot0);
    EXPECT_EQ(map->getScreenState(), ScreenMainMenu);
    hud().update(0.0f);
    // Only the main menu is left; the splash and the intro are gone from the stack.
    EXPECT_EQ(hud().windows.size(), 1u);
}

// The log must match in full, so each input arrives once, in order, and with its key code or wheel
// step unchanged.
TEST_F(PZMapDispatchTest, KeysCharactersTheWheelAndMovesReachTheScreens)
{
    Show(ScreenMainMenu, L"menu");
    mGame->OnKeyDown(8);
    mGame->OnChar(L'a');
    mGame->OnMouseWheel({5, 5}, 120);
    mGame->OnMouseMove({5, 5});
    EXPECT_EQ(log, (Log{"key 8", "char", "wheel 120", "move"}));
}

// A plain window serves as a marker. An unknown action leaves it on the stack, while a confirmed
// return to the main menu clears it away.
TEST_F(PZMapDispatchTest, ConfirmedActionsReloadOrLeaveForTheMainMenu)
{
    Play();
    map->getWallet().gold = 7;
    hud().windows.push_back(std::make_unique<HUDWindow>());
    map->onConfirmAction(L"something else");
    EXPECT_EQ(hud().windows.size(), 1u);
    map->onConfirmAction(L"restart");
    EXPECT_EQ(map->getScreenState(), ScreenPlaying);
    // The 7 gold set above is replaced by the budget, so the level was reloaded and not just
    // resumed.
    EXPECT_EQ(map->getWallet().gold, 500);
    hud().windows.push_back(std::make_unique<HUDWindow>());
    map->onConfirmAction(L"mmenu");
    EXPECT_TRUE(hud().windows.empty());
    EXPECT_EQ(map->getScreenState(), ScreenMainMenu);
}
}
}
