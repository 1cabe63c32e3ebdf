/*
 * Runs a sprite on two clocks: its own mElapsed decides fading and end of life, while the
 * animation's time picks the frame. Both start once the delay is over. The position comes from the
 * followed unit if there is one, else from mX and mY.
 */
#include "Game/Content/PZSprite.h"

#include "Core/Render/Graphics.h"
#include "Game/Content/PZFrameEntry.h"

namespace zv
{
PZAnimatedSprite::PZAnimatedSprite(const std::wstring& path) : mAnimation(path, "")
{
    mAnimation.mFps = kDefaultFps;
}

void PZAnimatedSprite::draw(render::Graphics& graphics)
{
    if (!isShowing())
        return;
    const float alpha = opacity();
    if (alpha < 1.0f)
        graphics.SetColorRGBA(1.0f, 1.0f, 1.0f, alpha);
    const math::Point2 at = position();
    mAnimation.draw(graphics, at.x, at.y, 0.0f);
    // The colour stays set in the graphics object, so it is put back to opaque white for whatever
    // is drawn next.
    graphics.SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}

float PZAnimatedSprite::opacity() const
{
    // 20 frames at 20 per second last 1 s; at 0.9 s the opacity is 0.1 / 0.2 = 0.5.
    const float duration = static_cast<float>(mAnimation.getFrameCount()) / mAnimation.mFps;
    return duration - mElapsed < kFadeSeconds ? (duration - mElapsed) / kFadeSeconds : 1.0f;
}

void PZAnimatedSprite::stamp(std::vector<PZFrameEntry*>& ground)
{
    const math::Point2 at = position();
    const PZFrameEntry* frame = mAnimation.placeCurrentFrame(at.x, at.y, 0.0f);
    if (!frame)
        return;
    // A copy, because the set's entry is placed again by the next animation.
    ground.push_back(new PZFrameEntry(*frame));
}

void PZAnimatedSprite::update(float dt)
{
    if (mDelay > 0.0f)
    {
        mDelay -= dt;
        if (mDelay > 0.0f)
            return;
        // With a delay of 0.1 and a step of 0.25, mDelay falls to -0.15 and the sprite advances by
        // 0.15 in this same call.
        dt = -mDelay; // the part of the step after the delay
        mDelay = 0.0f;
    }
    mElapsed += dt;
    const float frames = static_cast<float>(mAnimation.getFrameCount());
    // The limit is one frame short of the full length: 20 frames at 20 per second pass it after
    // 0.95 s. A set without frames ends on its first update unless it loops.
    if (mAnimation.mFps * mElapsed > frames - 1.0f)
    {
        if (mLooping)
            mElapsed -= frames / mAnimation.mFps;
        else
            mAlive = false;
    }
    mAnimation.update(dt);
}

void PZAnimatedSprite::forgetUnit(const PZFollowable* unit)
{
    // The unit is asked for its position here, so this must be called before it is destroyed.
    if (unit && mFollowed == unit)
    {
        // Stays where the unit was last seen.
        const math::Point2 last = unit->getFollowPosition();
        mX = last.x;
        mY = last.y;
        mFollowed = nullptr;
    }
}

void PZAnimatedSprite::attachTo(const PZFollowable* unit)
{
    if (unit)
        mFollowed = unit;
}

math::Point2 PZAnimatedSprite::position() const
{
    return mFollowed ? mFollowed->getFollowPosition() : math::Point2{mX, mY};
}
}
