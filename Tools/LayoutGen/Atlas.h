#pragma once

// Packs the pictures of a layer document into atlas pages: power-of-two
// pages of at most 2048 x 2048, the smallest page that holds everything (or,
// when nothing does, full pages and then the smallest for the rest), with
// clear pixels between pictures against filtering bleed. The same sizes give
// the same placement.

#include <vector>

namespace layoutgen
{
struct Size
{
    int width = 0, height = 0;
};

struct AtlasPlacement
{
    int page = 0, x = 0, y = 0;
};

struct AtlasLayout
{
    std::vector<Size> pages;
    std::vector<AtlasPlacement> placements; // one per picture, in the given order
};

constexpr int kAtlasMaxPage = 2048;
constexpr int kAtlasGap = 2;

// False when a picture is larger than a page can hold.
bool PackAtlas(const std::vector<Size>& pictures, AtlasLayout& out);
}
