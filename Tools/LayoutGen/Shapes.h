#pragma once

// The shapes of the layouts (panel, plate, button, bar, knob, disc, star,
// lock, icon, label, sprite), drawn with Cairo in the game's one look: a
// light top edge, a dark rim and a soft shadow on whatever stands up.

#include "Palette.h"
#include "Source.h"
#include "Sprites.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace layoutgen
{
struct ShapeContext
{
    const Palette& palette;
    const std::vector<SpriteSet>& sprites;
};

bool IsShape(const std::string& keyword);

// Draws one shape line into a layer of width x height; faults in the line
// (unknown attributes among them) are errors.
void DrawShape(cairo_t* cr, const Statement& line, const ShapeContext& context, double width, double height);
}
