#pragma once

// The short-lived drawn objects of the battlefield (hit and spell effects,
// aura overlays), kept in PZObjectLists: PZSprite is their base,
// PZAnimatedSprite plays the own state of a sprite set once (or in a loop),
// optionally after a delay or following a unit, fading out over its last
// 0.2 seconds.

#include "Core/Math/Point.h"
#include "Game/Content/PZAnimation.h"

#include <string>
#include <vector>

namespace render
{
class Graphics;
}

namespace zv
{
class PZFrameEntry;

// What a sprite can follow (an enemy): a position that moves every frame.
class PZFollowable
{
public:
    virtual math::Point2 getFollowPosition() const = 0;

protected:
    ~PZFollowable() = default;
};

class PZSprite
{
public:
    virtual ~PZSprite() = default;
    virtual bool isAlive() const { return mAlive; }
    virtual void draw(render::Graphics& graphics) {}
    // Appends what the sprite shows now to a list of frames left on the ground.
    virtual void stamp(std::vector<PZFrameEntry*>& ground) {}
    virtual void update(float dt) {}
    // The unit is leaving play: stop following it.
    virtual void forgetUnit(const PZFollowable* unit) {}

    int mReserved = -1;
    std::wstring mName;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mAlive = true;
    float mElapsed = 0.0f; // seconds shown, counted from the end of the delay
};

class PZAnimatedSprite : public PZSprite
{
public:
    static constexpr float kDefaultFps = 20.0f;
    static constexpr float kFadeSeconds = 0.2f;

    // The own state of the set at path, at 20 frames per second.
    explicit PZAnimatedSprite(const std::wstring& path);

    // Draws nothing while the delay runs; fades out over the last 0.2 s.
    void draw(render::Graphics& graphics) override;
    // Appends a copy of the current frame placed at the sprite's position;
    // the caller owns the copy (the copy does not own the image).
    void stamp(std::vector<PZFrameEntry*>& ground) override;
    // The delay runs first; then the time counts, and a sprite past its
    // last frame starts over when looping and ends otherwise.
    void update(float dt) override;
    void forgetUnit(const PZFollowable* unit) override;
    // Follows the unit from now on; null changes nothing.
    void attachTo(const PZFollowable* unit);
    // Shown once the delay is over.
    bool isShowing() const { return mDelay <= 0.0f; }
    // 1, falling to 0 over the last 0.2 seconds of the set's own state.
    float opacity() const;

    PZAnimation mAnimation;
    bool mLooping = false;
    float mDelay = 0.0f; // seconds before the sprite shows
    const PZFollowable* mFollowed = nullptr;

private:
    math::Point2 position() const;
};
}
