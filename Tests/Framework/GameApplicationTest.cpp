/*
 * Runs the application's frame and its screen mode switch against a fake renderer, and checks the
 * calls to the device, the log and the state left behind. The frame tests make the update or the
 * drawing fail through flags and compare the result with a good frame. The switch tests let either
 * the renderer's preparation or the device's own switch fail, and then look at what was kept of
 * window, placement and offscreen target. SwitchScreenMode toggles, so the direction of a call
 * depends on the mode that the previous one left.
 */
#include "Framework/GameApplication.h"

#include "Core/Input/Win32/InputWin32.h"
#include "Framework/GameWindow.h"
#include "Tests/Support/CanvasApplication.h"
#include "Tests/Support/Displays.h"
#include "Tests/Support/FakeRender.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using render::test::FakeRender;
using ::test::LogCapture;

// A renderer whose mode switch can be made to fail: its preparation, or the
// next switches of the device (whose modes it records).
class SwitchableRender : public FakeRender
{
public:
    // Keeps giving the same answer until a test changes it, unlike the device failures below,
    // which are used up.
    LWResultEnum PrepareSwitchScreenMode() override { return mSwitchResult; }
    LWResultEnum SwitchScreenMode(app::RenderInitParam& param) override
    {
        // Noted before the outcome is decided, so failed attempts appear in the list as well.
        mSwitchedTo.push_back(param.mWindowed ? "windowed" : "full screen");
        if (mDeviceSwitchFailures == 0)
            return LWResultEnum::Ok;
        // With the counter at 1 the first switch fails and the next succeeds, which is what a
        // failed switch followed by a way back needs.
        --mDeviceSwitchFailures;
        return LWResultEnum::Error;
    }
    LWResultEnum mSwitchResult = LWResultEnum::Ok;
    int mDeviceSwitchFailures = 0;
    std::vector<std::string> mSwitchedTo;
};

// The engine's application with a fake renderer, an input object and an
// uncreated window; drawing can be made to fail.
class TestGameApplication : public ::test::CanvasApplication
{
public:
    TestGameApplication()
    {
        mFakeRender = new SwitchableRender;
        // mRender owns the renderer, and mFakeRender points to the same object for the tests.
        mRender.reset(mFakeRender);
        EXPECT_EQ(mFakeRender->Init(), LWResultEnum::Ok);
        mInput = std::make_unique<input::InputWin32>(this, this);
        mWindow = std::make_unique<framework::GameWindow>(mInput.get(), this);
    }

    LWResultEnum UpdateGame(float) override
    {
        // Counts the call even when it is about to report an error.
        ++mGameUpdates;
        return mUpdateFails ? LWResultEnum::Error : LWResultEnum::Ok;
    }
    LWResultEnum DrawScene() override
    {
        // The real drawing runs first and only its result is replaced. A failing frame therefore
        // records the same commands as a good one, which the comparison of the two relies on.
        LWResultEnum cleared = framework::GameApplication::DrawScene();
        return mDrawFails ? LWResultEnum::Error : cleared;
    }

    framework::GameWindow* Window() const { return mWindow.get(); }
    void UseDisplay(int width, int height)
    {
        // Replaces the whole list of monitors by one display. Layouts use that list, so tests call
        // this before they compute one or switch modes.
        mMonitors.Assign({::test::WholeDisplay(width, height)});
    }
    render::RenderTarget* OffscreenTarget() const { return mOffscreenTarget.get(); }
    const math::Point2& InputScale() const { return mInputScale; }

    SwitchableRender* mFakeRender;
    bool mDrawFails = false;
    bool mUpdateFails = false;
    int mGameUpdates = 0;
};

class GameApplicationFrame : public ::testing::Test
{
protected:
    TestGameApplication application;

