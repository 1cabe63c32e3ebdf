/*
 * Turns the "fx" frames of the level picture into timed particle effects. createAmbientEffects
 * makes one timer object per matching frame, and update counts a single clock, first against the
 * initial delay and then against the restart time. When the clock passes its limit, start builds a
 * new emitter and hands it to the caller's list, so the timer keeps no pointer to what it started.
 */
#include "Game/Map/AmbientEffect.h"

#include "Core/Base/Log.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Content/PZEmitter.h"
#include "Platform/Win32/Utf8.h"

#include <string_view>

namespace zv
{
namespace
{
constexpr float kMinimumRepeat = 20.0f;
}

AmbientEffect::AmbientEffect(std::wstring name, float x, float y, float repeatMaximum, float random01)
    : mName(std::move(name)), mX(x), mY(y), mRepeats(repeatMaximum != 0.0f), mFirstDelay(3.0f + 5.0f * random01),
      mRepeatMaximum(repeatMaximum)
{
}

void AmbientEffect::update(float dt, float random01, std::vector<PZEmitter*>& effects)
{
    if (!mStarted)
    {
        mElapsed += dt;
        if (mElapsed > mFirstDelay)
        {
            start(effects);
            mElapsed = 0.0f;
        }
        return;
    }
    if (!mRepeats)
        return;
    mElapsed += dt;
    if (mElapsed > mNextTime)
    {
        start(effects);
        // With a repeat maximum of 30 and random01 at 0.5 the next wait is 20 + 0.5 * 10 = 25
        // seconds.
        mNextTime = kMinimumRepeat + random01 * (mRepeatMaximum - kMinimumRepeat);
        mElapsed = 0.0f;
    }
}

void AmbientEffect::start(std::vector<PZEmitter*>& effects)
{
    // Set before the name is checked, so an effect that cannot be shown still leaves the
    // first-delay branch of update for good.
    mStarted = true;
    if (mName.empty())
        return;
    auto effect = std::make_unique<PZEmitter>(win32::WideToUtf8(mName));
    if (!effect->mEmitter)
    {
        LW_LOG(L"ambient effect %s is no particle effect: skipped.\n") << mName;
        return;
    }
    effect->mEmitter->SetPosition({mX, mY}, 0);
    effect->mEmitter->SetLoopMode(mRepeats ? 0 : 1);
    effect->mEmitter->SetState(render::ParticlePlaying);
    effects.push_back(effect.release());
}

std::wstring ambientEffectName(int episode)
{
    switch (episode)
    {
    case 0:
        return L"tr1";
    case 1:
        return L"bird";
    default:
        return {};
    }
}

std::vector<std::unique_ptr<AmbientEffect>> createAmbientEffects(const std::vector<PZFrameEntry*>& picture,
                                                                 int episode, float (*random01)())
{
    // Other episodes get 0, which the constructor reads as "does not repeat"; their effect name is
    // empty as well, so their timers start but show nothing.
    const float repeatMaximum = episode == 0 || episode == 1 ? 30.0f : 0.0f;
    std::vector<std::unique_ptr<AmbientEffect>> effects;
    for (const PZFrameEntry* frame : picture)
        if (std::wstring_view(frame->mName).starts_with(L"fx"))
            effects.push_back(std::make_unique<AmbientEffect>(ambientEffectName(episode), frame->mRect.x,
                                                              frame->mRect.y, repeatMaximum, random01()));
    return effects;
}
}
