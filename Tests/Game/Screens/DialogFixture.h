#pragma once

// The game with its root board over a copy of the build's dialog data
// (layouts, fonts, strings, particles): for the themed dialogs, shown on the
// game's frame manager and driven by pointer events in canvas pixels.

#include "Core/Layer/Layer.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Widget/FrameManager.h"
#include "Tests/Game/App/GameFixture.h"
#include "Tests/Support/D3D9TestDevice.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zv::test
{
class DialogTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        const std::filesystem::path built = LW_BINARY_DIR "/data";
        for (const char* part : {"pz/options", "pz/data/mm", "pz/data/fonts", "pz/fx", "pz/strings_en.csv"})
        {
            std::filesystem::create_directories(std::filesystem::path(mFolder / part).parent_path());
            std::filesystem::copy(built / part, std::filesystem::path(mFolder / part), std::filesystem::copy_options::recursive);
        }
        mDevice = true;
        Start();
        ASSERT_EQ(manager().Update(0.0f), LWResultEnum::Ok);
    }

    widget::FrameManager& manager() { return *mGame->GetFrameManager(); }
    // One frame of the frame manager.
    void step(float dt) { ASSERT_EQ(manager().Update(dt), LWResultEnum::Ok); }
    // The origin of a layer on the canvas (unscaled layers: a control's
    // origin is the centre of its pictures).
    static math::Point2 originOf(const layer::Layer* layer)
    {
        math::Point2 at{0.0f, 0.0f};
        for (; layer; layer = layer->GetParent())
            at = {at.x + layer->GetPosition().x, at.y + layer->GetPosition().y};
        return at;
    }
    // A frame's layers drawn over black at the canvas size, as 0xAARRGGBB
    // rows from the top.
    std::vector<uint32_t> drawn(widget::Frame& frame)
    {
        std::unique_ptr<render::RenderTarget> target;
        EXPECT_EQ(mGame->GetRender()->CreateRenderTarget(1024, 768, target, true), LWResultEnum::Ok);
        if (!target)
            return {};
        {
            render::Graphics graphics(target.get());
            EXPECT_EQ(graphics.Clear(render::ClearTarget, render::Color(0, 0, 0, 1), 1.0f, 0), LWResultEnum::Ok);
            EXPECT_EQ(frame.GetLayer()->Draw(graphics), LWResultEnum::Ok);
        }
        auto pixels = ::test::ReadSurface(static_cast<render::TextureDX9*>(target->GetTexture())->GetSurface());
        return pixels;
    }
    void click(const math::Point2& at)
    {
        mGame->OnMouseMove(at);
        mGame->OnMouseDown(at, 1);
        mGame->OnMouseUp(at, 1);
    }
};
}
