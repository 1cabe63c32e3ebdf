/*
 * Packs picture sizes onto pages, tallest first, one page per round. A round tries the page sizes
 * from small to large and takes the first that holds all the pictures left, or the largest page
 * when none does; the rest go to the next round. Sorting moves only indices, so the placements
 * stay in the caller's order.
 */
#include "Atlas.h"

#include <algorithm>
#include <numeric>

namespace layoutgen
{
namespace
{
// Shelf packing of the pictures in order into a page; returns those that did not fit.
std::vector<size_t> Shelve(const std::vector<Size>& pictures, const std::vector<size_t>& order, Size page,
                           std::vector<AtlasPlacement>& placements, int pageIndex)
{
    std::vector<size_t> left;
    int x = kAtlasGap, y = kAtlasGap, shelf = 0;
    for (size_t i : order)
    {
        const Size& p = pictures[i];
        if (x + p.width + kAtlasGap > page.width)
        {
            x = kAtlasGap;
            y += shelf + kAtlasGap;
            shelf = 0;
        }
        if (x + p.width + kAtlasGap > page.width || y + p.height + kAtlasGap > page.height)
        {
            // The loop goes on, because a smaller picture later in the order may still fit.
            left.push_back(i);
            continue;
        }
        // Attempts on pages that prove too small write here too; the final attempt or a later
        // round overwrites them.
        placements[i] = {pageIndex, x, y};
        x += p.width + kAtlasGap;
        shelf = std::max(shelf, p.height);
    }
    return left;
}

// Page sizes from the smallest area up: 64 x 64, 128 x 64, 128 x 128 ...
std::vector<Size> PageSizes()
{
    std::vector<Size> sizes;
    for (int side = 64; side <= kAtlasMaxPage; side *= 2)
    {
        if (side > 64)
            sizes.push_back({side, side / 2});
        sizes.push_back({side, side});
    }
    return sizes;
}
}

bool PackAtlas(const std::vector<Size>& pictures, AtlasLayout& out)
{
    out = AtlasLayout();
    out.placements.resize(pictures.size());
    // After this check the first picture of a round fits the largest page, so each round places at
    // least one and the loop below ends.
    for (const Size& p : pictures)
        if (p.width + 2 * kAtlasGap > kAtlasMaxPage || p.height + 2 * kAtlasGap > kAtlasMaxPage)
            return false;
    // Tallest first keeps the shelves full; ties keep the document order.
    std::vector<size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&pictures](size_t a, size_t b) {
        return pictures[a].height != pictures[b].height ? pictures[a].height > pictures[b].height
                                                        : pictures[a].width > pictures[b].width;
    });
    while (!order.empty())
    {
        const int pageIndex = static_cast<int>(out.pages.size());
        std::vector<size_t> left;
        for (const Size& page : PageSizes())
        {
            left = Shelve(pictures, order, page, out.placements, pageIndex);
            if (left.empty() || (page.width == kAtlasMaxPage && page.height == kAtlasMaxPage))
            {
                out.pages.push_back(page);
                break;
            }
        }
        order = left;
    }
    return true;
}
}
