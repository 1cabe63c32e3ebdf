/*
 * Grows axis-aligned boxes by other boxes or points and lists their corners. An empty box needs no
 * special case, because its extreme values lose every comparison.
 */
#include "Core/Math/BoundingBox.h"

#include <algorithm>

namespace math
{
Point3 BoundingBox::GetCorner(int index) const
{
    // Corners i and i + 4 differ only in y; each four go round their face in order.
    switch (index)
    {
    case 0: return {min.x, min.y, min.z};
    case 1: return {min.x, min.y, max.z};
    case 2: return {max.x, min.y, max.z};
    case 3: return {max.x, min.y, min.z};
    case 4: return {min.x, max.y, min.z};
    case 5: return {min.x, max.y, max.z};
    case 6: return {max.x, max.y, max.z};
    case 7: return {max.x, max.y, min.z};
    default: return {0.0f, 0.0f, 0.0f};
    }
}

void BoundingBox::Merge(const BoundingBox& box)
{
    min = {std::min(min.x, box.min.x), std::min(min.y, box.min.y), std::min(min.z, box.min.z)};
    max = {std::max(max.x, box.max.x), std::max(max.y, box.max.y), std::max(max.z, box.max.z)};
}

void BoundingBox::Extend(const Point3& point)
{
    Merge(BoundingBox{point, point});
}
}
