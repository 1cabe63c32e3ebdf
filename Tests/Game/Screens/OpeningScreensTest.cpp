// The logo pictures and the intro video that open the game, over a
// recording renderer and a battlefield whose HUD shows them.

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/PZSplashScreens.h"
#include "Game/Screens/PZVideoIntro.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zv::test
{
namespace
{
using Names = std::vector<std::wstring>;
using Phase = PZSplashScreens::Entry::Phase;

// Lines end at a newline, fields at a semicolon and names at a comma. Spaces and a carriage return
// around a name are dropped, and a line without a usable second field adds nothing.
TEST(SplashListTest, TheSecondFieldOfEachLineNamesThePictures)
{
    struct Case
    {
        const char* text;
        Names names;
    };
    // In the second case the first line splits into "logos ", " first , second " and " ignored".
    // Only the middle field counts, giving "first" and "second", and the blank line is passed over
    // before "third".
    const Case cases[] = {
        {"a;x, y", {L"x", L"y"}},
        {"logos ; first , second ; ignored\n\nmore;third\r\n", {L"first", L"second", L"third"}},
        {"a;x\r", {L"x"}},
        {"only one field\n;\n", {}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PZSplashScreens::parseList(c.text), c.names);
    }
}

class OpeningScreensTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The map is made after the base has moved into the temporary folder and cleared the
        // shared resources, so it starts from that state.
        map = std::make_unique<PZMap>();
    }
    void TearDown() override
    {
        // The map must go first, because the base then deletes the shared stores and file managers
        // under it.
        map.reset();
        ScreenTest::TearDown();
    }
    // A list of three pictures, the first two drawn by the build.
    std::unique_ptr<PZSplashScreens> ThreePictures()
    {
        // The pictures and the list must be in place before the constructor runs, since it loads
        // them. The list also names "absent", which has no file, so the third entry exists without
        // a picture.
        std::filesystem::create_directories(mFolder / "logo");
        for (const char* picture : {"brasko.png", "loomwork.png"})
            std::filesystem::copy_file(LW_BINARY_DIR "/data/logo/" + std::string(picture),
                                       std::filesystem::path(mFolder / "logo") / picture);
        mFolder.Write("logo/logo.ini", "splash; brasko, loomwork\nmore; absent\n");
        return std::make_unique<PZSplashScreens>(map->getHud());
    }
    HUD& hud() { return map->getHud(); }

    std::unique_ptr<PZMap> map;
};

TEST_F(OpeningScreensTest, EachPictureFadesInHoldsAndFadesOut)
{
    auto splash = ThreePictures();
    ASSERT_EQ(splash->entries.size(), 3u);
    EXPECT_NE(splash->entries[0].picture, nullptr);
    EXPECT_EQ(splash->entries[2].picture, nullptr);
    EXPECT_TRUE(::test::LogCapture::Contains(L"logo/absent(0): the splash picture cannot be loaded"));

    struct Step
    {
        float dt;
        size_t current;
        int phase;
        float black;
    };
    // The steps add up on one object. A fade lasts 0.5 seconds, so 0.25 leaves black at 1 - 0.25 /
    // 0.5 = 0.5. Landing exactly on the end keeps the phase, and the next update changes it. Time
    // left over is dropped: 0.01 carried into the second picture would give 0.98, not 1.
    const Step steps[] = {
        {0.0f, 0, Phase::FadingIn, 1.0f},  {0.25f, 0, Phase::FadingIn, 0.5f}, {0.25f, 0, Phase::FadingIn, 0.0f},
        {0.01f, 0, Phase::Holding, 0.0f},  {1.5f, 0, Phase::Holding, 0.0f},   {0.01f, 0, Phase::FadingOut, 0.0f},
        {0.5f, 0, Phase::FadingOut, 1.0f}, {0.01f, 1, Phase::FadingIn, 1.0f},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.dt);
        splash->update(step.dt);
        // This must hold before the index is used on the next line.
        ASSERT_EQ(splash->current, step.current);
        const PZSplashScreens::Entry& entry = splash->entries[splash->current];
        EXPECT_EQ(entry.phase, step.phase);
        EXPECT_NEAR(entry.blackAlpha(), step.black, 1e-4f);
    }
    EXPECT_TRUE(splash->alive);
}

