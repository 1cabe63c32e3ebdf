/*
 * Lends a layer's look to the graphics context for the length of a scope. The initialisers read
 * the old state before the body overwrites it, and the destructor writes it back, so nested scopes
 * must end in reverse order.
 */
#include "Core/Layer/LayerDrawScope.h"

#include "Core/Layer/Layer.h"
#include "Core/Render/Graphics.h"

namespace layer
{
LayerDrawScope::LayerDrawScope(render::Graphics& graphics, const Layer& layer, uint32_t blendMode)
    : mGraphics(graphics), mTransform(graphics.GetTransform()), mColor(graphics.GetColor()),
      mShaderMode(graphics.GetShaderMode()), mShader(graphics.GetTexturedShader()), mTint(graphics.GetTint()),
      mBlendMode(graphics.GetBlendMode())
{
    graphics.SetTransform(&layer.GetTransform());
    const render::Color& color = layer.GetColor();
    // The alpha of the layer's own colour is passed over. The cumulative one is used instead,
    // which Draw computes just before it calls DrawSelf.
    graphics.SetColor(render::Color(color.r, color.g, color.b, layer.GetCumulativeAlpha()));
    if (layer.IsTintMode())
    {
        graphics.SetShaderMode(render::ShaderModeTint);
        graphics.SetTint(layer.GetTintAmount());
    }
    else
    {
        graphics.SetShaderMode(render::ShaderModeMultiply);
    }
    graphics.SetBlendMode(blendMode);
}

LayerDrawScope::~LayerDrawScope()
{
    // A custom shader is given back as itself; the built-in ones by mode.
    if (mShaderMode == render::ShaderModeCustom)
        mGraphics.SetShader(mShader);
    else
        mGraphics.SetShaderMode(mShaderMode);
    mGraphics.SetTint(mTint);
    mGraphics.SetColor(mColor);
    mGraphics.SetTransform(mTransform);
    mGraphics.SetBlendMode(mBlendMode);
}
}
