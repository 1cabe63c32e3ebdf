// Towers: a base and a turret seen from above, the turret turned to each of
// the 32 facings of a rotating kind with its firing frames, or fixed and
// recoiling; the base and muzzle points the game reads.

#include "SpriteParts.h"
#include "SpritePen.h"

#include <algorithm>
#include <cmath>

namespace layoutgen
{
using namespace pen;

namespace
{
constexpr int kFacings = 32; // the sectors of 11.25 degrees a rotating tower shows
constexpr double kSector = 360.0 / kFacings;
const Colour kIron{0.36, 0.38, 0.40, 1};

Point TurretPivot(const SpriteSet& set)
{
    return {set.width * 0.5, set.height * 0.5};
}

// Length from the pivot to the muzzle, in cell units.
double BarrelLength(const SpriteSet& set)
{
    return set.turret == "ballista" ? 22 : set.turret == "dart" ? 24 : 26;
}

void DrawBase(cairo_t* cr, const SpriteSet& set)
{
    const Point b = BasePoint(set);
    const double u = SpriteUnit(set, 1.0 / set.scale);
    cairo_save(cr);
    cairo_translate(cr, b.x, b.y);
    cairo_scale(cr, u, u);
    const Colour stone{0.55, 0.55, 0.52, 1}, wood{0.55, 0.36, 0.2, 1}, crystal{0.45, 0.6, 0.75, 1};
    const Colour face = set.base == "stone" ? stone : set.base == "wood" ? wood : set.base == "crystal" ? crystal : kIron;
    const int sides = set.base == "stone" ? 4 : set.base == "wood" ? 24 : set.base == "crystal" ? 6 : 8;
    const double turn = sides == 4 ? kPi / 4 : 0;
    // Ground shadow, the side wall, the top.
    Ellipse(cr, 3, 12, 28, 10);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    Polygon(cr, 0, 6, 26, 14, sides, turn);
    Shade(cr, face.Shade(-0.35), 2);
    Polygon(cr, 0, 0, 26, 14, sides, turn);
    Shade(cr, face, 2);
    if (set.base == "stone")
        for (int i = -1; i <= 1; ++i)
            Line(cr, i * 9 - 4, -4 + 3 * i, i * 9 + 4, 2 + 3 * i, 1, face.Shade(-0.4));
    else if (set.base == "wood")
        for (int i = -2; i <= 2; ++i)
            Line(cr, i * 8, -12, i * 8, 12, 1, face.Shade(-0.4));
    else if (set.base == "iron")
        for (int i = 0; i < 8; ++i)
        {
            Ellipse(cr, 20 * std::cos(kPi * i / 4), 10 * std::sin(kPi * i / 4), 1.5, 1.5);
            Source(cr, face.Shade(0.5));
            cairo_fill(cr);
        }
    // The kind's colour as a band on the rim, so towers read by colour too.
    Polygon(cr, 0, 0, 18, 9, sides, turn);
    Source(cr, set.colour, 0.85);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void MuzzleFlash(cairo_t* cr, double x, double y, double size)
{
    cairo_move_to(cr, x + size, y);
    for (int i = 1; i < 16; ++i)
    {
        const double a = 2 * kPi * i / 16, r = (i % 2) ? size * 0.4 : size;
        cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 0.85, 0.35, 0.9);
    cairo_fill(cr);
    Glow(cr, x, y, size * 0.6, Colour{1, 0.9, 0.5, 1}, 1);
}

// A turret seen from above, pointing along +x; recoil pulls it back, flash lights the muzzle.
void DrawTurretShape(cairo_t* cr, const SpriteSet& set, double recoil, bool flash)
{
    const double length = BarrelLength(set);
    const Colour metal = set.accent, body = set.colour;
    if (set.turret == "cannon" || set.turret == "dart")
    {
        const bool dart = set.turret == "dart";
        const int tubes = dart ? 3 : set.barrels;
        const double width = dart ? 3 : 7;
        for (int i = 0; i < tubes; ++i)
        {
            const double offset = (i - (tubes - 1) / 2.0) * (dart ? 4.5 : 8);
            cairo_rectangle(cr, -recoil, offset - width / 2, length - recoil, width);
            Shade(cr, metal, 1.5);
            cairo_rectangle(cr, length - recoil - 4, offset - width / 2 - 1, 4, width + 2);
            Shade(cr, metal.Shade(-0.3), 1);
        }
        Ellipse(cr, -recoil * 0.5, 0, 12, 12);
        Shade(cr, body, 2);
    }
    else if (set.turret == "ballista")
    {
        cairo_rectangle(cr, -10 - recoil, -3, 28, 6);
        Shade(cr, body, 1.5);
        cairo_move_to(cr, 10, -16);
        cairo_curve_to(cr, 18, -8, 18, 8, 10, 16);
        Source(cr, kInk);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        Source(cr, body.Shade(0.2));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        const double draw = 6 - recoil;
        Line(cr, 10, -16, 4 - draw, 0, 1, kInk);
        Line(cr, 10, 16, 4 - draw, 0, 1, kInk);
        if (recoil < 1)
            Line(cr, -4, 0, length, 0, 2.5, metal);
    }
    else if (set.turret == "mortar")
    {
        Ellipse(cr, 0, 0, 14 - recoil * 0.5, 14 - recoil * 0.5);
        Shade(cr, body, 2);
        Ellipse(cr, 0, 0, 8, 8);
        Source(cr, kInk);
        cairo_fill(cr);
    }
    else if (set.turret == "orb")
    {
        Glow(cr, 0, 0, 18 + recoil * 2, body, 0.6);
        Ellipse(cr, 0, 0, 9, 9);
        Shade(cr, body.Shade(0.3), 1.5);
    }
    if (flash && set.turret != "orb")
        MuzzleFlash(cr, set.turret == "mortar" ? 0 : length + 3, 0, 9);
}

// The fixed turret's muzzle is straight up above the pivot.
Point FixedMuzzle(const SpriteSet& set)
{
    const Point t = TurretPivot(set);
    return {t.x, t.y - (set.turret == "mortar" || set.turret == "orb" ? 0 : BarrelLength(set) * SpriteUnit(set))};
}

// A rotating turret's facing angle (degrees, 0 down the canvas, 90 to the
// right) for the sector index d the game shows: d = 31 - floor(facing / 11.25).
double FacingOfSector(int d)
{
    return (kFacings - 1 - d) * kSector + kSector / 2;
}

}

void DrawTower(cairo_t* cr, const SpriteSet& set, const SpriteState& state, int frame)
{
    DrawBase(cr, set);
    if (set.turret == "none")
        return;
    const Point t = TurretPivot(set);
    const double u = SpriteUnit(set);
    double angle = -kPi / 2, recoil = 0; // fixed turrets point up
    bool flash = false;
    if (state.motion == Motion::Turn)
    {
        const int d = frame / state.fire, shot = frame % state.fire;
        const double facing = FacingOfSector(d) * kPi / 180;
        angle = std::atan2(std::cos(facing), std::sin(facing));
        recoil = shot == 0 ? 0 : 5.0 * (state.fire - shot) / std::max(1, state.fire - 1);
        flash = shot == 1;
    }
    else if (state.motion == Motion::Recoil)
    {
        const double p = state.frames > 1 ? frame / double(state.frames - 1) : 1;
        recoil = 5 * std::sin(kPi * p);
        flash = p > 0.2 && p < 0.6;
    }
    else if (state.motion == Motion::Idle)
        recoil = 0.8 * std::sin(2 * kPi * frame / double(state.frames));
    cairo_save(cr);
    cairo_translate(cr, t.x, t.y);
    cairo_scale(cr, u, u);
    // Seen from above a little: the turret's shadow falls on the base.
    cairo_save(cr);
    cairo_translate(cr, 2, 4);
    cairo_rotate(cr, angle);
    cairo_push_group(cr);
    DrawTurretShape(cr, set, recoil, false);
    cairo_pattern_t* silhouette = cairo_pop_group(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_mask(cr, silhouette);
    cairo_pattern_destroy(silhouette);
    cairo_restore(cr);
    cairo_rotate(cr, angle);
    DrawTurretShape(cr, set, recoil, flash);
    cairo_restore(cr);
}

Point BasePoint(const SpriteSet& set)
{
    return {set.width * 0.5, set.height * 0.62};
}

std::vector<Point> MuzzlePoints(const SpriteSet& set)
{
    // The game starts a shot at the tower's position (where base_point lands)
    // moved by (W - base.x - s.x, s.y - base.y); s is chosen so that this is
    // the muzzle, hence the mirrored x. Sector d is read from s_point[32 - d]
    // (s_point[0] for d = 0).
    const auto stored = [&set](const Point& muzzle) { return Point{set.width - muzzle.x, muzzle.y}; };
    if (!set.rotating)
        return {stored(FixedMuzzle(set))};
    std::vector<Point> points(kFacings);
    const Point t = TurretPivot(set);
    const double length = BarrelLength(set) * SpriteUnit(set);
    for (int d = 0; d < kFacings; ++d)
    {
        const double facing = FacingOfSector(d) * kPi / 180;
        points[(kFacings - d) % kFacings] = stored({t.x + length * std::sin(facing), t.y + length * std::cos(facing)});
    }
    return points;
}
}
