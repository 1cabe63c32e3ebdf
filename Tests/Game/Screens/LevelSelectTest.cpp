/*
 * Drives the shipped level select through plate geometry, hit testing, hover zoom, locks and
 * stars, new badges, difficulty tabs and the releases that switch screens. A test first prepares
 * the battlefield (stars, mode, screen state), then builds a HUDLevelSelect over it, feeds it
 * mouse calls and update(), and reads its members directly. The order matters because plates take
 * their stars, lock and glow from the profile when they are built. The particle system and
 * shopReturnTo are shared beyond a single test, so the tests that use them load, release or set
 * them themselves.
 */
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDLevelSelect.h"
#include "Game/Screens/TabStrip.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>

namespace zv::test
{
namespace
{
// The shipped level select over a fresh profile, its first episode (five
// levels in each mode) in the normal mode.
class LevelSelectTest : public ShippedDataTest
{
protected:
    // The base comes first, because the battlefield is built over the data it provides. Mode and
    // episode are set before a test builds its screen, which gives the five plates the tests count
    // on.
    void SetUp() override
    {
        ShippedDataTest::SetUp();
        map = std::make_unique<PZMap>();
        map->setGameMode(GameModeNormal);
        map->setEpisode(0);
    }
    // The reverse of SetUp: the battlefield goes while the data it was built over still stands.
    void TearDown() override
    {
        map.reset();
        ShippedDataTest::TearDown();
    }

    // Levels count from 0, and the record goes to the first episode in normal mode only. The star
    // count is stored unchecked, so a test can pass more than three. Call it before building the
    // screen whose plates should show the stars.
    void giveStars(int level, int stars)
    {
        LevelRecord record;
        record.stars = stars;
        map->getProgress().storeLevelRecord(0, level, GameModeNormal, record);
    }

