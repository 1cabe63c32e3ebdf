#pragma once

// The three kinds of sprite drawing behind DrawSpriteFrame and the points
// the game reads: creatures (walkers and flyers), towers and shots.

#include "Sprites.h"

#include <cairo.h>

namespace layoutgen
{
// The drawing unit of a set: its cell side over 64, times its scale times extra.
double SpriteUnit(const SpriteSet& set, double extra = 1);

// p runs 0..1 through the state.
void DrawCreature(cairo_t* cr, const SpriteSet& set, Motion motion, double p);
void DrawTower(cairo_t* cr, const SpriteSet& set, const SpriteState& state, int frame);
void DrawShot(cairo_t* cr, const SpriteSet& set, const SpriteState& state, int frame);
}
