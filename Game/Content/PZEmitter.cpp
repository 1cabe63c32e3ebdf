/*
 * Advances a particle effect in scaled time and interrupts it on destruction if it is still
 * playing; the scaled time is counted even when there is no emitter.
 */
#include "Game/Content/PZEmitter.h"

#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"

namespace zv
{
PZEmitter::PZEmitter(const std::string& name) : mEmitter(render::ParticleSystem::Instance()->CreateEmitter(name)) {}

PZEmitter::~PZEmitter()
{
    if (mEmitter && mEmitter->GetState() == render::ParticlePlaying)
        mEmitter->SetState(render::ParticleInterrupted);
}

void PZEmitter::update(float dt)
{
    const float step = mTimeScale * dt;
    mAccumulated += step;
    if (mEmitter)
        mEmitter->Update(step);
}
}
