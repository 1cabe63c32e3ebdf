#pragma once

#include "Core/Render/Color.h"

#include <cstdint>

namespace math
{
class Transform3D;
}

namespace render
{
class Graphics;
class ShaderTextured;
}

namespace layer
{
class Layer;

// Puts a drawing layer's look into the context for the draws of its scope:
// its world transform, its colour at the cumulative alpha, the multiply or
// tint shader with its tint amount, and the blend mode. The context gets
// back what it had when the scope ends, so draw parameters made inside the
// scope must die before it does.
class LayerDrawScope
{
public:
    LayerDrawScope(render::Graphics& graphics, const Layer& layer, uint32_t blendMode);
    ~LayerDrawScope();
    LayerDrawScope(const LayerDrawScope&) = delete;
    LayerDrawScope& operator=(const LayerDrawScope&) = delete;

private:
    render::Graphics& mGraphics;
    const math::Transform3D* mTransform;
    render::Color mColor;
    uint32_t mShaderMode;
    render::ShaderTextured* mShader;
    float mTint;
    uint32_t mBlendMode;
};
}
