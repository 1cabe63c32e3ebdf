#pragma once

// An ambient effect of the level picture: where an "fx" image stands, the
// episode's effect ("tr1" in the first episode, "bird" in the second) starts
// a few seconds into the level and again every 20 to 30 seconds.

#include "Game/Content/PZFrameEntry.h"

#include <memory>
#include <string>
#include <vector>

namespace zv
{
class PZEmitter;

class AmbientEffect
{
public:
    // name empty: the effect never shows. random01 picks the first delay
    // (3 to 8 seconds).
    AmbientEffect(std::wstring name, float x, float y, float repeatMaximum, float random01);

    // Counts the time; starts the effect when it is due, appending its
    // emitter to effects (whose owner advances and deletes it). random01
    // picks the next restart between 20 s and the repeat maximum.
    void update(float dt, float random01, std::vector<PZEmitter*>& effects);
    // Marks it started and, with a name, appends a new emitter at (x, y),
    // looping only when the effect does not repeat.
    void start(std::vector<PZEmitter*>& effects);

    bool isStarted() const { return mStarted; }

private:
    std::wstring mName;
    float mX;
    float mY;
    bool mStarted = false;
    bool mRepeats;
    float mFirstDelay;
    float mRepeatMaximum;
    float mNextTime = 0.0f;
    float mElapsed = 0.0f;
};

// The effect of the episode's ambient images: "tr1", "bird", or none.
std::wstring ambientEffectName(int episode);
// One effect per picture frame whose name begins with "fx", at its corner.
std::vector<std::unique_ptr<AmbientEffect>> createAmbientEffects(const std::vector<PZFrameEntry*>& picture,
                                                                 int episode, float (*random01)());
}
