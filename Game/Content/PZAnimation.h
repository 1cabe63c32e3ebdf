#pragma once

// The playing state of one state of a sprite set: elapsed time, frames per
// second and the anchor point; it picks the frame for the elapsed time and
// places it.

#include "Core/Math/Point.h"

#include <string>

namespace render
{
class Graphics;
}

namespace zv
{
class PZFrameEntry;
class PZSpriteSet;

class PZAnimation
{
public:
    static constexpr float kDefaultFps = 30.0f;

    // The set at path (created on first use) and one of its states ("" is
    // the set's own folder). The anchor is the position of the first
    // "s_point" frame, else (50, 30).
    PZAnimation(const std::wstring& path, const std::string& state);

    // Advances the time; it starts over after the last frame of the set's
    // own ("") state, whatever state this animation plays.
    void update(float dt);
    // The current frame with its transform set so that the anchor lands on
    // (x, y), turned by angle degrees; null when the state has no frames.
    // The entry is shared by every animation of the set: the placement holds
    // until the next call.
    PZFrameEntry* placeCurrentFrame(float x, float y, float angle);
    // The placed frame's image, centred on its transform.
    void draw(render::Graphics& graphics, float x, float y, float angle);
    // Frames of the set's own ("") state.
    int getFrameCount() const;

    PZSpriteSet* mSpriteSet; // owned by the registry
    std::string mStateName;
    float mElapsed = 0.0f;
    math::Point2 mAnchor{50.0f, 30.0f};
    std::wstring mResourcePath;
    float mFps = kDefaultFps;
};
}
