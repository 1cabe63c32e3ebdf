#pragma once

// The enemies' shader: textured drawing with a per-draw float4 "color2"
// that tints the sprite (rgb the colour, a its strength). Loaded from the
// shader folder "pz/Shaders/MobShader/DX/".

#include "Core/Math/Point.h"
#include "Core/Render/Shader.h"

namespace zv
{
class TMobShader : public render::ShaderTextured
{
public:
    static constexpr const wchar_t* kFolder = L"pz/Shaders/MobShader/DX/";

    // Gives the shader back to its own registry, not the textured shaders'.
    LWResultEnum Release() override;
    LWResultEnum InitVariables() override;
    LWResultEnum DoUnLoad() override;

    // Null until the shader is loaded.
    render::ShaderScalarVariable<math::Point4, 1>* getColor2() const { return mColor2; }

private:
    render::ShaderScalarVariable<math::Point4, 1>* mColor2 = nullptr; // owned by the device pair
};
}
