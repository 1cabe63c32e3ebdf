#pragma once

// Level pictures drawn from the level files themselves, so the road on the
// ground follows the links the walkers take: a `*.levels` source names the
// level files; each one's `li` gives the picture's document, its links the
// road, its spots the pads under the build spots, and a seeded scatter of
// trees and rocks keeps clear of both. Trees that stand over the road's
// edge are "^" layers, drawn over the walkers.

#include "Palette.h"
#include "Source.h"

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

namespace layoutgen
{
struct LevelPoint
{
    double x = 0, y = 0;
};

struct LevelCurve
{
    LevelPoint start, anchor, end;
};

struct Decoration
{
    std::string kind; // "tree" or "rock"
    int x = 0, y = 0, size = 0; // the layer's box: x, y, size x size
    bool over = false; // stands over the road: a "^" layer
};

struct LevelPicture
{
    std::string document; // the picture's layer-document folder
    std::vector<LevelCurve> road;
    std::vector<LevelPoint> spots;
    std::vector<Decoration> decorations;
    Colour grass, grass2, road1, edge, pad;
};

// Reads a level line: "level <file relative to the source> [grass=] [grass2=]
// [road=] [edge=] [trees=N] [rocks=N] [over=N] [seed=N]". A level file that
// cannot be read or lacks what the picture needs is an error of the line.
LevelPicture ReadLevelPicture(const Statement& line, const std::filesystem::path& sourceFolder,
                              const Palette& palette);

// The document folder a level's `li` text names: what follows its last
// "/pz/data/", without the file name, under "pz/data/".
std::string LevelDocument(const std::string& li);

// The ground (grass, road, spot pads) at canvas size, or one decoration in
// its own box.
void DrawLevelGround(cairo_t* cr, const LevelPicture& level, int width, int height);
void DrawDecoration(cairo_t* cr, const LevelPicture& level, const Decoration& decoration);
}
