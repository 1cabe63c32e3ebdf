/*
 * Checks the episode screen from three sides: what its plates show for the stored stars, what taps
 * and drags on it do, and what the map does with the result. A hit test returns the episode to
 * open or -1 for none, and a tap on an arrow moves the carousel as a side effect. Stars are stored
 * before a screen is built, because the plates are checked right after construction. Arrow
 * visibility is checked after an update, even one of zero seconds.
 */
#include "Game/Content/PZButtonFrame.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/EpisodeCarousel.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDEpisodeSelect.h"
#include "Game/Screens/HUDMainMenu.h"
#include "Tests/Game/Screens/MenuFixture.h"

#include <gtest/gtest.h>

namespace zv::test
{
namespace
{
// The shipped two episodes: the second opens at 10 stars.
class EpisodeSelectTest : public MenuScreensTest
{
protected:
    static math::Point2 centreOf(const PZButtonFrame& button)
    {
        return {button.mRect.x + button.mRect.width / 2, button.mRect.y + button.mRect.height / 2};
    }
    static int tap(HUDEpisodeSelect& screen, const math::Point2& at)
    {
        return screen.hitTest(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // A missing button fails the test and returns -2, which can't be mistaken for an episode or
    // for the -1 of a tap that opens nothing.
    static int tapButton(HUDEpisodeSelect& screen, const wchar_t* name)
    {
        const PZButtonFrame* button = screen.findButton(name);
        EXPECT_NE(button, nullptr);
        return button ? tap(screen, centreOf(*button)) : -2;
    }
    // Looks the button up without a null check, so the name must exist on the screen.
    static bool visible(HUDEpisodeSelect& screen, const wchar_t* name) { return screen.findButton(name)->mVisible; }
    // The centre of the 1024 by 768 canvas, where the plate of the current index stands once the
    // row is at rest.
    static constexpr math::Point2 kMiddle{512.0f, 384.0f};

    // Stars in the first episode's levels.
    void earnStars(int episode, int stars)
    {
        // Fills levels from 0 with at most 3 stars each: 12 stars give four levels of 3, and 7
        // would give 3, 3 and 1. Another call starts at level 0 again.
        for (int level = 0; stars > 0; ++level, stars -= 3)
        {
            LevelRecord record;
            record.stars = std::min(stars, 3);
            map->getProgress().storeLevelRecord(episode, level, GameModeEasy, record);
        }
    }
};

TEST_F(EpisodeSelectTest, TheFirstPlateIsOpenAndTheSecondLockedUntilItsStars)
{
    HUDEpisodeSelect screen(*map);
    // Fatal on failure, because items 0 and 1 are referenced below.
    ASSERT_EQ(screen.carousel->count(), 2);
    EXPECT_EQ(screen.carousel->index, 0);
    const EpisodeCarouselItem& first = screen.carousel->items[0];
    const EpisodeCarouselItem& second = screen.carousel->items[1];
    ASSERT_NE(first.plate->mImage, nullptr);
    ASSERT_NE(second.plate->mImage, nullptr);
    EXPECT_EQ(first.lock, nullptr);
    EXPECT_EQ(first.badge, screen.newFrame.get()) << "no level seen yet";
    EXPECT_EQ(second.lock, screen.lockFrame.get());
    EXPECT_EQ(second.text, L"10\nstars");
    EXPECT_EQ(*screen.findText(L"levelName"), L"The Mossgate Road");
    EXPECT_EQ(*screen.findText(L"stars"), L"0/180");
    EXPECT_EQ(*screen.findText(L"caption"), L"Episodes");
    // Zero seconds: refreshes the arrows without moving the row.
    screen.update(0.0f);
    EXPECT_FALSE(visible(screen, L"arrow_left"));
    EXPECT_TRUE(visible(screen, L"arrow_right"));

    EXPECT_EQ(tap(screen, kMiddle), 0);
    EXPECT_EQ(tapButton(screen, L"play"), 0);
    // Returns -1 as no episode is opened, yet the index and the episode name change at once, ahead
    // of the slide.
    EXPECT_EQ(tapButton(screen, L"arrow_right"), -1);
    EXPECT_EQ(screen.carousel->index, 1);
    EXPECT_EQ(*screen.findText(L"levelName"), L"The Sunken Fields");
    EXPECT_EQ(tap(screen, kMiddle), -1) << "the row still slides";
    // Longer than the 0.4 s slide, so the next tap is refused for the lock and no longer for the
    // movement.
    screen.update(0.5f);
    EXPECT_TRUE(screen.carousel->atRest());
    EXPECT_EQ(tap(screen, kMiddle), -1) << "a closed episode";
    EXPECT_EQ(tapButton(screen, L"play"), -1);
    screen.update(0.0f);
    EXPECT_TRUE(visible(screen, L"arrow_left"));
    EXPECT_FALSE(visible(screen, L"arrow_right"));
}

TEST_F(EpisodeSelectTest, EarnedStarsOpenTheSecondEpisode)
{
    // Four full levels, two stars above the 10 that the second episode asks for.
    earnStars(0, 12);
    HUDEpisodeSelect screen(*map);
    EXPECT_EQ(*screen.findText(L"stars"), L"12/180");
    EXPECT_EQ(screen.carousel->items[1].lock, nullptr);
    EXPECT_TRUE(screen.carousel->items[1].text.empty());
    ASSERT_TRUE(screen.carousel->step(1));
    screen.update(0.5f);
    EXPECT_EQ(tap(screen, kMiddle), 1);
}

// A stored episode the table does not have left no plate in the middle.
TEST_F(EpisodeSelectTest, TheStartingPlateIsTheProfilesLastEpisodeWithinTheRow)
{
    const struct
    {
        int lastEpisode;
        int index;
    } cases[] = {{0, 0}, {1, 1}, {7, 1}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.lastEpisode);
        // Storing a record also makes its episode the profile's last one. Progress is shared by
        // all cases, so the latest call decides. Episode 7 is outside the table and ends up on the
        // last plate, 1.
        earnStars(test.lastEpisode, 1);
        HUDEpisodeSelect screen(*map);
        EXPECT_EQ(screen.carousel->index, test.index);
        screen.update(0.0f);
        EXPECT_EQ(visible(screen, L"arrow_left"), test.index > 0);
    }
}

TEST_F(EpisodeSelectTest, APressOffTheButtonsDragsTheRowAndThePlayButtonFades)
{
    HUDEpisodeSelect screen(*map);
    screen.onMouseDown(600, 300);
    EXPECT_TRUE(screen.pressed);
    // A move to the very same point is enough to turn the press into a drag and start the fade.
    screen.onMouseMove(600, 300);
    EXPECT_EQ(screen.carousel->state, EpisodeCarousel::Dragging);
    EXPECT_EQ(screen.playFade, HUDEpisodeSelect::PlayFadingOut);
    screen.update(0.25f);
    EXPECT_FALSE(visible(screen, L"play")) << "gone a quarter second after the drag began";
    // 120 pixels to the left, further than the 100 that move the row even after a slow pull.
    screen.onMouseMove(480, 300);
    screen.onMouseUp(480, 300);
    EXPECT_FALSE(screen.pressed);
    // Covers the whole slide. The play button is then on its way back, and another quarter second
    // brings it to full alpha.
    screen.update(0.5f);
    EXPECT_EQ(screen.carousel->index, 1);
    EXPECT_TRUE(screen.carousel->atRest());
    EXPECT_EQ(screen.playFade, HUDEpisodeSelect::PlayFadingIn);
    screen.update(0.25f);
    EXPECT_FLOAT_EQ(screen.findButton(L"play")->mColor.a, 1.0f);

    const math::Point2 back = centreOf(*screen.findButton(L"back"));
    screen.onMouseDown(static_cast<int>(back.x), static_cast<int>(back.y));
    EXPECT_FALSE(screen.pressed) << "a press on a button never drags";
}

TEST_F(EpisodeSelectTest, TheDispatcherOpensOnlyAnOpenEpisode)
{
    HUD& hud = map->getHud();
    // ends is the expected return value and closed tells whether the window goes away. They differ
    // for index 0: the level select opens and the window closes, yet the call returns false.
    const struct
    {
        const wchar_t* name;
        int index;
        bool ends;
        ScreenState state;
        bool closed;
    } cases[] = {
        {L"", -1, false, ScreenEpisodeSelect, false},
        {L"", 1, false, ScreenEpisodeSelect, false}, // closed
        {L"", 0, false, ScreenLevelSelect, true},
        {L"back", -1, true, ScreenMainMenu, true},
        {L"shop", -1, true, ScreenShop, true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(test.name) << " " << test.index);
        hud.closeAllWindows();
        // An episode that no case picks, so a 5 afterwards proves the dispatcher left the episode
        // alone. Only opening episode 0 replaces it.
        map->setEpisode(5);
        // Shown anew for each case, since the previous one may have closed the window or changed
        // the screen state.
        hud.showEpisodeSelect();
        hud.update(0.0f);
        ASSERT_EQ(map->getScreenState(), ScreenEpisodeSelect);
        EXPECT_EQ(map->onEpisodeSelectRelease(test.name, test.index), test.ends);
        EXPECT_EQ(map->getScreenState(), test.state);
        EXPECT_EQ(hud.windows.empty(), test.closed);
        if (test.index == 0)
            EXPECT_EQ(map->getEpisode(), 0);
        else
            EXPECT_EQ(map->getEpisode(), 5);
    }
    // Set by the shop case, so that leaving the shop leads back to the episodes.
    EXPECT_EQ(shopReturnTo, L"episodes");
}
}
}
