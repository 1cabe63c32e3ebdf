/*
 * Keeps a set of looping emitters that are drawn, updated and interrupted together. The plain
 * effect has at most one emitter, made in its constructor; the beam adds and drops emitters as the
 * distance to its target changes. Each beam update first fits the number of emitters, then places
 * them on the line, then advances their particles. The owner must report a unit that leaves play
 * through forgetUnit, since the beam reads the target's position through a raw pointer until then.
 */
#include "Game/Map/PZParticle.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Content/PZSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv
{
std::unique_ptr<render::ParticleEmitter> PZParticle::createLooping(const std::string& name)
{
    std::unique_ptr<render::ParticleEmitter> emitter = render::ParticleSystem::Instance()->CreateEmitter(name);
    if (!emitter)
        return nullptr;
    emitter->SetLoopMode(1);
    emitter->SetState(render::ParticlePlaying);
    return emitter;
}

PZParticle::PZParticle(const std::string& name)
{
    // The beam passes an empty name to get a base without emitters and then fills the list itself.
    if (name.empty())
        return;
    if (std::unique_ptr<render::ParticleEmitter> emitter = createLooping(name))
        mEmitters.push_back(std::move(emitter));
}

// Defined here, where ParticleEmitter is a complete type; the header only declares it, and the
// unique_ptrs need the full type to delete.
PZParticle::~PZParticle() = default;

void PZParticle::draw(render::Graphics& graphics)
{
    for (const auto& emitter : mEmitters)
        graphics.DrawParticles(emitter.get());
    graphics.SetBlendMode(1);
}

void PZParticle::update(float dt)
{
    for (const auto& emitter : mEmitters)
        emitter->Update(dt);
}

bool PZParticle::isPlaying() const
{
    // The empty check is needed because all_of is true for an empty list, which would make an
    // effect without emitters count as playing.
    return !mEmitters.empty() && std::all_of(mEmitters.begin(), mEmitters.end(), [](const auto& emitter) {
        return emitter->GetState() == render::ParticlePlaying;
    });
}

void PZParticle::interrupt()
{
    for (const auto& emitter : mEmitters)
        emitter->SetState(render::ParticleInterrupted);
}

math::Point2 PZParticle::emitterPosition(size_t index) const
{
    return index < mEmitters.size() ? mEmitters[index]->GetPosition() : math::Point2{};
}

PZBeamParticle::PZBeamParticle(math::Point2 source, const PZFollowable& target, const std::string& name,
                               const std::function<float()>& random01)
    : PZParticle(""), mName(name), mSource(source), mTarget(&target), mLastTarget(target.getFollowPosition())
{
    const math::Point2 to = targetPoint();
    // One emitter per started 30 px: a distance of 100 gives 3.33, rounded up to 4, and a distance
    // of 0 gives none.
    const auto count = static_cast<size_t>(std::ceil(std::hypot(to.x - source.x, to.y - source.y) / kStep));
    for (size_t i = 0; i < count; ++i)
    {
        std::unique_ptr<render::ParticleEmitter> emitter = createLooping(name);
        if (!emitter)
            break;
        emitter->Update(0.0);
        // Runs each emitter ahead by its own random time, up to 3.5 if random01 stays within 0 to
        // 1.
        emitter->Update(3.5 * random01());
        mEmitters.push_back(std::move(emitter));
    }
    placeEmitters();
}

math::Point2 PZBeamParticle::targetPoint() const
{
    return mTarget ? mTarget->getFollowPosition() : mLastTarget;
}

void PZBeamParticle::forgetUnit(const PZFollowable* unit)
{
    if (unit != mTarget)
        return;
    // Must precede the clearing of mTarget: targetPoint still reads the living unit here, and the
    // beam then keeps pointing at that spot.
    mLastTarget = targetPoint();
    mTarget = nullptr;
}

void PZBeamParticle::update(float dt)
{
    grow = std::min(1.0f, grow + 10.0f * dt);
    const math::Point2 to = targetPoint();
    const auto wanted = static_cast<size_t>(std::ceil(std::hypot(to.x - mSource.x, to.y - mSource.y) / kStep));
    if (mEmitters.size() > wanted)
        mEmitters.pop_back();
    while (mEmitters.size() < wanted)
    {
        std::unique_ptr<render::ParticleEmitter> emitter = createLooping(mName);
        // A missing effect would fail again on every pass, so without this break the loop would
        // never end.
        if (!emitter)
            break;
        mEmitters.push_back(std::move(emitter));
    }
    // Placed before the update so that new particles start from this frame's line.
    placeEmitters();
    PZParticle::update(dt);
}

void PZBeamParticle::placeEmitters()
{
    const math::Point2 to = targetPoint();
    const float dx = to.x - mSource.x;
    const float dy = to.y - mSource.y;
    const float distance = std::hypot(dx, dy);
    // The swapped arguments measure the angle from the y axis, which is why sine gives x and
    // cosine gives y below. A target straight along +x has direction 90 degrees and so mRotation
    // 180.
    const float direction = std::atan2(dx, dy);
    mRotation = direction * 180.0f / std::numbers::pi_v<float> + 90.0f;
    for (size_t i = 0; i < mEmitters.size(); ++i)
    {
        // The last one sits one step short of the target, not beyond it.
        const float along = i + 1 == mEmitters.size() && i > 0 ? distance - kStep : kStep * static_cast<float>(i);
        // At distance 100 the four emitters lie at 0, 30, 60 and 70 when fully grown; at grow 0.5
        // these offsets are halved. A lone emitter stays at the source.
        mEmitters[i]->SetPosition({mSource.x + grow * along * std::sin(direction),
                                   mSource.y + grow * along * std::cos(direction)},
                                  0);
        mEmitters[i]->SetDirection(mRotation);
    }
}
}
