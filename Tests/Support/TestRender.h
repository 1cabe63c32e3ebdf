#pragma once

#include "Core/Render/DX9/RenderDX9.h"

#include <cstdint>

namespace test
{
// Starts a renderer on a hidden window of its own with a back buffer of the
// given size, as the device tests draw on.
inline LWResultEnum StartRender(render::RenderDX9& render, uint32_t width, uint32_t height)
{
    app::RenderInitParam param;
    param.mWidth = width;
    param.mHeight = height;
    return render.InitRender(nullptr, param);
}
}
