// Shots: a ball, an arrow, a shell, a bolt or an orb, spinning or flickering
// over the frames; and the cut gem that lies on the ground to be picked up,
// its glint running across it.

#include "SpriteParts.h"
#include "SpritePen.h"

#include <algorithm>
#include <cmath>

namespace layoutgen
{
using namespace pen;

void DrawShot(cairo_t* cr, const SpriteSet& set, const SpriteState& state, int frame)
{
    const double p = frame / double(state.frames);
    cairo_save(cr);
    cairo_translate(cr, set.width * 0.5, set.height * 0.5);
    const double u = std::min(set.width, set.height) / 24.0 * set.scale;
    cairo_scale(cr, u, u);
    if (state.motion == Motion::Spin && set.body != "arrow" && set.body != "bolt")
        cairo_rotate(cr, 2 * kPi * p);
    if (set.body == "ball" || set.body == "shell")
    {
        Ellipse(cr, 0, 0, set.body == "shell" ? 8 : 6, 6);
        Shade(cr, set.colour, 1.5);
        Ellipse(cr, -2, -2, 2, 1.5);
        Source(cr, set.accent, 0.8);
        cairo_fill(cr);
    }
    else if (set.body == "arrow")
    {
        Line(cr, -9, 0, 7, 0, 2, set.colour);
        cairo_move_to(cr, 11, 0);
        cairo_line_to(cr, 5, -3.5);
        cairo_line_to(cr, 5, 3.5);
        cairo_close_path(cr);
        Shade(cr, set.accent, 1);
        Line(cr, -9, 0, -12, -3, 1.5, set.accent);
        Line(cr, -9, 0, -12, 3, 1.5, set.accent);
    }
    else if (set.body == "bolt")
    {
        const double jitter = std::sin(2 * kPi * p * 3) * 2;
        cairo_move_to(cr, -10, 0);
        cairo_line_to(cr, -4, -3 + jitter);
        cairo_line_to(cr, 1, 3 - jitter);
        cairo_line_to(cr, 10, 0);
        Source(cr, set.colour);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        Glow(cr, 0, 0, 10, set.colour, 0.5);
    }
    else if (set.body == "gem")
    {
        Glow(cr, 0, 1, 11, set.colour, 0.35 + 0.15 * std::sin(2 * kPi * p));
        // The crown (a flat top with two bevels) over the pointed pavilion.
        cairo_move_to(cr, -9, -3);
        cairo_line_to(cr, -5, -8);
        cairo_line_to(cr, 5, -8);
        cairo_line_to(cr, 9, -3);
        cairo_line_to(cr, 0, 9);
        cairo_close_path(cr);
        Shade(cr, set.colour, 1.2);
        Line(cr, -9, -3, 9, -3, 0.8, kInk);
        Line(cr, -2.5, -8, -4, -3, 0.6, kInk);
        Line(cr, 2.5, -8, 4, -3, 0.6, kInk);
        Line(cr, -4, -3, 0, 9, 0.6, kInk);
        Line(cr, 4, -3, 0, 9, 0.6, kInk);
        const double glint = -6 + 12 * p;
        Glow(cr, glint, -5.5 + std::fabs(glint) * 0.2, 2.5, Colour{1, 1, 1, 1}, 0.9);
    }
    else
        Glow(cr, 0, 0, 10 + std::sin(2 * kPi * p), set.colour, 1);
    cairo_restore(cr);
}
}
