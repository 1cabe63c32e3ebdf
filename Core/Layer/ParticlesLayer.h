#pragma once

#include "Core/Base/MaybeOwned.h"
#include "Core/Layer/Layer.h"

#include <memory>

namespace render
{
class ParticleEmitter;
}

namespace layer
{
// One particle emitter drawn at the layer's place. Never hit itself.
class ParticlesLayer : public Layer
{
public:
    explicit ParticlesLayer(render::ParticleEmitter* emitter = nullptr, bool owned = false);
    // The layer owns the emitter.
    explicit ParticlesLayer(std::unique_ptr<render::ParticleEmitter> emitter);
    ~ParticlesLayer() override;

    // Deletes a previously owned emitter first.
    void SetEmitter(render::ParticleEmitter* emitter, bool owned);
    render::ParticleEmitter* GetEmitter() const { return mEmitter.Get(); }

    LWResultEnum DrawSelf(render::Graphics& graphics) override;

private:
    base::MaybeOwned<render::ParticleEmitter> mEmitter;
};
}
