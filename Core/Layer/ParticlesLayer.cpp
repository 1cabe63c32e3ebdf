/*
 * Draws a particle emitter, if there is one, with the layer's transform, colour and alpha put into
 * the context for that one draw.
 */
#include "Core/Layer/ParticlesLayer.h"

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"

namespace layer
{
ParticlesLayer::ParticlesLayer(render::ParticleEmitter* emitter, bool owned) : mEmitter(emitter, owned) {}

ParticlesLayer::ParticlesLayer(std::unique_ptr<render::ParticleEmitter> emitter) : mEmitter(std::move(emitter)) {}

// Defined here because the member may delete the emitter, and the header only declares that type.
ParticlesLayer::~ParticlesLayer() = default;

void ParticlesLayer::SetEmitter(render::ParticleEmitter* emitter, bool owned)
{
    mEmitter.Reset(emitter, owned);
}

LWResultEnum ParticlesLayer::DrawSelf(render::Graphics& graphics)
{
    if (!mEmitter.Get())
        return LWResultEnum::Ok;
    // Intense lists switch to additive blending inside the emitter's draw.
    LayerDrawScope scope(graphics, *this, render::BlendAlpha);
    graphics.DrawParticles(mEmitter.Get());
    return LWResultEnum::Ok;
}
}
