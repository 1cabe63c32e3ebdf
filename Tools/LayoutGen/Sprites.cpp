// Sections: reading sets and states; drawing helpers; walker and flyer
// bodies; towers; shots; frames and points.

#include "Sprites.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace layoutgen
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kFacings = 32;             // the sectors of 11.25 degrees a rotating tower shows
constexpr double kSector = 360.0 / kFacings;

const Colour kInk{0.08, 0.07, 0.06, 1};
const Colour kIron{0.36, 0.38, 0.40, 1};

// ---- Reading sets and states ----------------------------------------------

const std::map<std::string, SpriteKind>& Kinds()
{
    static const std::map<std::string, SpriteKind> kinds = {
        {"walker", SpriteKind::Walker}, {"flyer", SpriteKind::Flyer}, {"tower", SpriteKind::Tower}, {"shot", SpriteKind::Shot}};
    return kinds;
}

const std::map<std::string, Motion>& Motions()
{
    static const std::map<std::string, Motion> motions = {
        {"walk", Motion::Walk},     {"fall", Motion::Fall}, {"flash", Motion::Flash}, {"idle", Motion::Idle},
        {"recoil", Motion::Recoil}, {"spin", Motion::Spin}, {"turn", Motion::Turn}};
    return motions;
}

const std::vector<std::string>& BodiesOf(SpriteKind kind)
{
    static const std::vector<std::string> walkers = {"bug", "beast", "biped", "blob", "golem", "wisp"};
    static const std::vector<std::string> flyers = {"bat", "drake"};
    static const std::vector<std::string> shots = {"ball", "arrow", "shell", "bolt", "orb"};
    static const std::vector<std::string> none;
    switch (kind)
    {
    case SpriteKind::Walker: return walkers;
    case SpriteKind::Flyer: return flyers;
    case SpriteKind::Shot: return shots;
    case SpriteKind::Tower: return none;
    }
    return none;
}

std::string OneOf(const Statement& line, const std::string& key, const std::vector<std::string>& choices)
{
    const std::string value = line.Text(key, choices.front());
    if (std::find(choices.begin(), choices.end(), value) == choices.end())
    {
        std::string list;
        for (const std::string& c : choices)
            list += (list.empty() ? "" : ", ") + c;
        line.Fail("'" + key + "' is one of " + list + ", not '" + value + "'");
    }
    return value;
}

Motion DefaultMotion(const std::string& state, const SpriteSet& set)
{
    if (state == "walk")
        return Motion::Walk;
    if (state == "death")
        return Motion::Fall;
    if (state == "special")
        return Motion::Flash;
    if (state == "blast")
        return Motion::Recoil;
    if (state == "shot" || state == "fire")
        return Motion::Spin;
    if (state.empty() && set.kind == SpriteKind::Tower && set.rotating)
        return Motion::Turn;
    return Motion::Idle;
}
}

const SpriteState* SpriteSet::FindState(const std::string& state) const
{
    for (const SpriteState& s : states)
        if (s.name == state)
            return &s;
    return nullptr;
}

std::string SpriteSet::Folder(const std::string& state) const
{
    std::string folder = name.empty() ? "" : name + "/";
    return state.empty() ? folder : folder + state + "/";
}

