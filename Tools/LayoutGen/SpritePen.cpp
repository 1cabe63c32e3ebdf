/*
 * Small drawing steps on a Cairo context, all in the caller's current units. Some only add a shape
 * to the path and leave the painting to the caller, while others paint and use the path up, so a
 * shape must be painted before the next one starts or both are painted together. Colour, line
 * width, caps and joins stay as the last call left them.
 */
#include "SpritePen.h"

#include <cmath>

namespace layoutgen::pen
{
void Source(cairo_t* cr, const Colour& c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

void Shade(cairo_t* cr, const Colour& c, double outline)
{
    double x1, y1, x2, y2;
    // The extents are in user space, so the gradient fits the shape's own height and turns with it
    // when the context is rotated.
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y2);
    const Colour light = c.Shade(0.3), dark = c.Shade(-0.35);
    cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 0.45, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, c.a);
    cairo_set_source(cr, g);
    // The path is kept because the ink outline still needs it; the stroke at the end clears it.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this releases only the one made here.
    cairo_pattern_destroy(g);
    Source(cr, kInk);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling a unit circle gives the ellipse, so neither radius may be zero: Cairo puts the
    // context into an error state for such a scale.
    cairo_scale(cr, rx, ry);
    // Without this, an open path would be joined to the circle's start by a straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void Line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Colour& c)
{
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    Source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void Leg(cairo_t* cr, double hx, double hy, double length, double swing, double width, const Colour& c)
{
    // The foot moves sideways at constant height. With length 16 and swing 1, the knee is at (5.6,
    // 8) from the hip and the foot at (9.6, 16); with swing 0 the leg is straight.
    const double kx = hx + swing * length * 0.35, ky = hy + length * 0.5;
    const double fx = hx + swing * length * 0.6, fy = hy + length;
    cairo_move_to(cr, hx, hy);
    cairo_line_to(cr, kx, ky);
    cairo_line_to(cr, fx, fy);
    Source(cr, kInk);
    cairo_set_line_width(cr, width + 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    Source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Eye(cairo_t* cr, double x, double y, double r, const Colour& c)
{
    Ellipse(cr, x, y, r, r);
    Source(cr, c);
    cairo_fill(cr);
    // The pupil sits left of the centre, the way the creatures face.
    Ellipse(cr, x - r * 0.3, y, r * 0.45, r * 0.45);
    Source(cr, kInk);
    cairo_fill(cr);
}

void Polygon(cairo_t* cr, double cx, double cy, double rx, double ry, int sides, double turn)
{
    for (int i = 0; i < sides; ++i)
    {
        // The turn is added before the radii apply, so a flat polygon is not tilted: its corners
        // move along the same ellipse.
        const double a = turn + 2 * kPi * i / sides;
        (i == 0 ? cairo_move_to : cairo_line_to)(cr, cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    cairo_close_path(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double r, const Colour& c, double alpha)
{
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.35, c.r, c.g, c.b, alpha * 0.8);
    // Zero strength at the rim lets the light end without a visible edge. The alpha of c is not
    // used.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}
}
