#pragma once

// One named particle effect of the game, advanced with its own time scale
// (so that an effect can be stretched to the duration of what it shows).

#include <memory>
#include <string>

namespace render
{
class ParticleEmitter;
}

namespace zv
{
class PZEmitter
{
public:
    // A copy of the effect of that name; without such an effect the object
    // has no emitter and does nothing.
    explicit PZEmitter(const std::string& name);
    // A playing effect is told to finish before it goes.
    ~PZEmitter();
    PZEmitter(const PZEmitter&) = delete;
    PZEmitter& operator=(const PZEmitter&) = delete;

    // Advances the effect by timeScale * dt.
    void update(float dt);

    float mTimeScale = 1.0f;
    float mAccumulated = 0.0f; // scaled seconds advanced so far
    std::unique_ptr<render::ParticleEmitter> mEmitter;
};
}