TEST_F(OpeningScreensTest, ClicksSkipToTheNextPictureAndTheLastIsDone)
{
    auto splash = ThreePictures();
    // One update of 0.6 passes the 0.5 second fade and moves on by a single phase.
    splash->update(0.6f); // the first picture holds
    // An empty answer means the click was used up inside the window. It moves to the next picture
    // at once, with no fade out, whether the current one holds or is still fading in.
    EXPECT_EQ(splash->onClick(0, 0), L"");
    splash->update(0.3f); // the second fades in
    EXPECT_EQ(splash->onClick(0, 0), L"");
    ASSERT_EQ(splash->current, 2u);
    EXPECT_EQ(splash->entries[2].phase, Phase::FadingIn);
    EXPECT_EQ(splash->entries[2].time, 0.0f);
    // The entry without a picture still takes its turn, so "done" comes on the third click, not
    // the second.
    EXPECT_EQ(splash->onClick(0, 0), L"done");
}

TEST_F(OpeningScreensTest, WithoutTheListTheFirstUpdateGoesOnToTheIntro)
{
    hud().showSplashScreens();
    // The screen state changes with the call itself, before the window has joined the HUD.
    EXPECT_EQ(map->getScreenState(), ScreenSplash);
    EXPECT_TRUE(::test::LogCapture::Contains(L"logo/logo.ini(0): missing or lists no pictures"));
    hud().update(0.0f); // joins
    hud().update(0.0f); // closes itself; its onClose queues the intro
    EXPECT_EQ(map->getScreenState(), ScreenIntroVideo);
    ASSERT_EQ(hud().windows.size(), 1u);
    EXPECT_NE(dynamic_cast<PZVideoIntro*>(hud().topWindow()), nullptr);
}

TEST_F(OpeningScreensTest, TheVideoPlaysToItsEndThenTheMainMenuFollows)
{
    std::filesystem::create_directories(mFolder / "pz/video");
    std::filesystem::copy_file(LW_BINARY_DIR "/data/pz/video/intro.ogv", mFolder / "pz/video/intro.ogv");
    hud().showVideoIntro();
    hud().update(0.0f);
    auto* intro = dynamic_cast<PZVideoIntro*>(hud().topWindow());
    ASSERT_NE(intro, nullptr);
    // The click only answers "done"; the window stays alive, and the test goes on to play it.
    EXPECT_EQ(intro->onClick(5, 5), L"done");
    intro->draw(&mApp.Begin()); // the first draw starts it
    mApp.End();
    ASSERT_TRUE(intro->isStarted());
    ASSERT_NE(intro->getPlayer(), nullptr);
    // The build's video runs 3.2 seconds.
    for (int frame = 0; frame < 100 && intro->alive; ++frame)
        intro->update(0.1f);
    EXPECT_FALSE(intro->alive);
    EXPECT_EQ(intro->getPlayer(), nullptr); // let go after its own update returned
    hud().update(0.0f); // the intro goes (its player deleted once) and asks for the menu
    EXPECT_EQ(map->getScreenState(), ScreenMainMenu);
    // The menu was only queued by the update before; this one lets it join as the single window.
    hud().update(0.0f);
    ASSERT_EQ(hud().windows.size(), 1u);
}

TEST_F(OpeningScreensTest, AVideoThatCannotBePlayedLeadsStraightToTheMainMenu)
{
    hud().showVideoIntro();
    hud().update(0.0f);
    HUDWindow* intro = hud().topWindow();
    // No video was copied into the data root, so this first draw fails to start it and ends the
    // window without waiting for an update.
    intro->draw(&mApp.Begin());
    mApp.End();
    EXPECT_FALSE(intro->alive);
    EXPECT_TRUE(::test::LogCapture::Contains(L"pz/video/intro.ogv(0): the intro video cannot be played"));
    hud().update(0.0f);
    EXPECT_EQ(map->getScreenState(), ScreenMainMenu);
}
}
}
