/*
 * Turns a parsed level line into a LevelPicture and draws it with Cairo. Reading comes first: the
 * level file's links become road curves and its spots become pads, the palette gives the colours,
 * and a seeded scatter then places trees and rocks around both. Drawing only reads that finished
 * picture, the ground in one call and each decoration in another, so a decoration's place and its
 * "over" flag are settled before anything is painted. The random numbers come from fixed seeds or
 * the line's own, which keeps repeated runs identical.
 */
#include "LevelPictures.h"

#include <tinyxml2.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace layoutgen
{
namespace
{
// Bounds of the scatter. The ground is sized by its caller instead, so both must agree or
// decorations miss the painted area.
constexpr int kCanvasWidth = 1024, kCanvasHeight = 768;
// The edge is stroked under the road, so (66 - 54) / 2 = 6 units of it show on either side.
constexpr double kRoadWidth = 54, kEdgeWidth = 66;

LevelPoint Bezier(const LevelCurve& c, double t)
{
    const double u = 1 - t;
    return {u * u * c.start.x + 2 * t * u * c.anchor.x + t * t * c.end.x,
            u * u * c.start.y + 2 * t * u * c.anchor.y + t * t * c.end.y};
}

double Distance(const LevelPoint& a, const LevelPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Nearest of 41 samples per curve, measured to the road's centre line and not its edge. A level
// with no links gives 1e9, which passes every minimum distance but fails the "over" trees'
// maximum.
double RoadDistance(const LevelPicture& level, const LevelPoint& p)
{
    double best = 1e9;
    for (const LevelCurve& curve : level.road)
        for (int i = 0; i <= 40; ++i)
            best = std::min(best, Distance(p, Bezier(curve, i / 40.0)));
    return best;
}

// A small deterministic generator, so the same seed scatters the same way.
class Scatter
{
public:
    explicit Scatter(unsigned seed) : mState(seed * 2654435761u + 1) {}
    // Gives a value from 0 up to but not including 1, from the upper 24 bits of the state. The
    // unsigned overflow is intended and well defined.
    double Next()
    {
        mState = mState * 1664525u + 1013904223u;
        return (mState >> 8) / double(1 << 24);
    }

private:
    unsigned mState;
};

void SetColour(cairo_t* cr, const Colour& c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

void RoadPath(cairo_t* cr, const LevelCurve& c)
{
    // The quadratic curve as the cubic Cairo draws.
    cairo_move_to(cr, c.start.x, c.start.y);
    // Each control point lies two thirds of the way from its end to the anchor, which gives
    // exactly the same curve. With x at 0, 30 and 60 the controls fall at 20 and 40.
    cairo_curve_to(cr, c.start.x + 2.0 / 3 * (c.anchor.x - c.start.x), c.start.y + 2.0 / 3 * (c.anchor.y - c.start.y),
                   c.end.x + 2.0 / 3 * (c.anchor.x - c.end.x), c.end.y + 2.0 / 3 * (c.anchor.y - c.end.y), c.end.x,
                   c.end.y);
}

void StrokeRoad(cairo_t* cr, const LevelPicture& level, const Colour& colour, double width, double alpha)
{
    // Each link starts its own subpath, so links are not joined to each other; the round caps fill
    // the notch where two meet at an angle.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, width);
    SetColour(cr, colour, alpha);
    // One path, so a see-through stroke does not darken where links meet.
    for (const LevelCurve& curve : level.road)
        RoadPath(cr, curve);
    cairo_stroke(cr);
}

// Needs the road and spots already filled in. All passes share one generator and avoid what is
// already placed, so changing one count or the order of passes moves the later decorations too.
void ScatterDecorations(LevelPicture& level, const Statement& line)
{
    Scatter random(static_cast<unsigned>(line.Integer("seed", 1)));
    const int trees = line.Integer("trees", 14), rocks = line.Integer("rocks", 8), over = line.Integer("over", 2);
    auto clear = [&](const LevelPoint& p, double road, double spot) {
        if (RoadDistance(level, p) < road)
            return false;
        for (const LevelPoint& s : level.spots)
            if (Distance(p, s) < spot)
                return false;
        // Compares centres, and only the placed decoration's size counts: a 72-unit tree keeps
        // later centres 57.6 units away.
        for (const Decoration& d : level.decorations)
            if (Distance(p, {d.x + d.size / 2.0, d.y + d.size / 2.0}) < d.size * 0.8)
                return false;
        return true;
    };
    auto place = [&](const std::string& kind, int count, int size, double road, double roadMax) {
        // The cap on tries ends the search on a crowded level, which then gets fewer decorations
        // than asked for.
        for (int placed = 0, tries = 0; placed < count && tries < 4000; ++tries)
        {
            const LevelPoint p{20 + random.Next() * (kCanvasWidth - 40), 20 + random.Next() * (kCanvasHeight - 40)};
            if (!clear(p, road, 60) || RoadDistance(level, p) > roadMax)
                continue;
            // The candidate point is the centre, the stored box its top left corner, which may be
            // negative near the border. Only the pass with a real upper limit on road distance
            // marks its trees as over.
            level.decorations.push_back({kind, static_cast<int>(p.x) - size / 2, static_cast<int>(p.y) - size / 2,
                                         size, roadMax < 1e8});
            ++placed;
        }
    };
    // Over the road's edge first, where the walkers pass under the crowns.
    place("tree", over, 80, kRoadWidth / 2 + 8, kRoadWidth / 2 + 22);
    // At 70 units from the centre line, a crown of radius 0.38 * 72 = 27 stays clear of the road's
    // edge at 33.
    place("tree", trees, 72, 70, 1e9);
    place("rock", rocks, 40, 55, 1e9);
}
}

// For example "x/pz/data/levels/one.xml" gives "pz/data/levels". Text without the marker, or with
// no folder after it, gives an empty string, which the reader reports as an error.
std::string LevelDocument(const std::string& li)
{
    const std::string marker = "/pz/data/";
    const size_t at = li.rfind(marker);
    if (at == std::string::npos)
        return {};
    const std::string rest = li.substr(at + marker.size());
    const size_t separator = rest.find_last_of("/\\");
    if (separator == std::string::npos || separator == 0)
        return {};
    return "pz/data/" + rest.substr(0, separator);
}

LevelPicture ReadLevelPicture(const Statement& line, const std::filesystem::path& sourceFolder,
                              const Palette& palette)
{
    line.ExpectWords(1);
    const std::filesystem::path file = sourceFolder / line.Word(0, "a level file");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    tinyxml2::XMLDocument xml;
    if (!in || xml.Parse(text.str().c_str(), text.str().size()) != tinyxml2::XML_SUCCESS || !xml.RootElement())
        line.Fail("cannot read the level file " + file.generic_string());
    const tinyxml2::XMLElement* map = xml.RootElement();
    const tinyxml2::XMLElement* li = map->FirstChildElement("li");
    const tinyxml2::XMLElement* points = map->FirstChildElement("points");
    const tinyxml2::XMLElement* links = map->FirstChildElement("links");
    const tinyxml2::XMLElement* spots = map->FirstChildElement("spots");
    if (!li || !li->GetText() || !points || !links || !spots)
        line.Fail("the level file needs <li>, <points>, <links> and <spots>");

    LevelPicture level;
    level.document = LevelDocument(li->GetText());
    if (level.document.empty())
        line.Fail("the level's <li> names no folder under /pz/data/");
    // Finds a point by id, the first match winning. A missing attribute reads as 0, for links and
    // points alike.
    auto point = [&](int id) {
        for (const tinyxml2::XMLElement* p = points->FirstChildElement(); p; p = p->NextSiblingElement())
            if (p->IntAttribute("id", 0) == id)
                return LevelPoint{p->DoubleAttribute("x", 0), p->DoubleAttribute("y", 0)};
        line.Fail("a link of the level names point " + std::to_string(id) + ", which it lacks");
    };
    for (const tinyxml2::XMLElement* l = links->FirstChildElement(); l; l = l->NextSiblingElement())
        level.road.push_back({point(l->IntAttribute("sid", 0)),
                              {l->DoubleAttribute("anchor_x", 0), l->DoubleAttribute("anchor_y", 0)},
                              point(l->IntAttribute("eid", 0))});
    for (const tinyxml2::XMLElement* s = spots->FirstChildElement("spot"); s; s = s->NextSiblingElement())
        level.spots.push_back({s->DoubleAttribute("x", 0), s->DoubleAttribute("y", 0)});
    level.grass = palette.Get(line, "grass", "moss");
    level.grass2 = palette.Get(line, "grass2", "forest");
    level.road1 = palette.Get(line, "road", "wheat");
    level.edge = palette.Get(line, "edge", "bark");
    level.pad = palette.Get(line, "pad", "well");
    // Comes after the road and spots are read, since it tests against them, and before
    // CheckAllRead, since it reads the seed and the counts from the line.
    ScatterDecorations(level, line);
    line.CheckAllRead();
    return level;
}

void DrawLevelGround(cairo_t* cr, const LevelPicture& level, int width, int height)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, level.grass.r, level.grass.g, level.grass.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, level.grass2.r, level.grass2.g, level.grass2.b);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // Cairo's context holds its own reference to the pattern while it is the source, so this
    // releases only ours.
    cairo_pattern_destroy(gradient);
    // Tufts of lighter and darker grass.
    Scatter random(7);
    // The fixed seed gives every level the same tuft pattern, whatever its line's seed. The tufts
    // go down before the road, which covers those in its way.
    for (int i = 0; i < 900; ++i)
    {
        const double x = random.Next() * width, y = random.Next() * height;
        SetColour(cr, level.grass.Shade(random.Next() < 0.5 ? 0.25 : -0.3), 0.35);
        cairo_arc(cr, x, y, 1.5 + random.Next() * 2.5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    StrokeRoad(cr, level, level.edge, kEdgeWidth, 1);
    StrokeRoad(cr, level, level.road1, kRoadWidth, 1);
    StrokeRoad(cr, level, level.road1.Shade(0.25), kRoadWidth * 0.4, 0.35);
    for (const LevelPoint& spot : level.spots)
    {
        SetColour(cr, level.pad, 0.45);
        cairo_save(cr);
        cairo_translate(cr, spot.x, spot.y + 4);
        cairo_scale(cr, 1, 0.7);
        // The circle is added under the squashed scale, giving an ellipse 42 by 29.4 in radius.
        // Restoring before the fill is fine, as Cairo keeps path points already transformed.
        cairo_arc(cr, 0, 0, 42, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
}

// Draws from the origin in fractions of the box size, so the caller must place the box. Any kind
// other than "rock" becomes a tree.
void DrawDecoration(cairo_t* cr, const LevelPicture& level, const Decoration& d)
{
    const double s = d.size;
    if (d.kind == "rock")
    {
        SetColour(cr, Colour{0, 0, 0, 1}, 0.3);
        cairo_save(cr);
        // The shadow sits lower and slightly right of the stone: at size 40 it reaches down to 34
        // while the stone ends at 31.
        cairo_translate(cr, s / 2 + 2, s * 0.62);
        cairo_scale(cr, 1, 0.55);
        cairo_arc(cr, 0, 0, s * 0.42, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        const Colour stone{0.55, 0.55, 0.53, 1};
        SetColour(cr, stone);
        cairo_save(cr);
        cairo_translate(cr, s / 2, s / 2);
        cairo_scale(cr, 1, 0.7);
        cairo_arc(cr, 0, 0, s * 0.4, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        SetColour(cr, stone.Shade(0.4), 0.8);
        cairo_arc(cr, s * 0.42, s * 0.4, s * 0.12, 0, 2 * M_PI);
        cairo_fill(cr);
        return;
    }
    // A tree: shadow, trunk, three layers of crown.
    SetColour(cr, Colour{0, 0, 0, 1}, 0.3);
    cairo_arc(cr, s * 0.56, s * 0.58, s * 0.38, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColour(cr, level.edge);
    cairo_rectangle(cr, s * 0.45, s * 0.55, s * 0.1, s * 0.3);
    cairo_fill(cr);
    // Leaves a little darker than the grass, lit from the top left.
    const Colour crown = level.grass.Shade(-0.25);
    const double radii[] = {0.38, 0.28, 0.16};
    for (int i = 0; i < 3; ++i)
    {
        // Each layer is smaller, lighter and shifted up and left, from radius 0.38 at (0.5, 0.45)
        // to 0.16 at (0.42, 0.35).
        cairo_arc(cr, s * (0.5 - 0.04 * i), s * (0.45 - 0.05 * i), s * radii[i], 0, 2 * M_PI);
        SetColour(cr, crown.Shade(0.16 * i));
        // Keeps the circle for the outline below; the stroke then clears it, so the next layer
        // starts with an empty path.
        cairo_fill_preserve(cr);
        SetColour(cr, crown.Shade(-0.5), 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}
}