SpriteSet ReadSpriteSet(const Statement& line, const std::string& document, const Palette& palette)
{
    SpriteSet set;
    set.document = document;
    const std::string& name = line.Word(0, "a name");
    line.ExpectWords(1);
    set.name = name == "." ? "" : name;
    if (set.name.find('/') != std::string::npos || set.name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        line.Fail("a set name is one lower-case folder name");
    std::vector<std::string> kinds;
    for (const auto& [kindName, kind] : Kinds())
        kinds.push_back(kindName);
    std::rotate(kinds.begin(), std::find(kinds.begin(), kinds.end(), "walker"), kinds.end());
    set.kind = Kinds().at(OneOf(line, "kind", kinds));
    if (!line.Has("size"))
        line.Fail("a set needs size=WxH");
    line.ParseSize(line.Text("size", ""), set.width, set.height);
    set.colour = palette.Get(line, "colour", "ember");
    set.accent = palette.Get(line, "accent", "bone");
    set.scale = line.Number("scale", 1);
    if (set.scale <= 0.1 || set.scale > 4)
        line.Fail("'scale' is between 0.1 and 4");
    if (set.kind == SpriteKind::Tower)
    {
        set.base = OneOf(line, "base", {"stone", "wood", "crystal", "iron"});
        set.turret = OneOf(line, "turret", {"cannon", "ballista", "mortar", "orb", "dart", "none"});
        set.barrels = line.Integer("barrels", 1);
        if (set.barrels < 1 || set.barrels > 2)
            line.Fail("'barrels' is 1 or 2");
        set.rotating = line.Flag("rotating", false);
    }
    else
        set.body = OneOf(line, "body", BodiesOf(set.kind));
    line.CheckAllRead();
    return set;
}

SpriteState ReadSpriteState(const Statement& line, const SpriteSet& set)
{
    SpriteState state;
    const std::string& name = line.Word(0, "a state name");
    line.ExpectWords(1);
    state.name = name == "." ? "" : name;
    if (state.name.find('/') != std::string::npos)
        line.Fail("a state name is one folder name");
    if (set.FindState(state.name))
        line.Fail("state '" + name + "' is given twice");
    state.frames = line.Integer("frames", 1);
    if (state.frames < 1 || state.frames > 512)
        line.Fail("'frames' is between 1 and 512");
    state.motion = DefaultMotion(state.name, set);
    if (line.Has("motion"))
    {
        std::vector<std::string> names;
        for (const auto& [motionName, motion] : Motions())
            names.push_back(motionName);
        state.motion = Motions().at(OneOf(line, "motion", names));
    }
    state.fire = line.Integer("fire", 4);
    if (state.motion == Motion::Turn)
    {
        if (set.kind != SpriteKind::Tower || !set.rotating)
            line.Fail("only a rotating tower turns");
        if (state.fire < 1 || state.frames % state.fire != 0)
            line.Fail("'frames' is a multiple of 'fire' for a turning state");
    }
    if (state.motion == Motion::Turn && state.frames / state.fire != kFacings)
        line.Fail("a turning state has " + std::to_string(kFacings) + " facings: frames = 32 * fire");
    line.CheckAllRead();
    return state;
}

namespace
{
// ---- Drawing helpers ------------------------------------------------------

void Source(cairo_t* cr, const Colour& c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

// Fills the current path with a top-lit gradient of c and outlines it in ink.
void Shade(cairo_t* cr, const Colour& c, double outline)
{
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y2);
    const Colour light = c.Shade(0.3), dark = c.Shade(-0.35);
    cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 0.45, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, c.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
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
    cairo_scale(cr, rx, ry);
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

// A leg from the hip: thigh and shin, the foot swinging by swing (-1..1).
void Leg(cairo_t* cr, double hx, double hy, double length, double swing, double width, const Colour& c)
{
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
    Ellipse(cr, x - r * 0.3, y, r * 0.45, r * 0.45);
    Source(cr, kInk);
    cairo_fill(cr);
}

void Polygon(cairo_t* cr, double cx, double cy, double rx, double ry, int sides, double turn)
{
    for (int i = 0; i < sides; ++i)
    {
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
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// ---- Walker and flyer bodies ---------------------------------------------
// Drawn facing left around the body centre (0, 0) in units of a 64-pixel
// cell; phase runs 0..1 over a walk or flap cycle.

struct Body
{
    const SpriteSet& set;
    double phase;
    bool moving; // legs and wings move; a falling body keeps still
};

double Swing(const Body& b, double offset)
{
    return b.moving ? std::sin(2 * kPi * (b.phase + offset)) : 0;
}

void DrawBug(cairo_t* cr, const Body& b)
{
    for (int i = 0; i < 3; ++i)
        Leg(cr, -10 + 10 * i, 6, 14, Swing(b, i * 0.5) * 0.8, 2.5, b.set.colour.Shade(-0.5));
    Ellipse(cr, -19, 4, 8, 7);
    Shade(cr, b.set.colour.Shade(-0.3), 2);
    Eye(cr, -22, 2, 2.6, b.set.accent);
    cairo_new_sub_path(cr);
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
    const double squash = 0.12 * Swing(b, 0);
    cairo_save(cr);
    cairo_translate(cr, 0, 20);
    cairo_scale(cr, 1 + squash, 1 - squash);
    cairo_move_to(cr, -20, 0);
    cairo_curve_to(cr, -22, -30, 22, -30, 20, 0);
    cairo_close_path(cr);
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
        const double lift = std::max(0.0, Swing(b, side * 0.5)) * 5;
        cairo_rectangle(cr, -11 + side * 12, 8 - lift, 9, 14);
        Shade(cr, side ? dark : dark.Shade(-0.2), 2);
    }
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
    for (int i = 3; i >= 1; --i)
        Glow(cr, 8 * i, bob + 2 * i + 3 * Swing(b, i * 0.2), 9 - 2 * i, b.set.colour, 0.5);
    Glow(cr, 0, bob, 20, b.set.colour, 0.9);
    Ellipse(cr, 0, bob, 9, 9);
    Shade(cr, b.set.colour.Shade(0.4), 1.5);
    Eye(cr, -4, bob - 1, 2.2, b.set.accent);
}

// A membrane wing seen from the side, rising from the shoulder and reaching
// back; flap 1 is up, -1 down. Its trailing edge is scalloped between ribs.
void Wing(cairo_t* cr, double rootX, double flap, double span, const Colour& c, bool back)
{
    const double tipX = rootX + span * 0.6, tipY = -flap * span * 0.85 - 2;
    const double elbowX = rootX + span * 0.15, elbowY = tipY * 0.55 - 5;
    const double endX = rootX + 12, endY = 2;
    cairo_move_to(cr, rootX - 4, -1);
    cairo_curve_to(cr, rootX - 2, elbowY, elbowX - 4, elbowY, elbowX, elbowY);
    cairo_line_to(cr, tipX, tipY);
    for (int i = 1; i <= 3; ++i)
    {
        const double t0 = (i - 1) / 3.0, t1 = i / 3.0;
        const double x0 = tipX + (endX - tipX) * t0, y0 = tipY + (endY - tipY) * t0;
        const double x1 = tipX + (endX - tipX) * t1, y1 = tipY + (endY - tipY) * t1;
        // Each scallop bows towards the shoulder.
        const double mx = (x0 + x1) / 2 - (rootX - (x0 + x1) / 2) * -0.25, my = (y0 + y1) / 2 + 4;
        cairo_curve_to(cr, mx - 3, my - 2, mx + 3, my - 2, x1, y1);
    }
    cairo_close_path(cr);
    Shade(cr, back ? c.Shade(-0.3) : c, 2);
    Line(cr, elbowX, elbowY, tipX + (endX - tipX) / 3, tipY + (endY - tipY) / 3 + 1, 1, kInk);
    Line(cr, elbowX, elbowY, tipX + 2 * (endX - tipX) / 3, tipY + 2 * (endY - tipY) / 3 + 1, 1, kInk);
}

void DrawBat(cairo_t* cr, const Body& b)
{
    const double flap = b.moving ? std::cos(2 * kPi * b.phase) : -0.3;
    Wing(cr, 4, flap, 38, b.set.colour.Shade(-0.1), true);
    Ellipse(cr, 0, 0, 12, 9);
    Shade(cr, b.set.colour, 2);
    cairo_move_to(cr, -10, -6);
    cairo_line_to(cr, -8, -14);
    cairo_line_to(cr, -4, -7);
    Shade(cr, b.set.colour, 1.5);
    Eye(cr, -6, -2, 2.2, b.set.accent);
    Wing(cr, -2, flap * 0.85, 36, b.set.colour.Shade(0.1), false);
}

void DrawDrake(cairo_t* cr, const Body& b)
{
    const double flap = b.moving ? std::cos(2 * kPi * b.phase) : -0.3;
    Wing(cr, 8, flap, 42, b.set.colour.Shade(-0.1), true);
    cairo_move_to(cr, 10, 0);
    cairo_curve_to(cr, 22, 2, 26, -4 + 3 * Swing(b, 0.25), 30, 4);
    Source(cr, kInk);
    cairo_set_line_width(cr, 5);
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
    Wing(cr, 0, flap * 0.85, 40, b.set.colour.Shade(0.15), false);
}

void DrawBody(cairo_t* cr, const Body& b)
{
    static const std::map<std::string, void (*)(cairo_t*, const Body&)> bodies = {
        {"bug", DrawBug},   {"beast", DrawBeast}, {"biped", DrawBiped}, {"blob", DrawBlob},
        {"golem", DrawGolem}, {"wisp", DrawWisp}, {"bat", DrawBat},     {"drake", DrawDrake}};
    bodies.at(b.set.body)(cr, b);
}

// The body centre in the cell and the cell's drawing unit.
Point BodyCentre(const SpriteSet& set)
{
    return {set.width * 0.5, set.height * (set.kind == SpriteKind::Flyer ? 0.45 : 0.55)};
}

double Unit(const SpriteSet& set, double extra = 1)
{
    return std::min(set.width, set.height) / 64.0 * set.scale * extra;
}

// p: 0..1 through the state.
void DrawCreature(cairo_t* cr, const SpriteSet& set, Motion motion, double p)
{
    const Point c = BodyCentre(set);
    const double u = Unit(set);
    const bool flyer = set.kind == SpriteKind::Flyer;
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_scale(cr, u, u);
    Body body{set, p, motion == Motion::Walk || motion == Motion::Flash || motion == Motion::Idle};
    if (motion == Motion::Idle)
        body.phase = 0.1 * std::sin(2 * kPi * p);
    if (flyer && motion == Motion::Walk)
        cairo_translate(cr, 0, -2 * std::sin(2 * kPi * p));
    double alpha = 1;
    if (motion == Motion::Fall)
    {
        // A walker rolls onto its back, a flyer tips nose down; both sink a
        // little and fade (the game fades the last frame out).
        body.phase = 0;
        cairo_translate(cr, 0, 6 * p);
        cairo_rotate(cr, flyer ? -p * kPi / 2 : p * kPi);
        alpha = 1 - 0.65 * p;
    }
    cairo_push_group(cr);
    DrawBody(cr, body);
    if (motion == Motion::Flash)
    {
        // The special ability: the body lights up and a ring goes out.
        const double pulse = std::sin(kPi * p);
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.7 * pulse);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_arc(cr, 0, 0, 10 + 20 * p, 0, 2 * kPi);
        Source(cr, set.accent, 1 - p);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// ---- Towers ---------------------------------------------------------------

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
    const double u = Unit(set, 1.0 / set.scale);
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
    return {t.x, t.y - (set.turret == "mortar" || set.turret == "orb" ? 0 : BarrelLength(set) * Unit(set))};
}

// A rotating turret's facing angle (degrees, 0 down the canvas, 90 to the
// right) for the sector index d the game shows: d = 31 - floor(facing / 11.25).
double FacingOfSector(int d)
{
    return (kFacings - 1 - d) * kSector + kSector / 2;
}

void DrawTower(cairo_t* cr, const SpriteSet& set, const SpriteState& state, int frame)
{
    DrawBase(cr, set);
    if (set.turret == "none")
        return;
    const Point t = TurretPivot(set);
    const double u = Unit(set);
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

// ---- Shots ----------------------------------------------------------------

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
    else
        Glow(cr, 0, 0, 10 + std::sin(2 * kPi * p), set.colour, 1);
    cairo_restore(cr);
}
}

// ---- Frames and points ----------------------------------------------------

void DrawSpriteFrame(cairo_t* cr, const SpriteSet& set, const SpriteState& state, int frame)
{
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, set.width, set.height);
    cairo_clip(cr);
    const double p = state.motion == Motion::Fall || state.motion == Motion::Flash
                         ? (state.frames > 1 ? frame / double(state.frames - 1) : 1)
                         : frame / double(state.frames);
    switch (set.kind)
    {
    case SpriteKind::Walker:
    case SpriteKind::Flyer: DrawCreature(cr, set, state.motion, p); break;
    case SpriteKind::Tower: DrawTower(cr, set, state, frame); break;
    case SpriteKind::Shot: DrawShot(cr, set, state, frame); break;
    }
    cairo_restore(cr);
}

Point PivotPoint(const SpriteSet& set)
{
    return BodyCentre(set);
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
    const double length = BarrelLength(set) * Unit(set);
    for (int d = 0; d < kFacings; ++d)
    {
        const double facing = FacingOfSector(d) * kPi / 180;
        points[(kFacings - d) % kFacings] = stored({t.x + length * std::sin(facing), t.y + length * std::cos(facing)});
    }
    return points;
}
}

namespace layoutgen
{
const SpriteSet* FindSpriteSet(const std::vector<SpriteSet>& sets, const std::string& document, const std::string& set)
{
    const std::string name = set == "." ? "" : set;
    for (const SpriteSet& s : sets)
        if (s.document == document && s.name == name)
            return &s;
    return nullptr;
}
}
