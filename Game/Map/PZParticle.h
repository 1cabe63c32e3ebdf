#pragma once

// A named particle effect of the battlefield kept in its particle-effect
// list, and the beam form: a line of emitters every 30 px from a beam tower
// to the enemy it holds, growing out in 0.1 s and following the enemy.

#include "Core/Math/Point.h"
#include "Game/Combat/CombatHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render
{
class Graphics;
class ParticleEmitter;
}

namespace zv
{
class PZFollowable;

class PZParticle
{
public:
    // With a name: one emitter of that effect, looping and playing (none
    // when the particle file lacks it).
    explicit PZParticle(const std::string& name);
    virtual ~PZParticle();
    PZParticle(const PZParticle&) = delete;
    PZParticle& operator=(const PZParticle&) = delete;

    virtual void draw(render::Graphics& graphics);
    virtual void update(float dt);
    // The unit leaves play: nothing follows it any more.
    virtual void forgetUnit(const PZFollowable* unit) {}
    // True while it has emitters and every one of them plays.
    bool isPlaying() const;
    // Every emitter stops emitting and ends with its last particles.
    void interrupt();
    size_t emitterCount() const { return mEmitters.size(); }
    math::Point2 emitterPosition(size_t index) const;

protected:
    // A looping, playing emitter of the effect; null when there is none.
    static std::unique_ptr<render::ParticleEmitter> createLooping(const std::string& name);

    std::vector<std::unique_ptr<render::ParticleEmitter>> mEmitters;
    float mRotation = 0.0f; // degrees, the emitters' direction
};

class PZBeamParticle : public PZParticle, public CombatBeam
{
public:
    static constexpr float kStep = 30.0f;

    // random01 staggers the emitters so that they do not pulse together.
    PZBeamParticle(math::Point2 source, const PZFollowable& target, const std::string& name,
                   const std::function<float()>& random01);

    // Grows by 10 per second up to its full length; one emitter goes per
    // update while the target is nearer than the beam is long, new ones come
    // until it reaches the target; every emitter follows the line.
    void update(float dt) override;
    void forgetUnit(const PZFollowable* unit) override;
    bool isPlaying() const override { return PZParticle::isPlaying(); }
    void interrupt() override { PZParticle::interrupt(); }

    float grow = 0.0f;

private:
    math::Point2 targetPoint() const;
    // Places every emitter on the line with the current grow factor.
    void placeEmitters();

    std::string mName;
    math::Point2 mSource;
    const PZFollowable* mTarget; // not owned; forgotten when it leaves play
    math::Point2 mLastTarget;
};
}
