#pragma once

// Sprite sets drawn frame by frame from a few parameters: walkers and flyers
// (a body, its colours, legs or wings moving with the frame index, a fall and
// fade for death, a flash for the special ability), towers (a base and a
// turret, turned for every facing of a rotating kind, with firing points) and
// shots.

#include "Palette.h"
#include "Source.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace layoutgen
{
enum class SpriteKind
{
    Walker,
    Flyer,
    Tower,
    Shot
};

enum class Motion
{
    Walk,   // legs or wings cycle once over the frames
    Fall,   // tips over and fades out
    Flash,  // a bright pulse with a ring
    Idle,   // a slight pulse
    Recoil, // a fixed turret fires
    Spin,   // a shot turns once over the frames
    Turn    // a rotating turret: every facing followed by its firing frames
};

struct SpriteState
{
    std::string name; // "" is the set's unnamed state
    int frames = 1;
    Motion motion = Motion::Idle;
    int fire = 4; // firing frames per facing of Motion::Turn
};

struct Point
{
    double x = 0, y = 0;
};

struct SpriteSet
{
    std::string document;
    std::string name; // "" is the document's root
    SpriteKind kind = SpriteKind::Walker;
    int width = 64, height = 64;
    std::string body, base, turret;
    Colour colour, accent;
    double scale = 1;
    int barrels = 1;
    bool rotating = false;
    std::vector<SpriteState> states;

    const SpriteState* FindState(const std::string& state) const;
    // Where the game's pictures of a state live in the document: "<set>/<state>/".
    std::string Folder(const std::string& state) const;
};

// A "set" line, and a "state" line of that set.
SpriteSet ReadSpriteSet(const Statement& line, const std::string& document, const Palette& palette);
SpriteState ReadSpriteState(const Statement& line, const SpriteSet& set);

// Draws one frame of a state into a cell of the set's size at the origin.
void DrawSpriteFrame(cairo_t* cr, const SpriteSet& set, const SpriteState& state, int frame);

// The points the game reads: the body's aim point (walkers, flyers), the
// base's centre (towers) and the muzzle for each facing in the order the game
// reads "s_point" (towers).
Point PivotPoint(const SpriteSet& set);
Point BasePoint(const SpriteSet& set);
std::vector<Point> MuzzlePoints(const SpriteSet& set);

// The set named set ("." for the root set) in the document, or null.
const SpriteSet* FindSpriteSet(const std::vector<SpriteSet>& sets, const std::string& document, const std::string& set);
}
