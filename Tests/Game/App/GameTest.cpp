/*
 * Runs the game against a fake renderer and a scratch folder, to check how it starts, switches its
 * screen mode, draws the bars and the loading picture, and handles input. Start brings the game
 * up, with false leaving it without a board, and the tests then set state on the game or its map
 * and compare what the renderer recorded. The bars are drawn through Replay, which records a scene
 * and then executes it, while drawLoadingScreen presents a frame by itself. The renderer's lists
 * and the save counter keep growing between steps, so they are emptied before the step under test.
 */
#include "Tests/Game/App/GameFixture.h"

#include "Core/Render/Graphics.h"
#include "Game/Progress/PlayerProgress.h"
#include "Tests/Core/Render/FakeDrawing.h"

#include <algorithm>
#include <functional>
#include <string>

namespace zv::test
{
namespace
{
using Calls = std::vector<std::string>;

// Wraps the given elements in a store whose only profile, Ann, is also the current one, so that a
// case spells out just the elements it is about. An empty string gives a profile without children.
std::string Profile(const std::string& children)
{
    return "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\">" + children + "</Profile></Profiles>";
}

TEST_F(GameTest, PreInitMountsTheArchiveNamesTheWindowAndTakesTheModeFromTheProfile)
{
    struct Case
    {
        const char* fs;
        bool windowed;
    };
    // A profile without an fs element starts in full screen, but an element that lacks its v
    // attribute counts as false and gives a window.
    const Case cases[] = {
        {"", false},
        {"<fs/>", true},
        {"<fs v=\"true\"/>", false},
        {"<fs v=\"false\"/>", true},
    };
    mFolder.Write("pz/strings_en.csv", "game_caption;Test Caption\n");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fs);
        mFolder.Write("user/profiles.xml", Profile(c.fs));
        // A wrong archive is planted before every start, so the check below passes only if the
        // start itself mounts data.dat.
        file::FileManager::Instance()->mMounts[L"pz/"] = L"other.dat";
        TestGame& game = Start(false);
        EXPECT_EQ(game.RequestedWindowed(), c.windowed);
        EXPECT_EQ(file::FileManager::Instance()->mMounts[L"pz/"], L"data.dat");
        EXPECT_EQ(game.GetCaption(), L"Test Caption");
        EXPECT_EQ(file::Profiles::Instance()->GetCurrentProfileName(), L"Ann");
    }
}

TEST_F(GameTest, ASwitchStoresTheNewModeAndAFailedOneWritesNothing)
{
    mFolder.Write("user/profiles.xml", Profile(""));
    TestGame& game = Start();
    ASSERT_NE(game.getMap(), nullptr);
    // Starting may already have saved something, so the counter is emptied next and from then on
    // counts only what the switches save.
    const bool windowed = game.isWindowed();
    (void)mSaves->Take();

    game.mFakeRender->mSwitchResult = LWResultEnum::Error;
    EXPECT_EQ(game.SwitchScreenMode(), LWResultEnum::Error);
    EXPECT_EQ(mSaves->Take(), 0);
    // The profile was written without an fs element, so finding none shows that the failed switch
    // left the store in memory untouched too, not just the file.
    EXPECT_EQ(file::Profiles::Instance()->GetCurrentProfile()->FirstChildElement("fs"), nullptr);

    game.mFakeRender->mSwitchResult = LWResultEnum::Ok;
    ASSERT_EQ(game.SwitchScreenMode(), LWResultEnum::Ok);
    ASSERT_NE(game.isWindowed(), windowed);
    EXPECT_EQ(mSaves->Take(), 1);
    // The progress keeps the opposite flag: full screen is true exactly when the game is not
    // windowed.
    EXPECT_EQ(game.getMap()->getProgress().getFullscreen(), !game.isWindowed());
}

// Draws in one scene and replays it; the draws are then in the renderer.
void Replay(TestGame& game, const std::function<void(render::Graphics&)>& draw)
{
    SwitchableRender& render = *game.mFakeRender;
    EXPECT_TRUE(render.BeginFrame());
    EXPECT_EQ(render.BeginScene(), LWResultEnum::Ok);
    {
        // The inner block ends the life of the graphics object before the scene is closed.
        render::Graphics graphics(&render);
        draw(graphics);
    }
    EXPECT_EQ(render.EndScene(), LWResultEnum::Ok);
    // Emptied after recording and before the replay, so that both lists hold only what
    // ExecuteCommands draws. Without this, the draws of an earlier replay would be counted again.
    render.mDrawn.clear();
    render.mImageBounds.clear();
    EXPECT_EQ(render.ExecuteCommands(), LWResultEnum::Ok);
}

