/*
 * Makes the renderer's shader texts available to tests under the `test` namespace, as references
 * to the renderer's own pointers, so the tests compile the text the renderer uses and there is no
 * second copy to keep in step.
 */
#pragma once

// The renderer's six built-in programs, exactly as the renderer holds them.

#include "Core/Render/Shaders/DX9/ShaderImplDX9.h"

namespace test
{
inline const char* const& kVertexShaderGeomText = render::gVertexShaderGeomText;
inline const char* const& kPixelShaderGeomText = render::gPixelShaderGeomText;
inline const char* const& kVertexShaderTexturedMultText = render::gVertexShaderTexturedMultText;
inline const char* const& kPixelShaderTexturedMultText = render::gPixelShaderTexturedMultText;
inline const char* const& kVertexShaderTexturedTintText = render::gVertexShaderTexturedTintText;
inline const char* const& kPixelShaderTexturedTintText = render::gPixelShaderTexturedTintText;
}
