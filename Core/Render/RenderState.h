#pragma once

#include "Core/Math/Rect.h"

#include <cstdint>

namespace render
{
class Texture;
class ShaderImpl;
class Buffer;

enum BlendMode : uint32_t
{
    BlendOpaque = 0,
    BlendAlpha = 1,
    BlendAdditive = 2,
};

// One block of drawing state. The renderer keeps two (what the recorded
// commands establish and what the next draw needs); every drawing context
// keeps one and hands it to Render::SetState before each draw.
struct RenderState
{
    Texture* mTarget = nullptr; // null = back buffer
    float mViewScaleX = 1.0f;
    float mViewScaleY = 1.0f;
    float mViewOffsetX = 0.0f;
    float mViewOffsetY = 0.0f;
    ShaderImpl* mShader = nullptr;
    Buffer* mVertexBuffer = nullptr;
    Buffer* mIndexBuffer = nullptr;
    uint32_t mBlendMode = BlendOpaque;
    bool mClipEnabled = false;
    math::RectF mClipRect{};
    bool mDepthEnabled = false;
    bool mDepthWrite = true;
    // The draw's texels land one to one on whole pixels: point sampling gives
    // the very pixels filtering would, for less work.
    bool mPointSampling = false;
};

inline bool SameRect(const math::RectF& a, const math::RectF& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}
