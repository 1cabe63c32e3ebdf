#include "Core/Layer/ParticlesLayer.h"

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"

namespace layer
{
ParticlesLayer::ParticlesLayer(render::ParticleEmitter* emitter, bool owned)
    : mEmitter(emitter), mOwnsEmitter(owned)
{
}

ParticlesLayer::~ParticlesLayer()
{
    if (mOwnsEmitter)
        delete mEmitter;
}

void ParticlesLayer::SetEmitter(render::ParticleEmitter* emitter, bool owned)
{
    if (mOwnsEmitter && mEmitter != emitter)
        delete mEmitter;
    mEmitter = emitter;
    mOwnsEmitter = owned;
}

LWResultEnum ParticlesLayer::DrawSelf(render::Graphics& graphics)
{
    if (!mEmitter)
        return LWResultEnum::Ok;
    // Intense lists switch to additive blending inside the emitter's draw.
    LayerDrawScope scope(graphics, *this, render::BlendAlpha);
    graphics.DrawParticles(mEmitter);
    return LWResultEnum::Ok;
}
}
