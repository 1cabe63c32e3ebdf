#include "Framework/GameApplication.h"

#include "Core/Input/Win32/InputWin32.h"
#include "Framework/GameWindow.h"
#include "Tests/Support/CanvasApplication.h"
#include "Tests/Support/FakeRender.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using render::test::FakeRender;
using ::test::LogCapture;

// A renderer whose mode switch can be made to fail.
class SwitchableRender : public FakeRender
{
public:
    LWResultEnum PrepareSwitchScreenMode() override { return mSwitchResult; }
    LWResultEnum mSwitchResult = LWResultEnum::Ok;
};

// The engine's application with a fake renderer, an input object and an
// uncreated window; drawing can be made to fail.
class TestGameApplication : public ::test::CanvasApplication
{
public:
    TestGameApplication()
    {
        mRender = mFakeRender = new SwitchableRender;
        EXPECT_EQ(mFakeRender->Init(), LWResultEnum::Ok);
        mInput = new input::InputWin32(this, this);
        mWindow = new framework::GameWindow(mInput, this);
    }

    LWResultEnum UpdateGame(float) override
    {
        ++mGameUpdates;
        return LWResultEnum::Ok;
    }
    LWResultEnum DrawScene() override
    {
        LWResultEnum cleared = framework::GameApplication::DrawScene();
        return mDrawFails ? LWResultEnum::Error : cleared;
    }

    app::MonitorList& Monitors() { return mMonitors; }
    render::RenderTarget* OffscreenTarget() const { return mOffscreenTarget; }
    const math::Point2& InputScale() const { return mInputScale; }

    SwitchableRender* mFakeRender;
    bool mDrawFails = false;
    int mGameUpdates = 0;
};

class GameApplicationFrame : public ::testing::Test
{
protected:
    TestGameApplication application;

    std::vector<std::string> RunFrame(LWResultEnum expected)
    {
        application.mFakeRender->mCalls.clear();
        EXPECT_EQ(application.Frame(0.016f), expected);
        return application.mFakeRender->mCalls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(GameApplicationFrame, ClearsPresentsAndReplaysEachFrame)
{
    Calls calls = RunFrame(LWResultEnum::Ok);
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
    EXPECT_EQ(RunFrame(LWResultEnum::Ok), Calls{});
    EXPECT_EQ(application.mGameUpdates, 0);
}

TEST_F(GameApplicationFrame, DrawErrorStillClosesTheSceneAndIsLoggedOnce)
{
    const Calls clean = RunFrame(LWResultEnum::Ok);
    application.mDrawFails = true;
    LogCapture::Clear();

    // The failed frames replay exactly one frame's commands: the buffer was
    // rewound each time, and the scene was closed and presented.
    EXPECT_EQ(RunFrame(LWResultEnum::Error), clean);
    EXPECT_EQ(RunFrame(LWResultEnum::Error), clean);
    EXPECT_FALSE(application.mFakeRender->IsSceneOpen());
    EXPECT_EQ(LogCapture::Records().size(), 1u);
    EXPECT_TRUE(LogCapture::Contains(L"Drawing the frame failed"));

    // A clean frame re-arms the message for a later failure.
    application.mDrawFails = false;
    RunFrame(LWResultEnum::Ok);
    application.mDrawFails = true;
    RunFrame(LWResultEnum::Error);
    EXPECT_EQ(LogCapture::Records().size(), 2u);
}

TEST(GameApplicationSwitch, FailedSwitchKeepsTheCanvasPlacement)
{
    TestGameApplication application;
    ASSERT_TRUE(application.Monitors().Enumerate());
    const app::MonitorInfo* display = application.Monitors().GetLayoutDisplay();
    ASSERT_NE(display, nullptr);
    app::ScreenLayout windowedLayout;
    ASSERT_EQ(application.ComputeScreenLayout(true, windowedLayout), LWResultEnum::Ok);
    const math::RectF canvasBefore = application.GetCanvasRect();
    const math::Point2 scaleBefore = application.InputScale();
    int changes = 0;
    application.OnScreenModeChanged().AddReceiver([&](bool) { ++changes; });

    application.mFakeRender->mSwitchResult = LWResultEnum::Error;
    LogCapture::Clear();
    EXPECT_EQ(application.SwitchScreenMode(), LWResultEnum::Error);
    EXPECT_EQ(application.GetCanvasRect().x, canvasBefore.x);
    EXPECT_EQ(application.GetCanvasRect().width, canvasBefore.width);
    EXPECT_EQ(application.InputScale(), scaleBefore);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(LogCapture::Contains(L"The screen mode switch failed"));

    application.mFakeRender->mSwitchResult = LWResultEnum::Ok;
    LogCapture::Clear();
    EXPECT_EQ(application.SwitchScreenMode(), LWResultEnum::Ok);
    const std::vector<std::wstring> toFullScreen = {L"mRender->PrepareSwitchScreenMode()\n",
                                                    L"SwitchWindowMode(false)\n", L"mRender->SwitchScreenMode()\n"};
    EXPECT_EQ(LogCapture::Records(), toFullScreen);
    EXPECT_EQ(changes, 1);
    app::ScreenLayout fullLayout;
    app::CanvasPlacement fullPlacement;
    ASSERT_EQ(application.LayOutScreen(false, fullLayout, fullPlacement), LWResultEnum::Ok);
    EXPECT_EQ(application.InputScale(), fullPlacement.mInputScale);

    // Back to a window: on a display too small for it nothing happens.
    LogCapture::Clear();
    EXPECT_EQ(application.SwitchScreenMode(), LWResultEnum::Ok);
    if (windowedLayout.mDidNotFit)
    {
        EXPECT_TRUE(LogCapture::Records().empty());
        EXPECT_EQ(changes, 1);
    }
    else
    {
        const std::vector<std::wstring> toWindow = {L"mRender->PrepareSwitchScreenMode()\n",
                                                    L"mWindow->SetWindowedSize()\n", L"mRender->SwitchScreenMode()\n",
                                                    L"SwitchWindowMode(true)\n"};
        EXPECT_EQ(LogCapture::Records(), toWindow);
        EXPECT_EQ(changes, 2);
    }
}

// Full screen on a display taller than the canvas draws through an offscreen
// target; a failed switch back to a window keeps that placement, and so must
// keep a target to draw through.
TEST(GameApplicationSwitch, FailedSwitchKeepsTheOffscreenTargetOfTheKeptPlacement)
{
    TestGameApplication application;
    app::MonitorInfo display;
    display.width = display.workWidth = 1920;
    display.height = display.workHeight = 1080;
    display.primary = true;
    application.Monitors().Assign({display});
    app::ScreenLayout windowed;
    ASSERT_EQ(application.ComputeScreenLayout(true, windowed), LWResultEnum::Ok);
    ASSERT_EQ(application.SwitchScreenMode(), LWResultEnum::Ok);
    ASSERT_NE(application.OffscreenTarget(), nullptr);

    application.mFakeRender->mSwitchResult = LWResultEnum::Error;
    EXPECT_EQ(application.SwitchScreenMode(), LWResultEnum::Error);
    EXPECT_NE(application.OffscreenTarget(), nullptr);
}
}
