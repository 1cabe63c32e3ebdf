/*
 * Records one drawing pass into an off-screen target, replays it and copies the target's surface
 * out as pixels.
 */
#include "Tests/Support/CanvasTarget.h"

#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Tests/Support/D3D9TestDevice.h"

#include <gtest/gtest.h>

namespace test
{
CanvasTarget::CanvasTarget(render::Render& render) : mRender(render)
{
    mCreated = render.CreateRenderTarget(kWidth, kHeight, mTarget, true);
}

CanvasTarget::~CanvasTarget() = default;

std::vector<uint32_t> CanvasTarget::Draw(const std::function<void(render::Graphics&)>& draw)
{
    EXPECT_TRUE(mRender.BeginFrame());
    EXPECT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
    {
        // The inner scope destroys the Graphics before the scene is closed and the commands run.
        render::Graphics graphics(mTarget.get());
        EXPECT_EQ(graphics.Clear(render::ClearTarget, render::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0),
                  LWResultEnum::Ok);
        draw(graphics);
    }
    EXPECT_EQ(mRender.EndScene(), LWResultEnum::Ok);
    EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
    // The cast is unchecked, so the renderer must be one whose target textures are TextureDX9.
    return ReadSurface(static_cast<render::TextureDX9*>(mTarget->GetTexture())->GetSurface());
}
}
