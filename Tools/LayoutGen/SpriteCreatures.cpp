// Walkers and flyers: eight bodies, each with legs or wings that move with
// the frame, drawn facing left (the game mirrors them); a fall and fade for
// death and a flash for the special ability.

#include "SpriteParts.h"
#include "SpritePen.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace layoutgen
{
using namespace pen;

namespace
{
// Drawn facing left around the body centre (0, 0) in units of a 64-pixel
// cell; phase runs 0..1 over a walk or flap cycle.

struct Body
{
    const SpriteSet& set;
    // Counted in cycles. While idle it sways between -0.1 and 0.1, which the sines and cosines
    // take as well as 0..1.
    double phase;
    bool moving; // legs and wings move; a falling body keeps still
};

// The offset is a part of a cycle, and 0.5 gives the opposite movement: at phase 0.25, offset 0
// gives 1 and offset 0.5 gives -1. A still body gets 0, its neutral pose.
double Swing(const Body& b, double offset)
{
    return b.moving ? std::sin(2 * kPi * (b.phase + offset)) : 0;
}

void DrawBug(cairo_t* cr, const Body& b)
{
    // Offsets 0, 0.5 and 1 make the outer legs swing together against the middle one. The legs
    // come first so that the shell covers their hips.
    for (int i = 0; i < 3; ++i)
        Leg(cr, -10 + 10 * i, 6, 14, Swing(b, i * 0.5) * 0.8, 2.5, b.set.colour.Shade(-0.5));
    Ellipse(cr, -19, 4, 8, 7);
    Shade(cr, b.set.colour.Shade(-0.3), 2);
    Eye(cr, -22, 2, 2.6, b.set.accent);
    cairo_new_sub_path(cr);
    // With y pointing down, the arc from pi to 2 pi is the upper half; closing it draws the flat
    // belly at y = 6. The top lies at 6 - 18 = -12, where the seam below starts.
    cairo_arc(cr, 0, 6, 18, kPi, 2 * kPi);
    cairo_close_path(cr);
    Shade(cr, b.set.colour, 2.5);
    Line(cr, 0, -12, 0, 6, 1.5, kInk);
    Ellipse(cr, -6, -5, 4, 2.5);
    Source(cr, b.set.accent, 0.6);
    cairo_fill(cr);
}

void DrawBeast(cairo_t* cr, const Body& b)
{
    const Colour legs = b.set.colour.Shade(-0.25);
    // The far legs are darker and drawn before the trunk, which hides their tops; the near legs
    // follow after it. Diagonal pairs share an offset: far front with near hind at 0.5, near front
    // with far hind at 0.
    Leg(cr, -12, 2, 16, Swing(b, 0.5), 3.5, legs.Shade(-0.2));
    Leg(cr, 12, 2, 16, Swing(b, 0), 3.5, legs.Shade(-0.2));
    Line(cr, 20, -2, 28, -10 - 3 * Swing(b, 0.25), 3, kInk);
    Ellipse(cr, 0, -2, 21, 10);
    Shade(cr, b.set.colour, 2.5);
    Leg(cr, -8, 3, 15, Swing(b, 0), 3.5, legs);
    Leg(cr, 15, 3, 15, Swing(b, 0.5), 3.5, legs);
    // Head with ears and a snout.
    cairo_move_to(cr, -22, -18);
    cairo_line_to(cr, -18, -26);
    cairo_line_to(cr, -14, -16);
    Shade(cr, b.set.colour.Shade(-0.2), 2);
    Ellipse(cr, -22, -10, 9, 8);
    Shade(cr, b.set.colour, 2);
    Ellipse(cr, -30, -7, 5, 3.5);
    Shade(cr, b.set.colour.Shade(-0.15), 1.5);
    Eye(cr, -24, -12, 2.4, b.set.accent);
}

void DrawBiped(cairo_t* cr, const Body& b)
{
    const Colour dark = b.set.colour.Shade(-0.3);
    // Parts are painted from far to near: this leg and arm, the trunk, then the near leg and arm,
    // so each covers what lies behind it.
    Leg(cr, 3, 6, 16, Swing(b, 0.5) * 0.7, 4, dark.Shade(-0.2));
    Line(cr, 5, -12, 6 + 6 * Swing(b, 0), -2, 3.5, dark.Shade(-0.2));
    cairo_move_to(cr, -9, -14);
    cairo_line_to(cr, 9, -14);
    cairo_line_to(cr, 7, 8);
    cairo_line_to(cr, -7, 8);
    cairo_close_path(cr);
    Shade(cr, b.set.colour, 2.5);
    Line(cr, -7, 2, 7, 2, 2.5, b.set.accent);
    Leg(cr, -3, 6, 16, Swing(b, 0) * 0.7, 4, dark);
    Line(cr, -5, -12, -8 - 6 * Swing(b, 0.5), -1, 3.5, dark);
    Ellipse(cr, -1, -22, 8, 8);
    Shade(cr, b.set.colour.Shade(0.15), 2);
    Eye(cr, -5, -23, 2.2, b.set.accent);
}

void DrawBlob(cairo_t* cr, const Body& b)
{
    // At most 0.12, so the body goes between 1.12 wide by 0.88 high and the reverse.
    const double squash = 0.12 * Swing(b, 0);
    cairo_save(cr);
    // Scaling around y = 20, where the body's flat bottom lies, keeps it on the ground while the
    // top moves.
    cairo_translate(cr, 0, 20);
    cairo_scale(cr, 1 + squash, 1 - squash);
    cairo_move_to(cr, -20, 0);
    cairo_curve_to(cr, -22, -30, 22, -30, 20, 0);
    cairo_close_path(cr);
    // Cairo keeps the path already built, so restoring before the stroke gives an outline of even
    // width instead of one stretched by the squash.
    cairo_restore(cr);
    Shade(cr, b.set.colour, 2.5);
    Ellipse(cr, -6, 0, 5, 3);
    Source(cr, b.set.colour.Shade(0.6), 0.7);
    cairo_fill(cr);
    Eye(cr, -10, 6 - 20 * squash, 3, b.set.accent);
    Eye(cr, -1, 6 - 20 * squash, 3, b.set.accent);
}

void DrawGolem(cairo_t* cr, const Body& b)
{
    const Colour dark = b.set.colour.Shade(-0.3);
    for (int side = 0; side < 2; ++side)
    {
        // The negative half of the swing is cut off, so a foot rises by up to 5 units and never
        // sinks below its rest height. The half-cycle offset makes the feet take turns.
        const double lift = std::max(0.0, Swing(b, side * 0.5)) * 5;
        cairo_rectangle(cr, -11 + side * 12, 8 - lift, 9, 14);
        Shade(cr, side ? dark : dark.Shade(-0.2), 2);
    }
    // A turn of 30 degrees puts corners at the top and bottom of the hexagon and leaves its sides
    // upright.
    Polygon(cr, 0, -4, 20, 16, 6, kPi / 6);
    Shade(cr, b.set.colour, 3);
    Line(cr, -8, -10, 2, -2, 1.5, kInk);
    Line(cr, 6, 2, 12, -8, 1.5, kInk);
    cairo_rectangle(cr, -24, -10 + 3 * Swing(b, 0.5), 8, 18);
    Shade(cr, dark, 2);
    Eye(cr, -9, -12, 2.6, b.set.accent);
    Eye(cr, -1, -12, 2.6, b.set.accent);
}

void DrawWisp(cairo_t* cr, const Body& b)
{
    const double bob = 3 * Swing(b, 0);
    // Drawn from the tip inwards, with x 24, 16, 8 and radius 3, 5, 7, so the larger puffs lie
    // over the smaller. Each has its own phase offset, which sends a ripple along the tail.
    for (int i = 3; i >= 1; --i)
        Glow(cr, 8 * i, bob + 2 * i + 3 * Swing(b, i * 0.2), 9 - 2 * i, b.set.colour, 0.5);
    Glow(cr, 0, bob, 20, b.set.colour, 0.9);
    Ellipse(cr, 0, bob, 9, 9);
    Shade(cr, b.set.colour.Shade(0.4), 1.5);
    Eye(cr, -4, bob - 1, 2.2, b.set.accent);
}

// A membrane wing seen from the side, from the shoulder back to its tip;
// flap 1 is raised, -1 lowered. The trailing edge bites in between the ribs.
void Wing(cairo_t* cr, double rootX, double flap, double span, const Colour& c, bool back)
{
    // A flap of 1 gives 60 degrees up and -1 gives 60 degrees down.
    const double angle = flap * kPi / 3; // above the horizontal, towards the back
    // The sine is negated because y points down. With rootX 4 and span 38, flap 0 puts the tip at
    // about (36.3, -2) and flap 1 at about (20.2, -34.9).
    const double tipX = rootX + span * std::cos(angle) * 0.85, tipY = -span * std::sin(angle) - 2;
    const double endX = rootX + span * 0.55, endY = 2; // the membrane runs along the body to here
    const double elbowX = rootX + (tipX - rootX) * 0.45, elbowY = tipY * 0.45 - 4;
    // The side of the trailing edge that faces the wing's inside.
    const double cx = (rootX + tipX + endX) / 3, cy = (tipY + endY) / 3;
    cairo_move_to(cr, rootX - 4, -1);
    cairo_curve_to(cr, rootX, elbowY, elbowX, elbowY - 2, elbowX, elbowY);
    cairo_line_to(cr, tipX, tipY);
    double ribX[2], ribY[2];
    for (int i = 0; i < 3; ++i)
    {
        const double x0 = tipX + (endX - tipX) * i / 3, y0 = tipY + (endY - tipY) * i / 3;
        const double x1 = tipX + (endX - tipX) * (i + 1) / 3, y1 = tipY + (endY - tipY) * (i + 1) / 3;
        // A perpendicular as long as the segment itself. Which side it points to changes as the
        // wing moves, so its dot product with the direction to the centre decides whether to flip
        // it.
        double nx = -(y1 - y0), ny = x1 - x0;
        const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        if (nx * (cx - mx) + ny * (cy - my) < 0)
        {
            nx = -nx;
            ny = -ny;
        }
        const double k = 0.3; // how deep each scallop bites
        // Both control points coincide, so the curve reaches three quarters of their distance:
        // 0.75 * 0.3, or 0.225 of the segment's length.
        cairo_curve_to(cr, mx + nx * k, my + ny * k, mx + nx * k, my + ny * k, x1, y1);
        // The third scallop ends on the body, so only the first two ends carry a rib.
        if (i < 2)
        {
            ribX[i] = x1;
            ribY[i] = y1;
        }
    }
    cairo_close_path(cr);
    Shade(cr, back ? c.Shade(-0.3) : c, 2);
    for (int i = 0; i < 2; ++i)
        Line(cr, elbowX, elbowY, ribX[i], ribY[i], 1.2, c.Shade(-0.55));
}

void DrawBat(cairo_t* cr, const Body& b)
{
    // The cosine starts the cycle with the wings raised. A body that keeps still holds them 18
    // degrees below the horizontal.
    const double flap = b.moving ? std::cos(2 * kPi * b.phase) : -0.3;
    Wing(cr, 4, flap, 38, b.set.colour.Shade(-0.1), true);
    Ellipse(cr, 0, 0, 12, 9);
    Shade(cr, b.set.colour, 2);
    cairo_move_to(cr, -10, -6);
    cairo_line_to(cr, -8, -14);
    cairo_line_to(cr, -4, -7);
    Shade(cr, b.set.colour, 1.5);
    Eye(cr, -6, -2, 2.2, b.set.accent);
    // The near wing is drawn last, over the body, and swings a little less than the far one, so
    // both remain visible.
    Wing(cr, -2, flap * 0.85, 36, b.set.colour.Shade(0.1), false);
}

void DrawDrake(cairo_t* cr, const Body& b)
{
    const double flap = b.moving ? std::cos(2 * kPi * b.phase) : -0.3;
    Wing(cr, 6, flap, 34, b.set.colour.Shade(-0.1), true);
    cairo_move_to(cr, 10, 0);
    cairo_curve_to(cr, 22, 2, 26, -4 + 3 * Swing(b, 0.25), 30, 4);
    Source(cr, kInk);
    cairo_set_line_width(cr, 5);
    // The path is kept for a second, narrower stroke: colour 3 wide over ink 5 wide leaves an ink
    // edge of 1 on each side.
    cairo_stroke_preserve(cr);
    Source(cr, b.set.colour);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Ellipse(cr, 2, 0, 15, 7);
    Shade(cr, b.set.colour, 2);
    Ellipse(cr, -17, -6, 7, 5);
    Shade(cr, b.set.colour.Shade(0.1), 2);
    Line(cr, -16, -10, -10, -15, 2, b.set.accent);
    Eye(cr, -19, -7, 2, b.set.accent);
    Wing(cr, -1, flap * 0.85, 32, b.set.colour.Shade(0.15), false);
}

void DrawBody(cairo_t* cr, const Body& b)
{
    static const std::map<std::string, void (*)(cairo_t*, const Body&)> bodies = {
        {"bug", DrawBug},   {"beast", DrawBeast}, {"biped", DrawBiped}, {"blob", DrawBlob},
        {"golem", DrawGolem}, {"wisp", DrawWisp}, {"bat", DrawBat},     {"drake", DrawDrake}};
    // An unknown body name makes at() throw std::out_of_range; nothing is drawn in its place.
    bodies.at(b.set.body)(cr, b);
}

// The body centre in the cell.
Point BodyCentre(const SpriteSet& set)
{
    // In pixels of the cell, unlike the drawing units used above. In a cell 64 high a flyer's
    // centre is at 28.8 and a walker's at 35.2.
    return {set.width * 0.5, set.height * (set.kind == SpriteKind::Flyer ? 0.45 : 0.55)};
}



}

void DrawCreature(cairo_t* cr, const SpriteSet& set, Motion motion, double p)
{
    const Point c = BodyCentre(set);
    const double u = SpriteUnit(set);
    const bool flyer = set.kind == SpriteKind::Flyer;
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_scale(cr, u, u);
    Body body{set, p, motion == Motion::Walk || motion == Motion::Flash || motion == Motion::Idle};
    // Replaces the full cycle by a small sway around the starting pose, which returns to where it
    // began when p reaches 1.
    if (motion == Motion::Idle)
        body.phase = 0.1 * std::sin(2 * kPi * p);
    // The body rises in the first half of the cycle, while the wings go down, and sinks as they
    // come up again.
    if (flyer && motion == Motion::Walk)
        cairo_translate(cr, 0, -2 * std::sin(2 * kPi * p));
    double alpha = 1;
    if (motion == Motion::Fall)
    {
        // A walker rolls onto its back, a flyer tips nose down; both sink a
        // little and fade (the game fades the last frame out).
        body.phase = 0;
        // Moved before it is turned, so the sinking goes straight down the cell whatever the
        // angle.
        cairo_translate(cr, 0, 6 * p);
        cairo_rotate(cr, flyer ? -p * kPi / 2 : p * kPi);
        // Falls from 1 to 0.35 and does not reach zero here.
        alpha = 1 - 0.65 * p;
    }
    // The body is drawn into a group so that overlapping parts fade as one picture, and so that
    // the flash below can tell the body from what is already on the canvas.
    cairo_push_group(cr);
    DrawBody(cr, body);
    if (motion == Motion::Flash)
    {
        // The special ability: the body lights up and a ring goes out.
        const double pulse = std::sin(kPi * p);
        // ATOP colours only where the group already has paint; the light peaks at p = 0.5. OVER
        // must be back before the ring, which would otherwise show only on top of the body.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.7 * pulse);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The radius grows from 10 to 30 units while the ring fades from full strength to nothing.
        cairo_arc(cr, 0, 0, 10 + 20 * p, 0, 2 * kPi);
        Source(cr, set.accent, 1 - p);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

double SpriteUnit(const SpriteSet& set, double extra)
{
    // The smaller side decides, so a 128x96 cell at scale 1 gives 1.5. The tower base passes 1 /
    // scale as extra to cancel the set's scale.
    return std::min(set.width, set.height) / 64.0 * set.scale * extra;
}

Point PivotPoint(const SpriteSet& set)
{
    // The same point DrawCreature() moves and turns the body around, so the two must stay tied
    // together.
    return BodyCentre(set);
}
}
