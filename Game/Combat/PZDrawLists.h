#pragma once

// The per-frame draw lists that towers and enemies hand their frames to:
// frames standing on the ground and flying frames, each with their shadows.
// The battlefield sorts and draws them and empties them every frame.

#include "Game/Content/PZFrameEntry.h"

#include <memory>
#include <vector>

namespace render
{
class Graphics;
}

namespace zv
{
using FrameList = std::vector<std::unique_ptr<PZFrameEntry>>;

struct PZDrawLists
{
    FrameList groundSprites;
    FrameList groundShadows;
    FrameList flyingSprites;
    FrameList flyingShadows;

    void clear();
};

// Ascending depth; equal depths keep their order (a stable merge sort).
void sortByDepth(FrameList& list);
// Draws an image entry at once: its colour and shader, additive when it
// says so, centred on its transform and mirrored as it says; blend mode 1
// after it.
void drawFrameEntry(render::Graphics& graphics, const PZFrameEntry& entry);
// A copy of the frame for one draw: the copy never deletes the image.
std::unique_ptr<PZFrameEntry> copyForDraw(const PZFrameEntry& frame);
}
