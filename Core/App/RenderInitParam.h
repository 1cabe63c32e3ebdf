#pragma once

// The renderer's start-up parameters, the tail of the screen layout.

#include "Core/Math/Matrix.h"

#include <cstdint>

namespace app
{
// What the renderer needs at start-up and on a screen-mode switch: the
// back-buffer size, the mode, and how canvas units map to its pixels. It is
// the tail of the screen layout.
struct RenderInitParam
{
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool mWindowed = true;
    // When set the renderer builds its own projection from the size,
    // otherwise it takes mProjection.
    bool mMakeOrtho = true;
    math::Matrix4 mProjection{true};
    float mViewScaleX = 1.0f;
    float mViewScaleY = 1.0f;
    float mViewOffsetX = 0.0f;
    float mViewOffsetY = 0.0f;
};
}
