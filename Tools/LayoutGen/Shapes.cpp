// Sections: helpers; raised and sunken shapes; round shapes; icons; labels
// and sprites; the shape table.

#include "Shapes.h"

#include "TextDraw.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

namespace layoutgen
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kShadow = 4; // how far a raised shape's shadow falls
// The near-black shared by the shapes for shadows, outlines and cut marks. It is not read from the
// palette, so a palette change leaves it as it is.
const Colour kInk{0.08, 0.07, 0.06, 1};

// ---- Helpers --------------------------------------------------------------

void Source(cairo_t* cr, const Colour& c, double alpha = 1)
{
    // The extra alpha multiplies the colour's own, so a translucent palette colour stays
    // translucent: 0.5 with alpha 0.4 paints at 0.2.
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

void RoundedBox(cairo_t* cr, const Box& b, double radius)
{
    // The radius is held between 0 and half the shorter side, so callers may pass one that is too
    // large or negative. A 40 x 20 box asked for radius 15 gets 10.
    const double r = std::max(0.0, std::min(radius, std::min(b.width, b.height) / 2));
    // Starting a new sub-path keeps the first arc from being joined by a line to an earlier point.
    // The four arcs then run clockwise from the top right corner, and Cairo draws the straight
    // sides between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.width - r, b.y + r, r, -kPi / 2, 0);
    cairo_arc(cr, b.x + b.width - r, b.y + b.height - r, r, 0, kPi / 2);
    cairo_arc(cr, b.x + r, b.y + b.height - r, r, kPi / 2, kPi);
    cairo_arc(cr, b.x + r, b.y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Negative insets are allowed: (0, 4, 0, -4) moves a box down by 4 and keeps its size. Width and
// height stop at 1, so a tiny box never turns inside out.
Box Inset(const Box& b, double left, double top, double right, double bottom)
{
    return {b.x + left, b.y + top, std::max(1.0, b.width - left - right), std::max(1.0, b.height - top - bottom)};
}

// Fills the current path from top to bottom of box, keeping the path.
void FillGradient(cairo_t* cr, const Box& b, const Colour& top, const Colour& bottom)
{
    // The gradient runs over the height of the box rather than of the path, so a path drawn
    // slightly inside the box gets slightly less than the full range. The context keeps its own
    // reference to the pattern, which is why ours can be dropped at the end.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.y, 0, b.y + b.height);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

// Leaves the path in place, like FillGradient, so one outline can be filled and then stroked.
// Callers clear it with cairo_new_path before building the next outline, or the old one would be
// painted again.
void Stroke(cairo_t* cr, const Colour& c, double width, double alpha = 1)
{
    Source(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
}

// A shadow along the top inside edge of a rounded box, depth pixels deep.
void InnerTopShadow(cairo_t* cr, const Box& box, double radius, double depth, double alpha)
{
    // The clip is undone by the restore; without the pair it would also cut whatever is drawn
    // later. cairo_clip uses up the rounded path, so the fill covers just the strip, trimmed to
    // the rounded corners.
    cairo_save(cr);
    RoundedBox(cr, box, radius);
    cairo_clip(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, depth);
    cairo_pattern_t* s = cairo_pattern_create_linear(0, box.y, 0, box.y + depth);
    cairo_pattern_add_color_stop_rgba(s, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(s, 1, 0, 0, 0, 0);
    cairo_set_source(cr, s);
    cairo_fill(cr);
    cairo_pattern_destroy(s);
    cairo_restore(cr);
}

// What RaisedFace needs to know of a shape's appearance. Button alters the fill for its state
// before drawing, so the gradient follows from the altered colour.
struct Look
{
    Colour fill, edge;
    double radius;
};

// The strings fill and edge are palette names used when the line lacks those attributes. They must
// then be in the palette, or Get fails on the line.
Look ReadLook(const Statement& line, const ShapeContext& context, const std::string& fill, const std::string& edge)
{
    return {context.palette.Get(line, "fill", fill), context.palette.Get(line, "edge", edge), line.Number("radius", 10)};
}

// A raised face: shadow below, gradient face, dark rim, a light inner edge
// along the top. lift 0 is flat on the ground (pressed).
void RaisedFace(cairo_t* cr, const Box& box, const Look& look, double lift, bool sunkFace)
{
    // The face keeps its size and slides within the box: lift 4 insets the top by 1 and the bottom
    // by 5, lift 0 does the reverse. A pressed button therefore drops 4 pixels without changing
    // its layout box.
    const Box face = Inset(box, 1, 1 + (kShadow - lift), 1, 1 + lift);
    if (lift > 0)
    {
        // The shadow is the face moved down by lift, which puts its lower edge 1 pixel above the
        // bottom of the box. It is painted first so that the face covers all but the part sticking
        // out below.
        RoundedBox(cr, Inset(face, 0, lift, 0, -lift), look.radius);
        Source(cr, kInk, 0.45);
        cairo_fill(cr);
    }
    RoundedBox(cr, face, look.radius);
    // A sunk face turns the light round: darker at the top and slightly lighter at the bottom,
    // where a standing face is light above and dark below.
    const Colour top = look.fill.Shade(sunkFace ? -0.25 : 0.22), bottom = look.fill.Shade(sunkFace ? 0.05 : -0.28);
    FillGradient(cr, face, top, bottom);
    Stroke(cr, look.edge, 2.5);
    cairo_new_path(cr);
    // The light edge: bright at the top, gone by the middle.
    RoundedBox(cr, Inset(face, 3, 3, 3, 3), std::max(0.0, look.radius - 3));
    cairo_pattern_t* g = cairo_pattern_create_linear(0, face.y, 0, face.y + face.height);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, sunkFace ? 0.05 : 0.45);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    if (sunkFace)
        InnerTopShadow(cr, face, look.radius, 6, 0.45); // a pressed face sits below its rim
}

// A sunken well: dark top inside edge, light lower rim.
void Well(cairo_t* cr, const Box& box, const Colour& fill, double radius)
{
    // The path lies one pixel inside the box, leaving room for the 2 pixel ink line centred on it.
    RoundedBox(cr, Inset(box, 1, 1, 1, 1), radius);
    FillGradient(cr, box, fill.Shade(-0.3), fill.Shade(0.05));
    Stroke(cr, kInk, 2, 0.8);
    cairo_new_path(cr);
    InnerTopShadow(cr, Inset(box, 1, 1, 1, 1), radius, 8, 0.5);
    RoundedBox(cr, Inset(box, 0.5, 0.5, 0.5, 0.5), radius);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, box.y, 0, box.y + box.height);
    // Before the first stop the pattern stays fully transparent, so the light touches only the
    // lower 40 percent of the rim and reaches alpha 0.3 at the very bottom.
    cairo_pattern_add_color_stop_rgba(rim, 0.6, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.3);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
}

// ---- Raised and sunken shapes ---------------------------------------------

// A deterministic value in [0, 1) for a cell of a pattern.
double Hash(int a, int b)
{
    // Unsigned arithmetic wraps without undefined behaviour, so the column -1 that Backdrop passes
    // is fine. Only the low 16 bits are kept, so the largest result is 65535 / 65536, just under
    // 1. The same cell gives the same value on every run, which keeps generated images repeatable.
    unsigned h = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFFu) / 65536.0;
}

// A ground filling the box: a vertical gradient, optionally with masonry or planks.
void Backdrop(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    // The two gradient ends fall back to separate palette names, so setting 'fill' alone still
    // leaves the lower end at 'night'.
    const Colour top = context.palette.Get(line, "fill", "forest");
    const Colour bottom = context.palette.Get(line, "fill2", "night");
    const std::string pattern = line.Text("pattern", "none");
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    FillGradient(cr, box, top, bottom);
    cairo_new_path(cr);
    if (pattern == "none")
        return;
    const bool stones = pattern == "stones";
    if (!stones && pattern != "planks")
        line.Fail("'pattern' is none, stones or planks");
    // Stones of the default width 56 are 30.8 high. Planks are as high as the box, so the row loop
    // below runs once for them.
    const double w = line.Number("cell", stones ? 56 : 28), h = stones ? w * 0.55 : box.height;
    // The lower limit keeps the step away from zero, where the loops below would never reach the
    // end of the box, and bounds the number of cells.
    if (w < 4)
        line.Fail("'cell' is at least 4");
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    for (int row = 0; row * h < box.height; ++row)
        for (int col = -1; col * w < box.width; ++col)
        {
            const double x = box.x + col * w + (stones && row % 2 ? w / 2 : 0), y = box.y + row * h;
            const Box cell = Inset({x, y, w, h}, 1.5, 1.5, 1.5, 1.5);
            RoundedBox(cr, cell, stones ? 5 : 2);
            // The shade lies in [-0.08, 0.08). Its sign picks white or black and its size is the
            // alpha: a hash of 0.75 gives 0.04, a white veil of 4 percent over the gradient.
            const double shade = (Hash(row, col) - 0.5) * 0.16;
            cairo_set_source_rgba(cr, shade > 0 ? 1 : 0, shade > 0 ? 1 : 0, shade > 0 ? 1 : 0, std::fabs(shade));
            cairo_fill_preserve(cr);
            Stroke(cr, kInk, 2, 0.35);
            cairo_new_path(cr);
            // A light top edge on each block.
            cairo_move_to(cr, cell.x + 4, cell.y + 1.5);
            cairo_line_to(cr, cell.x + cell.width - 4, cell.y + 1.5);
            Source(cr, Colour{1, 1, 1, 1}, 0.12);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    cairo_restore(cr);
}


void Panel(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    RaisedFace(cr, box, ReadLook(line, context, "face", "rim"), kShadow, false);
}

void Plate(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    Well(cr, box, context.palette.Get(line, "fill", "well"), line.Number("radius", 10));
}

void Button(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    // The state changes only the fill and how RaisedFace is called, so the three looks of a button
    // share one outline size and can be swapped in place.
    Look look = ReadLook(line, context, "button", "rim");
    const std::string state = line.Text("look", "normal");
    if (state == "normal")
        RaisedFace(cr, box, look, kShadow, false);
    else if (state == "over")
    {
        look.fill = look.fill.Shade(0.18);
        RaisedFace(cr, box, look, kShadow, false);
    }
    else if (state == "pressed")
    {
        // Lift 0 drops the face to the ground and leaves out its shadow, while the sunk flag turns
        // the gradient and adds the inner shadow.
        look.fill = look.fill.Shade(-0.12);
        RaisedFace(cr, box, look, 0, true);
    }
    else
        line.Fail("'look' is normal, over or pressed, not '" + state + "'");
}

void Bar(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    // Half the height makes fully round ends; a larger 'radius' comes to the same, since
    // RoundedBox limits it.
    const double radius = line.Number("radius", box.height / 2);
    const double value = line.Number("value", 1);
    if (value < 0 || value > 1)
        line.Fail("'value' is between 0 and 1");
    // The well is drawn before the value is looked at, so a value of 0 shows an empty track.
    Well(cr, box, context.palette.Get(line, "back", "well"), radius);
    if (value <= 0)
        return;
    const Colour fill = context.palette.Get(line, "fill", "leaf");
    const Box full = Inset(box, 3, 3, 3, 3);
    // The filled part is never narrower than it is high, so its ends stay round at small values.
    // In a 200 x 20 box the inside is 194 x 14: value 0.5 gives a width of 97, while 0.01 gives 14
    // instead of 1.94.
    const Box part{full.x, full.y, std::max(full.height, full.width * value), full.height};
    RoundedBox(cr, part, radius - 3);
    FillGradient(cr, part, fill.Shade(0.3), fill.Shade(-0.25));
    cairo_new_path(cr);
    // A faint gloss over the upper half of the filled part. The reduced radius may fall below zero
    // for square bars, which RoundedBox turns into 0.
    RoundedBox(cr, Inset(part, 2, 1, 2, part.height / 2), radius - 4);
    Source(cr, Colour{1, 1, 1, 1}, 0.25);
    cairo_fill(cr);
}

// ---- Round shapes ---------------------------------------------------------

void EllipsePath(cairo_t* cr, const Box& b)
{
    // A unit circle is stretched to the box. Cairo transforms points as they are added, so the
    // path keeps its shape after the restore, and later strokes have an even width because the
    // stretching is gone by then.
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2, b.y + b.height / 2);
    cairo_scale(cr, b.width / 2, b.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// A raised round face: shadow, radial light from the upper left, rim.
void RaisedDisc(cairo_t* cr, const Box& box, const Colour& fill, const Colour& edge)
{
    // The bottom inset leaves room for the shadow, which is this same ellipse moved down by
    // kShadow.
    const Box face = Inset(box, 1.5, 1.5, 1.5, 1.5 + kShadow);
    EllipsePath(cr, Inset(face, 0, kShadow, 0, -kShadow));
    Source(cr, kInk, 0.4);
    cairo_fill(cr);
    EllipsePath(cr, face);
    // The light's centre sits left of and above the middle. On a 40 x 40 face the dark end lies 30
    // pixels from it, just beyond the farthest part of the rim, so the shading runs over the whole
    // face.
    const double cx = face.x + face.width * 0.38, cy = face.y + face.height * 0.32;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(face.width, face.height) * 0.75);
    const Colour light = fill.Shade(0.35), dark = fill.Shade(-0.35);
    cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, fill.a);
    cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, fill.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Stroke(cr, edge, 2.5);
    cairo_new_path(cr);
}

void Disc(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    RaisedDisc(cr, box, context.palette.Get(line, "fill", "face"), context.palette.Get(line, "edge", "rim"));
}

void Knob(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    const Colour fill = context.palette.Get(line, "fill", "button");
    RaisedDisc(cr, box, fill, context.palette.Get(line, "edge", "rim"));
    const double cx = box.x + box.width / 2, cy = box.y + (box.height - kShadow) / 2;
    // The grip lines scale with the shorter side. On a 40 x 40 knob r is 8.8, so they are 17.6
    // long and about 5.3 apart.
    const double r = std::min(box.width, box.height) * 0.22;
    for (int i = -1; i <= 1; ++i)
    {
        cairo_move_to(cr, cx + i * r * 0.6, cy - r);
        cairo_line_to(cr, cx + i * r * 0.6, cy + r);
    }
    Stroke(cr, fill.Shade(-0.5), 2);
    cairo_new_path(cr);
}

void StarPath(cairo_t* cr, const Box& box, int points, double inner)
{
    const double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    const double rx = box.width / 2, ry = box.height / 2;
    for (int i = 0; i < 2 * points; ++i)
    {
        // Corners start at the top and go clockwise, alternating between full radius and the inner
        // fraction. Five points make ten corners, 36 degrees apart. Separate x and y radii stretch
        // the star to a box that is not square.
        const double a = -kPi / 2 + kPi * i / points, k = (i % 2) ? inner : 1;
        (i == 0 ? cairo_move_to : cairo_line_to)(cr, cx + rx * k * std::cos(a), cy + ry * k * std::sin(a));
    }
    cairo_close_path(cr);
}

void Star(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    const int points = line.Integer("points", 5);
    if (points < 3 || points > 12)
        line.Fail("'points' is between 3 and 12");
    const Colour fill = context.palette.Get(line, "fill", "gold");
    // The star stands half as high as a panel, so its shadow needs only 2 extra pixels at the
    // bottom.
    const Box face = Inset(box, 2, 2, 2, 2 + kShadow / 2);
    StarPath(cr, Inset(face, 0, kShadow / 2, 0, -kShadow / 2), points, 0.48);
    Source(cr, kInk, 0.4);
    cairo_fill(cr);
    StarPath(cr, face, points, 0.48);
    FillGradient(cr, face, fill.Shade(0.35), fill.Shade(-0.3));
    Stroke(cr, context.palette.Get(line, "edge", "rim"), 2);
    cairo_new_path(cr);
}

void Lock(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    const Colour fill = context.palette.Get(line, "fill", "iron");
    // Width is held to 0.8 of the height so the lock keeps its proportions in a wide box. In a 100
    // x 100 box it is 80 wide, starts 10 in from the left, and its body covers the lower 55.
    const double w = std::min(box.width, box.height * 0.8);
    const double x = box.x + (box.width - w) / 2;
    const Box body{x, box.y + box.height * 0.45, w, box.height * 0.55};
    // The shackle, then the body over its ends.
    cairo_new_sub_path(cr);
    // With y pointing down, the arc from pi to 2 pi passes over the top. It is centred on the
    // body's upper edge, so the ends are hidden when the body is painted.
    cairo_arc(cr, x + w / 2, body.y, w * 0.3, kPi, 2 * kPi);
    Source(cr, kInk);
    // The same arc is stroked twice: the ink stroke is 3 wider than the metal one, leaving a dark
    // line of 1.5 along both sides.
    cairo_set_line_width(cr, w * 0.16 + 3);
    cairo_stroke_preserve(cr);
    Source(cr, fill.Shade(0.25));
    cairo_set_line_width(cr, w * 0.16);
    cairo_stroke(cr);
    RaisedFace(cr, body, Look{fill, kInk, w * 0.12}, kShadow / 2, false);
    cairo_new_path(cr);
    const double kx = x + w / 2, ky = body.y + body.height * 0.42;
    cairo_arc(cr, kx, ky, w * 0.08, 0, 2 * kPi);
    cairo_move_to(cr, kx - w * 0.04, ky);
    cairo_line_to(cr, kx - w * 0.06, ky + body.height * 0.3);
    cairo_line_to(cr, kx + w * 0.06, ky + body.height * 0.3);
    cairo_line_to(cr, kx + w * 0.04, ky);
    Source(cr, kInk);
    cairo_fill(cr);
}

// ---- Icons ----------------------------------------------------------------
// Drawn in a square of side 2 centred on the origin.

void IconPlay(cairo_t* cr)
{
    // The icon functions only add to the path. Colour, scale and filling belong to Icon, which
    // builds the chosen outline twice, once for the dark copy and once for the face.
    cairo_move_to(cr, -0.55, -0.75);
    cairo_line_to(cr, 0.75, 0);
    cairo_line_to(cr, -0.55, 0.75);
    cairo_close_path(cr);
}

void IconPause(cairo_t* cr)
{
    cairo_rectangle(cr, -0.6, -0.7, 0.4, 1.4);
    cairo_rectangle(cr, 0.2, -0.7, 0.4, 1.4);
}

void IconFast(cairo_t* cr)
{
    // The second triangle starts at x 0, where the tip of the first one ends.
    for (double x : {-0.85, 0.0})
    {
        cairo_move_to(cr, x, -0.65);
        cairo_line_to(cr, x + 0.85, 0);
        cairo_line_to(cr, x, 0.65);
        cairo_close_path(cr);
    }
}

void IconGear(cairo_t* cr)
{
    for (int i = 0; i < 16; ++i)
    {
        // Corners come in pairs at the same radius, two out at 0.85 and two in at 0.62, so sixteen
        // corners make four flat-topped teeth. The kPi / 16 offset centres the corners' spacing
        // about the axes.
        const double a = 2 * kPi * i / 16, r = (i / 2) % 2 ? 0.62 : 0.85;
        (i == 0 ? cairo_move_to : cairo_line_to)(cr, r * std::cos(a + kPi / 16), r * std::sin(a + kPi / 16));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The inner circle becomes a hole through the even-odd rule set in Icon. Without the new
    // sub-path a line would join it to the outer edge.
    cairo_arc_negative(cr, 0, 0, 0.28, 0, -2 * kPi);
}

void IconCoin(cairo_t* cr)
{
    // Three nested outlines under the even-odd rule: the area between the circles is filled, the
    // inside of the smaller one is open, and the bar within it is filled again.
    cairo_arc(cr, 0, 0, 0.8, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 0.55, 0, -2 * kPi);
    cairo_new_sub_path(cr);
    cairo_rectangle(cr, -0.12, -0.35, 0.24, 0.7);
}

void IconGem(cairo_t* cr)
{
    cairo_move_to(cr, -0.8, -0.25);
    cairo_line_to(cr, -0.4, -0.7);
    cairo_line_to(cr, 0.4, -0.7);
    cairo_line_to(cr, 0.8, -0.25);
    cairo_line_to(cr, 0, 0.8);
    cairo_close_path(cr);
}

void IconHeart(cairo_t* cr)
{
    cairo_move_to(cr, 0, 0.8);
    // Both curves run between the bottom tip and the notch at (0, -0.4), with mirrored control
    // points, so the halves match.
    cairo_curve_to(cr, -1.1, 0, -0.8, -0.95, 0, -0.4);
    cairo_curve_to(cr, 0.8, -0.95, 1.1, 0, 0, 0.8);
    cairo_close_path(cr);
}

void IconSkull(cairo_t* cr)
{
    // The arc runs from 144 to 396 degrees, over the top from lower left to lower right. The lines
    // then add the jaw, and the two circles below cut the eye sockets.
    cairo_arc(cr, 0, -0.15, 0.7, kPi * 0.8, kPi * 2.2);
    cairo_line_to(cr, 0.4, 0.8);
    cairo_line_to(cr, -0.4, 0.8);
    cairo_close_path(cr);
    for (double x : {-0.3, 0.3})
    {
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, x, -0.15, 0.18, 0, -2 * kPi);
    }
}

void IconSword(cairo_t* cr)
{
    cairo_move_to(cr, 0, -0.9);
    cairo_line_to(cr, 0.14, -0.7);
    cairo_line_to(cr, 0.14, 0.35);
    cairo_line_to(cr, 0.5, 0.35);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_line_to(cr, 0.12, 0.5);
    cairo_line_to(cr, 0.12, 0.9);
    cairo_line_to(cr, -0.12, 0.9);
    cairo_line_to(cr, -0.12, 0.5);
    cairo_line_to(cr, -0.5, 0.5);
    cairo_line_to(cr, -0.5, 0.35);
    cairo_line_to(cr, -0.14, 0.35);
    cairo_line_to(cr, -0.14, -0.7);
    cairo_close_path(cr);
}

void IconShield(cairo_t* cr)
{
    cairo_move_to(cr, 0, -0.85);
    cairo_line_to(cr, 0.75, -0.55);
    cairo_curve_to(cr, 0.75, 0.2, 0.4, 0.6, 0, 0.9);
    cairo_curve_to(cr, -0.4, 0.6, -0.75, 0.2, -0.75, -0.55);
    cairo_close_path(cr);
}

void IconArrow(cairo_t* cr, double direction)
{
    // Direction is 1 for right and -1 for left. It multiplies only x, so the left arrow is a
    // mirror image.
    const double d = direction;
    cairo_move_to(cr, 0.8 * d, 0);
    cairo_line_to(cr, 0, -0.75);
    cairo_line_to(cr, 0, -0.3);
    cairo_line_to(cr, -0.8 * d, -0.3);
    cairo_line_to(cr, -0.8 * d, 0.3);
    cairo_line_to(cr, 0, 0.3);
    cairo_line_to(cr, 0, 0.75);
    cairo_close_path(cr);
}

void IconClose(cairo_t* cr)
{
    // The bars are turned by 45 and 135 degrees. The restore stops the second turn from adding to
    // the first, while the points already in the path keep theirs.
    for (int i = 0; i < 2; ++i)
    {
        cairo_save(cr);
        cairo_rotate(cr, kPi / 4 + i * kPi / 2);
        cairo_rectangle(cr, -0.85, -0.16, 1.7, 0.32);
        cairo_restore(cr);
    }
}

void IconCheck(cairo_t* cr)
{
    cairo_move_to(cr, -0.85, 0);
    cairo_line_to(cr, -0.55, -0.3);
    cairo_line_to(cr, -0.2, 0.05);
    cairo_line_to(cr, 0.6, -0.75);
    cairo_line_to(cr, 0.9, -0.45);
    cairo_line_to(cr, -0.2, 0.65);
    cairo_close_path(cr);
}

void IconSound(cairo_t* cr)
{
    cairo_move_to(cr, -0.85, -0.3);
    cairo_line_to(cr, -0.45, -0.3);
    cairo_line_to(cr, 0.05, -0.75);
    cairo_line_to(cr, 0.05, 0.75);
    cairo_line_to(cr, -0.45, 0.3);
    cairo_line_to(cr, -0.85, 0.3);
    cairo_close_path(cr);
    // Each sound wave is a closed band 0.1 thick: out along the larger radius, back along the
    // smaller. For r 0.4 it lies between 0.4 and 0.5 from the centre.
    for (double r : {0.4, 0.7})
    {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.1, 0, r + 0.1, -kPi / 4, kPi / 4);
        cairo_arc_negative(cr, 0.1, 0, r, kPi / 4, -kPi / 4);
        cairo_close_path(cr);
    }
}

void IconMusic(cairo_t* cr)
{
    cairo_arc(cr, -0.45, 0.55, 0.25, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.45, 0.35, 0.25, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -0.25, 0.55);
    cairo_line_to(cr, -0.25, -0.5);
    cairo_line_to(cr, 0.65, -0.75);
    cairo_line_to(cr, 0.65, 0.35);
    cairo_line_to(cr, 0.5, 0.35);
    cairo_line_to(cr, 0.5, -0.5);
    cairo_line_to(cr, -0.1, -0.33);
    cairo_line_to(cr, -0.1, 0.55);
    cairo_close_path(cr);
}

// A closed outline symmetric about the vertical axis: the right half from
// the top point on the axis, two curves down to the bottom point on the
// axis, then the same mirrored back up.
void MirroredOutline(cairo_t* cr, const double (&p)[7][2])
{
    // Points 0, 3 and 6 lie on the outline and the others are control points. Points 0 and 6 need
    // x = 0, since they are used without a mirrored twin.
    cairo_move_to(cr, p[0][0], p[0][1]);
    cairo_curve_to(cr, p[1][0], p[1][1], p[2][0], p[2][1], p[3][0], p[3][1]);
    cairo_curve_to(cr, p[4][0], p[4][1], p[5][0], p[5][1], p[6][0], p[6][1]);
    // The way back swaps the order of the control points as well as the sign of x, because the
    // mirrored curve is travelled in the opposite direction.
    cairo_curve_to(cr, -p[5][0], p[5][1], -p[4][0], p[4][1], -p[3][0], p[3][1]);
    cairo_curve_to(cr, -p[2][0], p[2][1], -p[1][0], p[1][1], p[0][0], p[0][1]);
    cairo_close_path(cr);
}

void IconFlame(cairo_t* cr)
{
    MirroredOutline(cr, {{0, -0.95}, {0.45, -0.45}, {0.75, -0.05}, {0.7, 0.35}, {0.65, 0.75}, {0.35, 0.92}, {0, 0.92}});
    // The bright heart of the flame shows the ground through.
    cairo_new_sub_path(cr);
    MirroredOutline(cr, {{0, 0.0}, {0.25, 0.2}, {0.35, 0.4}, {0.3, 0.55}, {0.27, 0.68}, {0.15, 0.72}, {0, 0.72}});
}

void IconDrop(cairo_t* cr)
{
    MirroredOutline(cr, {{0, -0.92}, {0.3, -0.45}, {0.65, -0.05}, {0.65, 0.3}, {0.65, 0.7}, {0.35, 0.9}, {0, 0.9}});
    cairo_new_sub_path(cr);
    // A clear spot near the lower right, cut out by the even-odd rule, serves as the drop's
    // highlight.
    cairo_arc_negative(cr, 0.22, 0.38, 0.14, 0, -2 * kPi);
}

void IconSprout(cairo_t* cr)
{
    // The outline climbs the left of the stem, goes round both leaves, which meet at (0, -0.15),
    // and comes down the right.
    cairo_move_to(cr, -0.1, 0.9);
    cairo_line_to(cr, -0.1, 0.0);
    cairo_curve_to(cr, -0.4, 0.05, -0.85, -0.25, -0.85, -0.75);
    cairo_curve_to(cr, -0.35, -0.75, -0.05, -0.45, 0, -0.15);
    cairo_curve_to(cr, 0.05, -0.45, 0.35, -0.75, 0.85, -0.75);
    cairo_curve_to(cr, 0.85, -0.25, 0.4, 0.05, 0.1, 0.0);
    cairo_line_to(cr, 0.1, 0.9);
    cairo_close_path(cr);
}

// A closed outline through the points.
void Outline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points)
{
    // With no current point Cairo treats the first line_to as a move_to, so the path must be empty
    // or on a fresh sub-path when this is called; otherwise a line would join the two outlines.
    for (const auto& [x, y] : points)
        cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

void IconHammer(cairo_t* cr)
{
    Outline(cr, {{-0.8, -0.85}, {0.8, -0.85}, {0.8, -0.3}, {0.14, -0.3}, {0.14, 0.9}, {-0.14, 0.9}, {-0.14, -0.3},
                 {-0.8, -0.3}});
}

void IconBolt(cairo_t* cr)
{
    Outline(cr, {{0.05, -0.95}, {0.6, -0.95}, {0.2, -0.2}, {0.6, -0.2}, {-0.3, 0.95}, {-0.05, 0.1}, {-0.5, 0.1}});
}

void Icon(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    // Built on the first call and shared afterwards. A new icon needs only a path function and an
    // entry here.
    static const std::map<std::string, void (*)(cairo_t*)> icons = {
        {"play", IconPlay},   {"pause", IconPause},   {"fast", IconFast},     {"gear", IconGear},
        {"coin", IconCoin},   {"gem", IconGem},       {"heart", IconHeart},   {"skull", IconSkull},
        {"sword", IconSword}, {"shield", IconShield}, {"close", IconClose},   {"check", IconCheck},
        {"sound", IconSound}, {"music", IconMusic},   {"flame", IconFlame},   {"drop", IconDrop},
        {"sprout", IconSprout}, {"hammer", IconHammer}, {"bolt", IconBolt},
        {"arrow_left", [](cairo_t* c) { IconArrow(c, -1); }},
        {"arrow_right", [](cairo_t* c) { IconArrow(c, 1); }},
        {"arrow_up", [](cairo_t* c) {
             cairo_rotate(c, -kPi / 2); // the caller's save and restore keep the turn to this icon
             IconArrow(c, 1);
         }}};
    const std::string name = line.Text("name", "");
    auto icon = icons.find(name);
    if (icon == icons.end())
        line.Fail("no icon '" + name + "'");
    const Colour fill = context.palette.Get(line, "fill", "text");
    // Icon outlines span 2 units, so one unit is half the shorter side: 16 pixels in a 48 x 32
    // box, with the icon centred.
    const double side = std::min(box.width, box.height) / 2;
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_translate(cr, box.x + box.width / 2, box.y + box.height / 2);
    cairo_scale(cr, side, side);
    // A dark copy below gives the icon an edge on any ground.
    cairo_save(cr);
    // The offset is in icon units, so it grows with the icon: at 16 pixels per unit the copy lies
    // about 1 pixel right and 1.3 down. The inner save also undoes any turn the icon function
    // made, so the second copy starts from the same position.
    cairo_translate(cr, 0.06, 0.08);
    icon->second(cr);
    Source(cr, kInk, 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
    icon->second(cr);
    // The path is not part of the saved state, so the outline survives while the scale goes. The
    // gradient can then use the box's coordinates, and the rim is 1.5 pixels wide at any icon
    // size.
    cairo_restore(cr);
    cairo_save(cr);
    // The restore above also brought back the old fill rule, so it is set again; without it,
    // nested outlines wound the same way would fill solid.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FillGradient(cr, box, fill.Shade(0.2), fill.Shade(-0.2));
    Stroke(cr, kInk, 1.5, 0.8);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// ---- Labels and sprites ---------------------------------------------------

void Label(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    const std::string& text = line.Word(0, "its text in quotes");
    // DrawShape leaves out its check for stray words on labels, so the count is checked here.
    line.ExpectWords(1);
    LabelStyle style;
    // The LabelStyle default doubles as the fallback, so a line without 'face' keeps it. The name
    // is checked before any drawing starts.
    style.face = line.Text("face", style.face);
    if (!IsKnownFace(style.face))
        line.Fail("no face '" + style.face + "'");
    style.size = line.Number("size", 24);
    if (style.size < kSmallestTextSize || style.size > 200)
        line.Fail("'size' is between " + std::to_string(int(kSmallestTextSize)) + " and 200");
    style.colour = context.palette.Get(line, "colour", "text");
    const std::string align = line.Text("align", "centre");
    // 'centre' has no branch of its own: it leaves the alignment LabelStyle starts with.
    if (align == "left")
        style.align = Align::Left;
    else if (align == "right")
        style.align = Align::Right;
    else if (align != "centre")
        line.Fail("'align' is left, centre or right");
    // The outline colour is read only when the attribute is present, so a plain label needs no
    // outline colour in the palette.
    style.outlined = line.Has("outline");
    if (style.outlined)
        style.outline = context.palette.Get(line, "outline", "");
    switch (DrawLabel(cr, text, box, style))
    {
    case LabelResult::Drawn: break;
    // The failing cases have no break and rely on Fail not returning; the pointer use after Fail
    // in ReadSetReference relies on the same.
    case LabelResult::NoFace: line.Fail("cannot open the face '" + style.face + "'");
    case LabelResult::TooLong: line.Fail("the text does not fit its box at a readable size");
    }
}

const SpriteSet& ReadSetReference(const Statement& line, const ShapeContext& context)
{
    // A line without 'set' asks for the set '.', which is passed on as written, unlike the '.' of
    // a state, which Sprite translates.
    const std::string document = line.Text("doc", ""), set = line.Text("set", ".");
    const SpriteSet* found = FindSpriteSet(context.sprites, document, set);
    if (!found)
        line.Fail("no sprite set '" + set + "' in document '" + document + "'");
    return *found;
}

void Sprite(cairo_t* cr, const Statement& line, const ShapeContext& context, const Box& box)
{
    const SpriteSet& set = ReadSetReference(line, context);
    const std::string stateName = line.Text("state", ".");
    const SpriteState* state = set.FindState(stateName == "." ? "" : stateName);
    if (!state)
        line.Fail("no state '" + stateName + "' in that set");
    const int frame = line.Integer("frame", 0);
    // Frames count from 0, so a state with 4 frames accepts 0 to 3. The check comes before
    // DrawSpriteFrame gets the index.
    if (frame < 0 || frame >= state->frames)
        line.Fail("'frame' is below the state's " + std::to_string(state->frames) + " frames");
    // The smaller ratio fits the whole sprite and keeps its proportions. A 32 x 32 sprite in a 100
    // x 64 box is scaled by 2 and drawn 64 wide, with 18 left free on each side.
    const double scale = std::min(box.width / set.width, box.height / set.height);
    cairo_save(cr);
    cairo_translate(cr, box.x + (box.width - set.width * scale) / 2, box.y + (box.height - set.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    DrawSpriteFrame(cr, set, *state, frame);
    cairo_restore(cr);
}

// ---- The shape table ------------------------------------------------------

using ShapeFunction = void (*)(cairo_t*, const Statement&, const ShapeContext&, const Box&);

const std::map<std::string, ShapeFunction>& Shapes()
{
    // IsShape and DrawShape both look here, so one entry makes a keyword both recognised and
    // drawable. The table is built on first use.
    static const std::map<std::string, ShapeFunction> shapes = {
        {"backdrop", Backdrop}, {"panel", Panel}, {"plate", Plate}, {"button", Button}, {"bar", Bar},     {"knob", Knob},    {"disc", Disc},
        {"star", Star},   {"lock", Lock},   {"icon", Icon},     {"label", Label}, {"sprite", Sprite}};
    return shapes;
}
}

bool IsShape(const std::string& keyword)
{
    return Shapes().count(keyword) != 0;
}

void DrawShape(cairo_t* cr, const Statement& line, const ShapeContext& context, double width, double height)
{
    // Without 'at' the shape covers the whole layer.
    const Box box = line.BoxOf("at", Box{0, 0, width, height});
    if (line.keyword != "label")
        line.ExpectWords(0);
    // Colours, line widths and clips set by one shape end with it. The current path is not covered
    // by save and restore, so a shape must clear what it built or the next one would paint it too.
    cairo_save(cr);
    // at throws for a keyword that is not in the table, so callers ask IsShape first.
    Shapes().at(line.keyword)(cr, line, context, box);
    cairo_restore(cr);
    // This has to come last, because the shape functions read their attributes while they draw. A
    // leftover attribute is therefore found only after the shape is on the surface.
    line.CheckAllRead();
}
}
