/*
 * Checks when CreateOffscreenTarget makes a render target and what that target takes from the
 * screen layout. FullScreenLayout computes the layout for a display size, and an application
 * running on a fake renderer receives it. With mOffscreen set, the target must match the layout's
 * size, projection and view; with it clear, the call still returns Ok and Target() stays null.
 */
#include "Framework/GameApplication.h"

#include "Core/Input/Win32/InputWin32.h"
#include "Core/Render/Image.h"
#include "Framework/GameWindow.h"
#include "Tests/Support/FakeRender.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using render::test::FakeRender;
using render::test::FakeTexture;

// A device texture that keeps the size it was made with.
class SizedTexture : public FakeTexture
{
public:
    using FakeTexture::FakeTexture;
    LWResultEnum CreateRenderTarget(uint32_t width, uint32_t height) override
    {
        mWidth = width;
        mHeight = height;
        return LWResultEnum::Ok;
    }
};

// Hands out textures that accept a render target request and record its size, so no device is
// needed.
class SizedTextureRender : public FakeRender
{
public:
    LWResultEnum CreateTexture(std::unique_ptr<render::Texture>& out) override
    {
        out = std::make_unique<SizedTexture>(this);
        return LWResultEnum::Ok;
    }
};

class OffscreenApplication : public framework::GameApplication
{
public:
    OffscreenApplication()
    {
        // mRender takes ownership; mFake is a second, non-owning pointer to the same object and
        // must not be deleted.
        mFake = new SizedTextureRender;
        mRender.reset(mFake);
        EXPECT_EQ(mFake->Init(), LWResultEnum::Ok);
    }
    LWResultEnum InitGame() override { return LWResultEnum::Ok; }
    LWResultEnum UpdateGame(float) override { return LWResultEnum::Ok; }

    render::RenderTarget* Target() const { return mOffscreenTarget.get(); }
    SizedTextureRender* mFake;
};

// The work area equals the whole display, so nothing is reserved at its edges. A local renderer
// supplies the projection, which keeps the layout independent of the application under test.
app::ScreenLayout FullScreenLayout(int width, int height)
{
    app::MonitorInfo display;
    display.width = display.workWidth = width;
    display.height = display.workHeight = height;
    display.primary = true;
    FakeRender ortho;
    app::ScreenLayout layout;
    app::CanvasPlacement placement;
    EXPECT_EQ(app::LayOutScreen({1024, 768, 1366, true}, display, false, {1366, 768},
                                [&](float w, float h, bool rt, math::Matrix4& out) {
                                    return ortho.MakeOrthoProjection(w, h, rt, out);
                                },
                                layout, placement),
              LWResultEnum::Ok);
    return layout;
}

// A 1920 x 1080 screen shows the canvas taller than 768 pixels: the frame is
// drawn into a target of the canvas's height, with the layout's view.
TEST(OffscreenTarget, LargeFullScreenGetsACanvasHighTarget)
{
    OffscreenApplication application;
    const app::ScreenLayout layout = FullScreenLayout(1920, 1080);
    ASSERT_TRUE(layout.mOffscreen);
    ASSERT_EQ(application.CreateOffscreenTarget(layout), LWResultEnum::Ok);
    render::RenderTarget* target = application.Target();
    ASSERT_NE(target, nullptr);
    // The width follows the screen's shape at canvas height: 768 * 1920 / 1080 = 1365.33, with the
    // fraction dropped.
    EXPECT_EQ(target->GetWidth(), 1365);
    EXPECT_EQ(target->GetHeight(), 768);
    // Compares bytes, so even a rounding difference from the layout's matrix fails.
    EXPECT_EQ(std::memcmp(&target->GetProjection(), &layout.mOffscreenProjection, sizeof(math::Matrix4)), 0);
    EXPECT_FLOAT_EQ(target->GetViewOffsetX(), layout.mOffscreenViewOffset.x);
    EXPECT_FLOAT_EQ(target->GetViewScaleX(), layout.mOffscreenViewScale.x);
}

// A screen exactly 768 pixels high is the boundary case: it needs no target.
TEST(OffscreenTarget, ScreensThatFitTheCanvasDrawDirectly)
{
    OffscreenApplication application;
    const app::ScreenLayout layout = FullScreenLayout(1024, 768);
    ASSERT_FALSE(layout.mOffscreen);
    ASSERT_EQ(application.CreateOffscreenTarget(layout), LWResultEnum::Ok);
    EXPECT_EQ(application.Target(), nullptr);
}
}
