#pragma once

#include "Core/Math/Point.h"

#include <cfloat>

namespace math
{
// An axis-aligned box; empty is min +FLT_MAX and max -FLT_MAX, so the first
// Extend or Merge sets it.
struct BoundingBox
{
    Point3 min = {FLT_MAX, FLT_MAX, FLT_MAX};
    Point3 max = {-FLT_MAX, -FLT_MAX, -FLT_MAX};

    // Corners 0-3 lie at min.y, 4-7 at max.y; any other index gives (0, 0, 0).
    Point3 GetCorner(int index) const;
    void Merge(const BoundingBox& box);
    void Extend(const Point3& point);
    void Reset() { *this = BoundingBox(); }
};
}