// The draws of the bars as the renderer replays them.
Calls DrawnFormats(TestGame& game)
{
    Replay(game, [&](render::Graphics& graphics) { EXPECT_EQ(game.DrawBars(&graphics), LWResultEnum::Ok); });
    return game.mFakeRender->mDrawn;
}

// Compares field by field with the float tolerance of a few units in the last place, so a failure
// names the field that is off.
void ExpectRect(const math::RectF& actual, const math::RectF& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

TEST_F(GameTest, BarsShowTheSideImagesOnlyOnTheMenuScreens)
{
    TestGame& game = Start();
    PZMap* map = game.getMap();
    ASSERT_NE(map, nullptr);
    game.SetSideImages(std::make_unique<render::test::SizedImage>(game.mFakeRender, 300, 768),
                       std::make_unique<render::test::SizedImage>(game.mFakeRender, 300, 768));
    struct Case
    {
        ScreenState state;
        bool beside;
        Calls drawn;
    };
    const Calls images = {"image", "image"};
    const Calls plain = {"rect"};
    // With bars beside the canvas, the four menu screens show both images and the other screens
    // draw nothing. With bars above and below, the shop falls back to a single plain rect entry,
    // and a level in play still draws nothing.
    const Case cases[] = {
        {ScreenEpisodeSelect, true, images}, {ScreenLevelSelect, true, images}, {ScreenShop, true, images},
        {ScreenModal, true, images},         {ScreenPlaying, true, {}},         {ScreenMainMenu, true, {}},
        {ScreenNone, true, {}},              {ScreenShop, false, plain},        {ScreenPlaying, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.state) + (c.beside ? " beside" : " above"));
        map->setScreenState(c.state);
        // The bars adjoin the 1024 by 768 canvas. Beside it they cover x from -200 to 0 and from
        // 1024 to 1224; above and below it they cover y from -100 to 0 and from 768 to 868.
        if (c.beside)
            game.SetBars(true, {-200, 0, 200, 768}, {1024, 0, 200, 768});
        else
            game.SetBars(false, {0, -100, 1024, 100}, {0, 768, 1024, 100});
        EXPECT_EQ(DrawnFormats(game), c.drawn);
    }
}

TEST_F(GameTest, SideImagesTouchTheCanvasAtOneScaleFromTheLeftImage)
{
    TestGame& game = Start();
    game.getMap()->setScreenState(ScreenLevelSelect);
    game.SetSideImages(std::make_unique<render::test::SizedImage>(game.mFakeRender, 171, 384),
                       std::make_unique<render::test::SizedImage>(game.mFakeRender, 171, 300));
    // In the bars: scaled to the bar height, 768 / 384.
    game.SetBars(true, {-300, 0, 150, 768}, {1024, 0, 150, 768});
    // Fatal on a mismatch, because the checks below index the first two bounds.
    ASSERT_EQ(DrawnFormats(game), (Calls{"image", "image"}));
    // This is a reference to the renderer's own list, which the second replay clears and fills
    // again, so the bar positions must be checked before it.
    const std::vector<math::RectF>& bars = game.mFakeRender->mImageBounds;
    // The left image ends at the inner edge of its bar. Its width is 171 * 2 = 342, and -300 + 150
    // - 342 gives -492.
    ExpectRect(bars[0], {-492, 0, 342, 768});
    // The right image takes the factor 2 of the left one and not one of its own, so its height
    // becomes 300 * 2 = 600 and does not fill the bar's 768.
    ExpectRect(bars[1], {1024, 0, 342, 600});
    // On the canvas: one pixel over each edge, scaled to the canvas height.
    Replay(game, [&](render::Graphics& graphics) { game.drawSideImages(&graphics); });
    const std::vector<math::RectF>& canvas = game.mFakeRender->mImageBounds;
    ASSERT_EQ(canvas.size(), 2u);
    // The left image ends at x = 1, one pixel inside the canvas: 1 - 342 = -341. The right one
    // starts at 1024 - 1 = 1023.
    ExpectRect(canvas[0], {-341, 0, 342, 768});
    ExpectRect(canvas[1], {1023, 0, 342, 600});
}

