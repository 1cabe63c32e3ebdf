#pragma once

// A 1024 x 768 render target on a real device: one drawing pass into it,
// replayed, and its pixels read back (0xAARRGGBB, rows from the top), for
// tests that check and save whole pictures of the game.

#include "Core/Base/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace render
{
class Graphics;
class Render;
class RenderTarget;
}

namespace test
{
class CanvasTarget
{
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    explicit CanvasTarget(render::Render& render);
    ~CanvasTarget();

    // Clears the target to black, lets draw fill it and returns the pixels.
    std::vector<uint32_t> Draw(const std::function<void(render::Graphics&)>& draw);

    LWResultEnum mCreated = LWResultEnum::Error;

private:
    render::Render& mRender;
    std::unique_ptr<render::RenderTarget> mTarget;
};
}
