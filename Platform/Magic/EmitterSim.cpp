/*
 * Simulates the particles of one emitter over time, from a shared definition that lists its
 * particle types. StartInterval resets the state, fires the burst and runs the warmup; Update then
 * cuts elapsed milliseconds into calls to Step, which ages and moves particles, emits new ones and
 * handles the end of the interval. Live particles and fractional emission debt are kept per type,
 * at the same index as the type in the definition.
 */
#include "Platform/Magic/EmitterSim.h"

#include <algorithm>
#include <cmath>

namespace magic
{
namespace
{
constexpr float kDegrees = 3.14159265358979f / 180.0f;
}

// The sizes are read through mDef because def has been moved from, so mDef has to be declared
// before the members that use it.
EmitterSim::EmitterSim(std::shared_ptr<const EmitterDef> def)
    : mDef(std::move(def)), mLive(mDef->types.size()), mEmitDebt(mDef->types.size(), 0.0),
      mInterpolation(mDef->interpolation)
{
}

size_t EmitterSim::ParticleCount() const
{
    size_t n = 0;
    for (const std::vector<Particle>& list : mLive)
        n += list.size();
    return n;
}

// xorshift32: the same particles for the same seed on every machine.
float EmitterSim::Random01()
{
    mRandom ^= mRandom << 13;
    mRandom ^= mRandom >> 17;
    mRandom ^= mRandom << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return float(mRandom >> 8) * (1.0f / 16777216.0f);
}

void EmitterSim::StartInterval(float speedFactor)
{
    for (size_t i = 0; i < mLive.size(); ++i)
    {
        mLive[i].clear();
        mEmitDebt[i] = 0.0;
    }
    // Xorshift never leaves a state of zero, so a zero seed is replaced.
    mRandom = mDef->seed ? mDef->seed : 0x9E3779B9u;
    mTime = 0.0;
    mPending = 0.0;
    mRunning = true;
    Burst();
    const double warmup = mDef->warmup * 1000.0;
    const double step = mDef->updateStep * (speedFactor > 0.0f ? speedFactor : 1.0f);
    // The last step is cut to land on the warmup's end: 1000 ms in steps of 300 runs 300, 300,
    // 300, 100.
    while (mTime < warmup)
        Step(std::min(step, warmup - mTime));
}

void EmitterSim::Stop()
{
    for (std::vector<Particle>& list : mLive)
        list.clear();
    mRunning = false;
    mTime = 0.0;
    mPending = 0.0;
}

bool EmitterSim::Update(double ms)
{
    if (!mRunning)
        return false;
    // Written as a negation so that NaN is turned away too.
    if (!(ms > 0.0))
        return true;
    ms = std::min(ms, kMaxUpdateMs);
    const double step = mDef->updateStep;
    if (mInterpolation)
    {
        // The exact time, in slices no longer than the emitter's step.
        while (ms > 0.0 && mRunning)
        {
            const double slice = std::min(ms, step);
            Step(slice);
            ms -= slice;
        }
    }
    else
    {
        // Whole steps only; the rest waits for the next call.
        mPending = std::min(mPending + ms, kMaxUpdateMs);
        // With a step of 16, a call of 40 ms runs two steps and leaves 8 pending; the
        // interpolating branch would run 16, 16 and 8.
        while (mPending >= step && mRunning)
        {
            Step(step);
            mPending -= step;
        }
    }
    return mRunning;
}

void EmitterSim::SetPosition(float x, float y)
{
    if (mMoveParticles)
    {
        // The shift needs the old position, so mX and mY are overwritten only afterwards.
        const float dx = x - mX, dy = y - mY;
        for (std::vector<Particle>& list : mLive)
            for (Particle& p : list)
            {
                p.x += dx;
                p.y += dy;
            }
    }
    mX = x;
    mY = y;
}

void EmitterSim::Burst()
{
    for (size_t i = 0; i < mDef->types.size(); ++i)
        Emit(i, mDef->types[i].burst);
}

void EmitterSim::Emit(size_t type, uint32_t count)
{
    const ParticleType& t = mDef->types[type];
    std::vector<Particle>& list = mLive[type];
    // Particles beyond the cap are dropped, not postponed, as Step has already taken them off the
    // debt.
    for (uint32_t n = 0; n < count && list.size() < kMaxLiveParticlesPerType; ++n)
    {
        Particle p;
        const float spawnAngle = RandomIn(0.0f, 360.0f) * kDegrees;
        // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
        // radius, which encloses a quarter of the area.
        const float spawnDistance = t.spawnRadius * std::sqrt(Random01());
        p.x = mX + spawnDistance * std::sin(spawnAngle);
        p.y = mY - spawnDistance * std::cos(spawnAngle);
        // Spread is the full width of the cone, so 60 means up to 30 degrees either side. Heading
        // 0 points towards negative y, 90 towards positive x.
        const float heading = (t.direction + mDirection + RandomIn(-0.5f, 0.5f) * t.spread) * kDegrees;
        const float speed = RandomIn(t.speedMin, t.speedMax);
        p.vx = speed * std::sin(heading);
        p.vy = -speed * std::cos(heading);
        p.age = 0.0f;
        p.life = RandomIn(t.lifeMin, t.lifeMax);
        p.angle = RandomIn(0.0f, 360.0f);
        p.spin = RandomIn(t.spinMin, t.spinMax);
        list.push_back(p);
    }
}

void EmitterSim::Step(double ms)
{
    const float dt = float(ms / 1000.0);
    for (size_t i = 0; i < mLive.size(); ++i)
    {
        const ParticleType& t = mDef->types[i];
        std::vector<Particle>& list = mLive[i];
        size_t kept = 0;
        for (Particle& p : list)
        {
            p.age += dt;
            if (p.age >= p.life - 1e-5f) // summed steps fall a little short of the life
                continue;
            p.vx += t.gravityX * dt;
            p.vy += t.gravityY * dt;
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            p.angle += p.spin * dt;
            // Compacts in place: kept never passes the particle being read, so survivors keep
            // their order and nothing unread is overwritten.
            list[kept++] = p;
        }
        list.resize(kept);
    }

    const double end = (mDef->warmup + mDef->duration) * 1000.0;
    const bool emitting = !mInterrupted && (mTime < end || mLoopMode == LoopForever);
    if (emitting)
        for (size_t i = 0; i < mLive.size(); ++i)
        {
            // At 25 per second and 16 ms steps the debt grows by 0.4, so the third step reaches
            // 1.2, emits one and carries 0.2.
            mEmitDebt[i] += mDef->types[i].rate * ms / 1000.0;
            // The tolerance keeps rounding from delaying a particle by a step.
            const double whole = std::floor(mEmitDebt[i] + 1e-6);
            mEmitDebt[i] = std::max(0.0, mEmitDebt[i] - whole);
            Emit(i, uint32_t(whole));
        }

    mTime += ms;
    if (mTime >= end)
    {
        if (mLoopMode == LoopRestart && !mInterrupted)
        {
            // Returns to just after the warmup and keeps the overshoot: with 1 s warmup and 2 s
            // duration, 3010 ms becomes 1010.
            mTime = mDef->warmup * 1000.0 + std::fmod(mTime - end, mDef->duration * 1000.0);
            Burst();
        }
        else if (mLoopMode == LoopForever)
            mTime = end;
    }
    // Ending emission is not enough to stop; the remaining particles live out their time first.
    const bool emissionOver = mInterrupted || (mTime >= end && mLoopMode == LoopOnce);
    if (emissionOver && ParticleCount() == 0)
        mRunning = false;
}
}
