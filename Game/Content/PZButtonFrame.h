#pragma once

// A frame entry that acts as a button picture: it grows a little while the
// pointer is over its rectangle and shrinks back when it leaves.

#include "Game/Content/PZFrameEntry.h"

namespace zv
{
class PZButtonFrame : public PZFrameEntry
{
public:
    // The image centred on the rectangle, scaled by the hover scale, and the
    // whole placement scaled by scale about the canvas origin.
    void draw(render::Graphics& graphics, float scale) override;
    // Hovered while the point lies strictly inside the rectangle.
    void updateHover(float x, float y) override;
    // Grows by half its size per second up to 1.1 while hovered, shrinks by
    // its size per second down to 1.0 otherwise.
    void update(float dt) override;

    bool mHovered = false;
    float mHoverScale = 1.0f;
};
}
