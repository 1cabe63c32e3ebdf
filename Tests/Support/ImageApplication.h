#pragma once

// The engine's application over a device without a window, for code that
// asks the application to load images and create image layers.

#include "Core/App/RenderInitParam.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Framework/GameApplication.h"
#include "Tests/Support/TestRender.h"

namespace test
{
class ImageApplication : public framework::GameApplication
{
public:
    // A back buffer of that size.
    explicit ImageApplication(uint32_t width = 16, uint32_t height = 16)
    {
        auto* render = new render::RenderDX9;
        mRender.reset(render);
        mStarted = ::test::StartRender(*render, width, height);
    }
    LWResultEnum InitGame() override { return LWResultEnum::Ok; }
    LWResultEnum UpdateGame(float) override { return LWResultEnum::Ok; }

    LWResultEnum mStarted;
};
}
