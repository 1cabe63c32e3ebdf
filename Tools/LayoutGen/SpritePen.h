#pragma once

// The pen of the sprite drawings: Cairo paths filled with a top-lit shade of
// a colour and outlined in ink, limbs, eyes and glows. Shared by the
// creature, tower and shot drawings.

#include "Palette.h"

#include <cairo.h>

namespace layoutgen::pen
{
constexpr double kPi = 3.14159265358979323846;
inline const Colour kInk{0.08, 0.07, 0.06, 1};

void Source(cairo_t* cr, const Colour& c, double alpha = 1);
// Fills the current path with a top-lit gradient of c and outlines it in ink.
void Shade(cairo_t* cr, const Colour& c, double outline);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void Line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Colour& c);
// A leg from the hip: thigh and shin, the foot swinging by swing (-1..1).
void Leg(cairo_t* cr, double hx, double hy, double length, double swing, double width, const Colour& c);
void Eye(cairo_t* cr, double x, double y, double r, const Colour& c);
void Polygon(cairo_t* cr, double cx, double cy, double rx, double ry, int sides, double turn);
// A soft round light, white at its heart.
void Glow(cairo_t* cr, double cx, double cy, double r, const Colour& c, double alpha);
}