    std::unique_ptr<PZMap> map;
};

TEST_F(LevelSelectTest, PlatesStandSevenToARow125PixelsApart)
{
    HUDLevelSelect screen(*map);
    ASSERT_TRUE(screen.layout);
    ASSERT_EQ(screen.levelPlates.size(), 5u);
    // Column is index % 7 and row is index / 7. Index 13 is column 6 of row 1: x = 80 + 6 * 125 =
    // 830, y = 220 + 125 = 345.
    struct Case
    {
        int index;
        float x, y;
    } cases[] = {{0, 80.0f, 220.0f}, {4, 580.0f, 220.0f}, {7, 80.0f, 345.0f}, {13, 830.0f, 345.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // Built directly with the screen's layout, since the five levels of the episode would
        // never reach the second row.
        LevelPlate plate(*map, 0, c.index, *screen.layout);
        EXPECT_EQ(plate.rect.x, c.x);
        EXPECT_EQ(plate.rect.y, c.y);
        // The rect starts at the plate's left edge, while the root stands at its horizontal
        // centre; scaling the root therefore grows the plate evenly to both sides.
        EXPECT_EQ(plate.root->GetPosition().x, c.x + plate.rect.width / 2.0f);
    }
}

TEST_F(LevelSelectTest, APointOnAPlatesBorderMissesItAndOnePixelInsideHitsIt)
{
    HUDLevelSelect screen(*map);
    const math::RectF rect = screen.levelPlates.at(1)->rect;
    const int left = static_cast<int>(rect.x);
    const int top = static_cast<int>(rect.y);
    const int right = static_cast<int>(rect.x + rect.width);
    const int middleY = top + 20;
    // The expected value is the plate's index, or -1 for a miss. Plate 1 starts at x = 80 + 125 =
    // 205, so 205 misses and 206 hits; the right and top borders are outside in the same way.
    struct Case
    {
        int x, y, expected;
    } cases[] = {{left, middleY, -1},  {left + 1, middleY, 1}, {right, middleY, -1},
                 {right - 1, middleY, 1}, {left + 5, top, -1},     {left + 5, top + 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(screen.hitTest(c.x, c.y), c.expected);
    }
    // One row further down from plate 1 would be index 1 + 7 = 8.
    EXPECT_EQ(screen.hitTest(left + 5, middleY + 125), -1) << "no second row with five levels";
}

TEST_F(LevelSelectTest, AnOpenPlateZoomsWhilePointedAtAndALockedOneNever)
{
    HUDLevelSelect screen(*map);
    for (int index : {0, 3})
    {
        SCOPED_TRACE(index);
        const LevelPlate& plate = *screen.levelPlates.at(index);
        const math::RectF& r = plate.rect;
        screen.onMouseMove(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
        // 0.2 seconds are enough for an open plate to grow to its full 1.1; a locked one stays at
        // 1.
        screen.update(0.2f);
        EXPECT_NEAR(plate.root->GetScale().x, plate.open ? 1.1f : 1.0f, 1e-5f);
        // The corner lies outside the plates, which start at (80, 220), so the zoom falls back to
        // 1 within 0.1 seconds and the next index starts with nothing pointed at.
        screen.onMouseMove(0, 0);
        screen.update(0.1f);
        EXPECT_NEAR(plate.zoom, 1.0f, 1e-5f);
    }
}

TEST_F(LevelSelectTest, OnlyTheFirstUnstarredOpenLevelGlowsWithAGreenNumber)
{
    // The effects must be loaded before the screen is built: an unknown effect is left out, and
    // then no plate would glow.
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->SetFolder("pz/fx/");
    particles->Load("fx2.ptc", mApp.GetRender());
    giveStars(0, 2);
    giveStars(1, 3);
    {
        // The inner scope destroys the screen with its running effect before the atlases are
        // released below.
        HUDLevelSelect screen(*map);
        ASSERT_EQ(screen.levelPlates.size(), 5u);
        // Stars on levels 0 and 1 open level 2, the first open one without stars, so it alone
        // glows. Level 1 hides its number because it has three stars, levels 3 and 4 because they
        // are locked.
        struct Case
        {
            bool open, glows, numberShown;
            int stars;
        } cases[] = {{true, false, true, 2}, {true, false, false, 3}, {true, true, true, 0},
                     {false, false, false, 0}, {false, false, false, 0}};
        for (size_t i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(i);
            const LevelPlate& plate = *screen.levelPlates[i];
            EXPECT_EQ(plate.open, cases[i].open);
            EXPECT_EQ(plate.effect != nullptr, cases[i].glows);
            EXPECT_EQ(plate.numberText->IsVisible(), cases[i].numberShown);
            EXPECT_EQ(plate.numberText->GetColor().r == 0.0f, cases[i].glows) << "green on the next level only";
            EXPECT_EQ(plate.stars, cases[i].stars);
        }
    }
    particles->ReleaseAtlases();
}

TEST_F(LevelSelectTest, NewBadgesShowUntilTheLevelsWereSeenOnce)
{
    // Both visits build a new screen over the same profile, so a badge missing on the second shows
    // that the profile remembers what was seen.
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        HUDLevelSelect screen(*map);
        EXPECT_EQ(screen.levelPlates.at(0)->badgeImage != nullptr, visit == 0);
        EXPECT_FALSE(screen.levelPlates.at(1)->badgeImage) << "locked levels are never new";
        EXPECT_EQ(screen.hardcoreBadge != nullptr, visit == 0) << "the hardcore levels are not seen from here";
        // Only opening the hardcore levels marks them as seen. That visit may queue its
        // description, which is dropped here, and the mode goes back to normal for the second
        // visit.
        if (visit == 0)
        {
            map->setGameMode(GameModeHardcore);
            HUDLevelSelect hardcore(*map);
            map->getHud().pendingWindows.clear();
            map->setGameMode(GameModeNormal);
        }
    }
}

TEST_F(LevelSelectTest, AStarCountAboveThreeInTheProfileFillsTheThreeStarPlaces)
{
    // The profile keeps the 7; the plate cuts it to 3, which keeps it within its three star
    // places, and the log names the stored count.
    giveStars(0, 7);
    HUDLevelSelect screen(*map);
    const LevelPlate& plate = *screen.levelPlates.at(0);
    EXPECT_EQ(plate.stars, 3);
    for (const auto& star : plate.starLayers)
        EXPECT_TRUE(star);
    EXPECT_FALSE(plate.numberText->IsVisible()) << "three stars: the plate shows no number";
    EXPECT_TRUE(::test::LogCapture::Contains(L"7 stars"));
}

TEST_F(LevelSelectTest, ATabSwitchesTheDifficultyStoresItAndRebuildsThePlates)
{
    HUDLevelSelect screen(*map);
    ASSERT_TRUE(screen.tabs);
    ASSERT_EQ(screen.tabs->tabButtons.size(), 3u);
    EXPECT_TRUE(screen.tabs->tabButtons[1]->selected) << "the tab of the current mode";
    // Kept only to compare addresses after the switch. The rebuild destroys this plate, so the
    // pointer must not be followed afterwards.
    const LevelPlate* before = screen.levelPlates.at(0).get();
    const math::Point3 hard = screen.tabs->tabButtons[2]->root->GetPosition();
    // The press alone switches the mode; no release is needed.
    screen.onMouseDown(static_cast<int>(hard.x), static_cast<int>(hard.y) - 10);
    EXPECT_EQ(map->getGameMode(), GameModeHard);
    EXPECT_EQ(map->getProgress().getMode(), GameModeHard);
    EXPECT_EQ(screen.levelPlates.size(), 5u);
    EXPECT_NE(screen.levelPlates.at(0).get(), before);
}

TEST_F(LevelSelectTest, HardcoreHasNoTabsNoShopAndDescribesItselfOncePerProfile)
{
    map->setGameMode(GameModeHardcore);
    map->setScreenState(ScreenLevelSelect);
    // The second visit starts with an empty queue and the same screen state, so only the profile
    // can tell it that the description was already shown. The message is queued by update(), not
    // by the constructor's caller.
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        HUDLevelSelect screen(*map);
        EXPECT_TRUE(screen.tabs->tabButtons.empty());
        EXPECT_FALSE(screen.findButton(L"upgrade")->mVisible);
        EXPECT_FALSE(screen.findButton(L"unlocked_d")->mVisible);
        screen.update(0.1f);
        EXPECT_EQ(map->getHud().pendingWindows.size(), visit == 0 ? 1u : 0u);
        map->getHud().pendingWindows.clear();
        map->setScreenState(ScreenLevelSelect);
    }
}

// The battlefield's answers to the level select's and the shop's buttons:
// what opens next, the mode, and whether the release ends there.
TEST_F(LevelSelectTest, TheReleasesOfTheLevelSelectAndTheShopSwitchScreens)
{
    HUD& hud = map->getHud();
    // An index of -1 stands for a named button, any other for a plate, which has no name. Back
    // leaves hardcore for the normal levels first; only from normal does it lead to the episodes.
    struct Case
    {
        const wchar_t* name;
        int index;
        GameMode modeBefore;
        ScreenState state;
        GameMode modeAfter;
        bool ends;
    } cases[] = {{L"upgrade", -1, GameModeNormal, ScreenShop, GameModeNormal, true},
                 {L"unlocked_d", -1, GameModeNormal, ScreenLevelSelect, GameModeHardcore, true},
                 {L"back", -1, GameModeHardcore, ScreenLevelSelect, GameModeNormal, false},
                 {L"back", -1, GameModeNormal, ScreenEpisodeSelect, GameModeNormal, false},
                 {L"", 3, GameModeNormal, ScreenLevelSelect, GameModeNormal, false}}; // locked: nothing
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::wcslen(c.name)) << " " << c.index);
        // Set apart from the battlefield's mode: in the hardcore back case the profile says normal
        // while the battlefield is in hardcore.
        map->getProgress().setMode(GameModeNormal);
        map->setGameMode(c.modeBefore);
        map->setScreenState(ScreenLevelSelect);
        hud.closeAllWindows();
        // A bare window stands in for the level select; with an empty stack the check for closing
        // would pass without anything being closed.
        hud.windows.push_back(std::make_unique<HUDWindow>());
        EXPECT_EQ(map->onLevelSelectRelease(c.name, c.index), c.ends);
        EXPECT_EQ(map->getScreenState(), c.state);
        EXPECT_EQ(map->getGameMode(), c.modeAfter);
        EXPECT_EQ(hud.windows.empty(), c.index == -1) << "the level select closes";
    }
    // Left by the upgrade case, the first in the table; the later cases do not change it.
    EXPECT_EQ(shopReturnTo, L"levels");

    hud.closeAllWindows();
    hud.windows.push_back(std::make_unique<HUDWindow>());
    shopReturnTo = L"mmenu";
    EXPECT_TRUE(map->onShopRelease(L"back_ac"));
    EXPECT_EQ(map->getScreenState(), ScreenMainMenu);
    EXPECT_TRUE(hud.windows.empty());

    // After the last level of the episode the way on leaves the levels.
    map->setGameMode(GameModeNormal);
    // Levels count from 0, so with five levels this is 4 and no next level exists to start.
    map->setLevel(map->getLevelCount(0) - 1);
    // A pending action is used up by the return: it must read -1 afterwards.
    map->afterShopAction = 2;
    hud.windows.push_back(std::make_unique<HUDWindow>());
    EXPECT_FALSE(map->onShopRelease(L"return_ac"));
    EXPECT_EQ(map->afterShopAction, -1);
    EXPECT_NE(map->getScreenState(), ScreenPlaying);
}
}
}