    std::vector<std::string> RunFrame(LWResultEnum expected)
    {
        // Starts with an empty list, so the result holds the calls of this one frame. It is
        // returned as a copy and stays valid when the next frame clears the list.
        application.mFakeRender->mCalls.clear();
        EXPECT_EQ(application.Frame(0.016f), expected);
        return application.mFakeRender->mCalls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(GameApplicationFrame, ClearsPresentsAndReplaysEachFrame)
{
    Calls calls = RunFrame(LWResultEnum::Ok);
    // The four are begin, clear, end and present. The check also keeps the index size() - 2 below
    // from wrapping round.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "begin");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "clear 1 4278190080"), calls.end());
    EXPECT_EQ(calls[calls.size() - 2], "end");
    EXPECT_EQ(calls.back(), "present");
    EXPECT_EQ(application.mGameUpdates, 1);
}

TEST_F(GameApplicationFrame, DeviceNotReadySkipsTheWholeFrame)
{
    application.mFakeRender->mReady = false;
    // A device that is not ready is no error: the frame answers Ok, sends nothing and leaves the
    // game's update out.
    EXPECT_EQ(RunFrame(LWResultEnum::Ok), Calls{});
    EXPECT_EQ(application.mGameUpdates, 0);
}

TEST_F(GameApplicationFrame, DrawErrorStillClosesTheScene)
{
    // A good frame serves as the pattern for the failing ones, so the test need not know the list
    // of commands.
    const Calls clean = RunFrame(LWResultEnum::Ok);
    application.mDrawFails = true;

    // The failed frames replay exactly one frame's commands: the buffer was
    // rewound each time, and the scene was closed and presented.
    EXPECT_EQ(RunFrame(LWResultEnum::Error), clean);
    EXPECT_EQ(RunFrame(LWResultEnum::Error), clean);
    EXPECT_FALSE(application.mFakeRender->IsSceneOpen());
}

// A step that keeps failing is logged once, and again only after it has
// succeeded in between.
TEST_F(GameApplicationFrame, AFailingStepIsLoggedOnceUntilItSucceedsAgain)
{
    struct Case
    {
        const char* step;
        // A pointer to a data member picks the flag that this case sets, through
        // application.*c.fails.
        bool TestGameApplication::*fails;
        const wchar_t* message;
    };
    for (const Case& c : {Case{"update", &TestGameApplication::mUpdateFails, L"Updating the frame failed"},
                          Case{"draw", &TestGameApplication::mDrawFails, L"Drawing the frame failed"}})
    {
        SCOPED_TRACE(c.step);
        LogCapture::Clear();
        application.*c.fails = true;
        RunFrame(LWResultEnum::Error);
        RunFrame(LWResultEnum::Error);
        // Two failing frames have run, but the second one adds no record.
        EXPECT_EQ(LogCapture::Records().size(), 1u);
        EXPECT_TRUE(LogCapture::Contains(c.message));

        application.*c.fails = false;
        RunFrame(LWResultEnum::Ok);
        application.*c.fails = true;
        RunFrame(LWResultEnum::Error);
        // The good frame in between allows the message again: one record from before it and one
        // from after it.
        EXPECT_EQ(LogCapture::Records().size(), 2u);
        application.*c.fails = false;
        // Both cases share the application, so this one ends with a good frame and the next starts
        // from a step that last succeeded.
        RunFrame(LWResultEnum::Ok);
    }
}

TEST(GameWindowTask, NoFrameRunsOnceTheWindowIsDestroyed)
{
    test::TempFolder runtime;
    // Points the runtime directory at a temporary folder, replacing any value already set. This
    // has to happen before the window is created, and the setting stays for the rest of the
    // process.
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    TestGameApplication application;
    framework::GameWindow* window = application.Window();
    // The window is really created here, while the other tests work with one that is not.
    ASSERT_EQ(window->Create({0, 0}, {320, 240}, {320, 240}, true, L"Frame test"), LWResultEnum::Ok);
    window->Update(0.016f);
    EXPECT_EQ(application.mGameUpdates, 1);

    // Closing: the next update destroys the window and runs no frame.
    window->Finish();
    window->Update(0.016f);
    EXPECT_TRUE(window->IsDestroyed());
    // A further update after the destruction must be harmless and must not run a frame either, so
    // the count stays at 1.
    window->Update(0.016f);
    EXPECT_EQ(application.mGameUpdates, 1);
}

TEST(GameApplicationSwitch, FailedSwitchKeepsTheCanvasPlacement)
{
    struct Case
    {
        int width, height;
        bool windowFits;  // the framed 1366 x 768 window fits the work area
    };
    // A client area of 1366 x 768 fits 1920 x 1080 with its frame, but on a display of just 1366 x
    // 768 the frame makes it too large.
    for (const Case c : {Case{1920, 1080, true}, Case{1366, 768, false}})
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TestGameApplication application;
        application.UseDisplay(c.width, c.height);
        app::ScreenLayout windowedLayout;
        ASSERT_EQ(application.ComputeScreenLayout(true, windowedLayout), LWResultEnum::Ok);
        EXPECT_EQ(windowedLayout.mDidNotFit, !c.windowFits);
        // Kept as copies, to be compared after the failed switch.
        const math::RectF canvasBefore = application.GetCanvasRect();
        const math::Point2 scaleBefore = application.InputScale();
        int changes = 0;
        application.OnScreenModeChanged().AddReceiver([&](bool) { ++changes; });

        // The preparation is the first step, so a failure there must leave the placement alone and
        // notify nobody.
        application.mFakeRender->mSwitchResult = LWResultEnum::Error;
        LogCapture::Clear();
        EXPECT_EQ(application.SwitchScreenMode(), LWResultEnum::Error);
        EXPECT_EQ(application.GetCanvasRect().x, canvasBefore.x);
        EXPECT_EQ(application.GetCanvasRect().width, canvasBefore.width);
        EXPECT_EQ(application.InputScale(), scaleBefore);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(LogCapture::Contains(L"The screen mode switch failed"));

        // The same application tries again, which shows that the failed attempt has not blocked
        // the next one.
        application.mFakeRender->mSwitchResult = LWResultEnum::Ok;
        LogCapture::Clear();
        EXPECT_EQ(application.SwitchScreenMode(), LWResultEnum::Ok);
        // On the way to full screen the window changes before the device. The whole log is
        // compared, so an additional message would fail the test too.
        const std::vector<std::wstring> toFullScreen = {
            L"mRender->PrepareSwitchScreenMode()\n", L"SwitchWindowMode(false)\n", L"mRender->SwitchScreenMode()\n"};
        EXPECT_EQ(LogCapture::Records(), toFullScreen);
        EXPECT_EQ(changes, 1);
        app::ScreenLayout fullLayout;
        app::CanvasPlacement fullPlacement;
        // Computes the placement for full screen separately, to have a value to compare the
        // applied input scale with.
        ASSERT_EQ(application.LayOutScreen(false, fullLayout, fullPlacement), LWResultEnum::Ok);
        EXPECT_EQ(application.InputScale(), fullPlacement.mInputScale);

        // Back to a window: on a display too small for it nothing happens.
        LogCapture::Clear();
        EXPECT_EQ(application.SwitchScreenMode(), LWResultEnum::Ok);
        // On the way back the window first gets its size, then the device switches, and the window
        // mode changes last.
        const std::vector<std::wstring> toWindow = {L"mRender->PrepareSwitchScreenMode()\n",
                                                    L"mWindow->SetWindowedSize()\n", L"mRender->SwitchScreenMode()\n",
                                                    L"SwitchWindowMode(true)\n"};
        // If the window does not fit, the call still answers Ok but logs no step.
        EXPECT_EQ(LogCapture::Records(), c.windowFits ? toWindow : std::vector<std::wstring>{});
        // One change came from going to full screen; the second is added only if the way back took
        // place.
        EXPECT_EQ(changes, c.windowFits ? 2 : 1);
        EXPECT_EQ(application.Window()->IsWindowed(), c.windowFits);
    }
}

// A device that cannot take the new mode leaves the whole screen as it was:
// the window goes back to its mode and size, and so does the device.
TEST(GameApplicationSwitch, ADeviceThatFailsTheSwitchPutsTheWindowBack)
{
    TestGameApplication application;
    application.UseDisplay(1920, 1080);
    app::ScreenLayout windowed;
    ASSERT_EQ(application.ComputeScreenLayout(true, windowed), LWResultEnum::Ok);
    framework::GameWindow* window = application.Window();
    // Gives the window its framed size directly, so that the first case has a real outer width to
    // return to.
    ASSERT_EQ(window->SwitchWindowMode(windowed.mFramedSize, true), LWResultEnum::Ok);

    struct Case
    {
        bool fromWindowed;
        int width;  // the window's outer width in the mode it keeps
        std::vector<std::string> deviceModes;
    };
    // Each list holds the failed attempt followed by the return to the old mode. Full screen is as
    // wide as the display, hence 1920.
    const Case cases[] = {{true, windowed.mFramedSize.width, {"full screen", "windowed"}},
                          {false, 1920, {"windowed", "full screen"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fromWindowed ? "from a window" : "from full screen");
        // The first case ends in a window, because its switch failed. The second starts from full
        // screen, so a successful switch comes first.
        if (window->IsWindowed() != c.fromWindowed)
        {
            ASSERT_EQ(application.SwitchScreenMode(), LWResultEnum::Ok);
        }
        // Cleared after the preparing switch, so that only the attempt under test is in the list.
        application.mFakeRender->mSwitchedTo.clear();
        // One failure hits the attempt itself, and the device's way back then succeeds.
        application.mFakeRender->mDeviceSwitchFailures = 1;
        EXPECT_EQ(application.SwitchScreenMode(), LWResultEnum::Error);
        EXPECT_EQ(window->IsWindowed(), c.fromWindowed);
        EXPECT_EQ(window->GetWidth(), c.width);
        EXPECT_EQ(application.mFakeRender->mSwitchedTo, c.deviceModes);
    }
}

// Full screen on a display taller than the canvas draws through an offscreen
// target; a failed switch back to a window keeps that placement, and so must
// keep a target to draw through.
TEST(GameApplicationSwitch, FailedSwitchKeepsTheOffscreenTargetOfTheKeptPlacement)
{
    TestGameApplication application;
    application.UseDisplay(1920, 1080);
    app::ScreenLayout windowed;
    ASSERT_EQ(application.ComputeScreenLayout(true, windowed), LWResultEnum::Ok);
    // Goes to full screen at 1920 x 1080, where the canvas is drawn larger than its 768 lines.
    ASSERT_EQ(application.SwitchScreenMode(), LWResultEnum::Ok);
    // Fatal, because the check at the end says nothing about keeping a target unless there was
    // one.
    ASSERT_NE(application.OffscreenTarget(), nullptr);

    application.mFakeRender->mSwitchResult = LWResultEnum::Error;
    EXPECT_EQ(application.SwitchScreenMode(), LWResultEnum::Error);
    // Checks that a target exists, not that it is the same object as before.
    EXPECT_NE(application.OffscreenTarget(), nullptr);
}
}
