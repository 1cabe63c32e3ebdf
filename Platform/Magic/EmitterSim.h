#pragma once

// One playing emitter: its timeline, its random stream and its live particles,
// one list per particle type. Copying an emitter copies all of it, so a copy
// plays on exactly as the original would.

#include "Platform/Magic/PtcFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace magic
{
struct Particle
{
    float x, y;
    float vx, vy;
    float age, life; // seconds
    float angle;     // degrees
    float spin;      // degrees per second
};

// Loop modes: once (the emitter ends after its interval), loop (the interval
// starts again), forever (the interval's end is never reached).
enum LoopMode : int
{
    LoopOnce = 0,
    LoopRestart = 1,
    LoopForever = 2,
};

// Live particles of one type beyond this are not emitted.
inline constexpr size_t kMaxLiveParticlesPerType = 8192;
// The most time one Update advances; a longer pause is not caught up.
inline constexpr double kMaxUpdateMs = 1000.0;

class EmitterSim
{
public:
    explicit EmitterSim(std::shared_ptr<const EmitterDef> def);

    // Clears the particles, starts the timeline over and runs the warm-up up
    // to the start of the working interval, in steps of the update step times
    // speedFactor.
    void StartInterval(float speedFactor);
    // Ends at once: no particles, not running.
    void Stop();
    // Advances by ms; false once the emitter has ended (or was not running).
    bool Update(double ms);

    bool InInterval() const { return mRunning && mTime >= mDef->warmup * 1000.0; }
    void SetInterrupt(bool on) { mInterrupted = on; }
    bool IsInterrupted() const { return mInterrupted; }
    void SetLoopMode(int mode) { mLoopMode = mode; }
    void SetInterpolation(bool on) { mInterpolation = on; }
    bool GetInterpolation() const { return mInterpolation; }
    double GetUpdateStep() const { return mDef->updateStep; }

    // Mode 1 carries the live particles along; mode 0 moves only the point
    // new particles come from.
    void SetPositionMode(int mode) { mMoveParticles = mode != 0; }
    void SetPosition(float x, float y);
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    // Degrees added to every type's emission direction.
    void SetDirection(float degrees) { mDirection = degrees; }

    const EmitterDef& Def() const { return *mDef; }
    const std::vector<Particle>& Live(size_t type) const { return mLive[type]; }

private:
    size_t ParticleCount() const;
    void Step(double ms);
    void Emit(size_t type, uint32_t count);
    void Burst();
    float Random01();
    float RandomIn(float low, float high) { return low + (high - low) * Random01(); }

    std::shared_ptr<const EmitterDef> mDef;
    std::vector<std::vector<Particle>> mLive;
    std::vector<double> mEmitDebt; // fraction of a particle owed per type
    uint32_t mRandom = 1;
    double mTime = 0.0;    // milliseconds since the timeline started
    double mPending = 0.0; // time not yet simulated with interpolation off
    bool mRunning = false;
    bool mInterrupted = false;
    bool mInterpolation = true;
    bool mMoveParticles = false;
    int mLoopMode = LoopOnce;
    float mX = 0.0f, mY = 0.0f;
    float mDirection = 0.0f;
};
}