TEST_F(GameTest, TheLoadingPictureIsCentredOnTheVisibleCanvas)
{
    TestGame& game = Start();
    game.SetLoadingImage(std::make_unique<render::test::SizedImage>(game.mFakeRender, 1024, 768));
    struct Case
    {
        math::RectF canvas;
        math::RectF expected;
    };
    // The picture keeps its size and only moves. In the wide case x is -171 + (1366 - 1024) / 2 =
    // 0; in the small one the offsets turn negative, (800 - 1024) / 2 = -112 and (600 - 768) / 2 =
    // -84, and the picture overlaps the canvas on all sides.
    const Case cases[] = {
        {{-171, 0, 1366, 768}, {0, 0, 1024, 768}},
        {{0, 0, 800, 600}, {-112, -84, 1024, 768}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.canvas.width);
        game.SetCanvasRect(c.canvas);
        game.mFakeRender->mImageBounds.clear();
        ASSERT_EQ(game.drawLoadingScreen(), LWResultEnum::Ok);
        ASSERT_EQ(game.mFakeRender->mImageBounds.size(), 1u);
        ExpectRect(game.mFakeRender->mImageBounds[0], c.expected);
    }
}

TEST_F(GameTest, MissingSideImagesAreSkippedAndLoggedOnce)
{
    TestGame& game = Start();
    game.getMap()->setScreenState(ScreenShop);
    game.SetBars(true, {-200, 0, 200, 768}, {1024, 0, 200, 768});
    // The shop would show side images here, but none were set. Drawing twice shows that the
    // message is not repeated with every frame.
    EXPECT_EQ(DrawnFormats(game), Calls{});
    EXPECT_EQ(DrawnFormats(game), Calls{});
    EXPECT_EQ(::test::LogCapture::Count(L"pz/data/sides(0): a side image is missing; the sides are not drawn\n"), 1u);
}

TEST_F(GameTest, TheLoadingScreenIsOneWholeFrameEvenWithoutItsPicture)
{
    TestGame& game = Start();
    // Drops the calls made while starting, so that the two presents counted below belong to the
    // two loading frames.
    game.mFakeRender->mCalls.clear();
    EXPECT_EQ(game.drawLoadingScreen(), LWResultEnum::Ok);
    EXPECT_EQ(game.drawLoadingScreen(), LWResultEnum::Ok);
    const Calls& calls = game.mFakeRender->mCalls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "present"), 2);
    EXPECT_EQ(::test::LogCapture::Count(
                  L"pz/data/loading(0): the loading picture is missing; the loading frame stays black\n"),
              1u);
}

TEST_F(GameTest, WithoutARootBoardTheBarsDeactivationSwitchAndKeysStillWork)
{
    // As with "--pack": no game content, so no board and no battlefield.
    TestGame& game = Start(false);
    ASSERT_EQ(game.getMap(), nullptr);
    game.SetBars(true, {-200, 0, 200, 768}, {1024, 0, 200, 768});
    // Without a board there is no screen state to choose images by, and the bars come out plain
    // even beside the canvas.
    EXPECT_EQ(DrawnFormats(game), Calls{"rect"});
    // These four calls have no result to compare; the test is that they return without a board to
    // pass them to.
    game.OnDeactivate();
    game.OnActivate();
    game.OnKeyDown(13);
    game.OnChar(L'a');
    (void)mSaves->Take();
    EXPECT_EQ(game.SwitchScreenMode(), LWResultEnum::Ok);
    // The switch itself succeeds, but unlike the same switch with a map it saves nothing.
    EXPECT_EQ(mSaves->Take(), 0);
}

TEST_F(GameTest, KeysReachTheBoardAndDeactivationPausesALevel)
{
    TestGame& game = Start();
    PZMap* map = game.getMap();
    map->setScreenState(ScreenPlaying);
    map->setLives(3.0f, 20.0f);
    // The debug keys wait for the debug mode.
    game.OnKeyDown('h');
    EXPECT_EQ(map->getLives(), 3.0f);
    map->setDebugMode(true);
    // The key raises the maximum along with the lives, so 3 of 20 becomes 100 of 100.
    game.OnKeyDown('h');
    EXPECT_EQ(map->getLives(), 100.0f);
    EXPECT_EQ(map->getMaxLives(), 100.0f);

    game.OnDeactivate();
    EXPECT_EQ(map->getScreenState(), ScreenPauseMenu);
    EXPECT_EQ(map->getGameSpeed(), 0.0f);
    // The speed is put back by hand while the pause menu stays open. The second deactivation must
    // then leave it at 1, which shows that only a level in play is paused.
    map->setGameSpeed(1.0f);
    game.OnDeactivate();
    EXPECT_EQ(map->getGameSpeed(), 1.0f);
}
}
}
