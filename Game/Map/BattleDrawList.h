#pragma once

// The battlefield's main draw list of one frame: stamped ground frames, the
// towers' and enemies' frames sorted by depth, the level picture under them,
// '^' and '$' layers and spot boost icons above the walkers, then the flyers,
// the battle effects and the wave hints, with the route overlay right over
// the picture; drawn in order and emptied every frame.

#include "Game/Combat/PZDrawLists.h"

#include <vector>

namespace render
{
class Graphics;
class ParticleEmitter;
}

namespace zv
{
class BattleDrawList
{
public:
    // What towers and enemies fill.
    PZDrawLists& units() { return mUnits; }
    // A frame stamped on the ground for this frame.
    void stamp(std::unique_ptr<PZFrameEntry> frame) { mEntries.push_back(std::move(frame)); }
    // Sorts the lists by depth, then builds the order from the ground up to
    // the flyers. Hidden scenery frames (a spot under a tower) are left out.
    void assemble(const std::vector<PZFrameEntry*>& scenery);
    void append(std::unique_ptr<PZFrameEntry> frame) { mEntries.push_back(std::move(frame)); }
    // After assemble: right over the picture laid under everything, below
    // the stamps and the units.
    void insertOverGround(std::unique_ptr<PZFrameEntry> frame);
    // An entry that draws the emitter (not owned) at its own position.
    void appendEmitter(render::ParticleEmitter* emitter);
    // Draws every entry in order with blend mode 1 between them.
    void draw(render::Graphics& graphics) const;
    void clear();

    const FrameList& entries() const { return mEntries; }

private:
    static bool drawnAboveWalkers(const PZFrameEntry& frame);

    FrameList mEntries;
    PZDrawLists mUnits;
    size_t mGroundEnd = 0; // entries of the picture under everything
};
}
