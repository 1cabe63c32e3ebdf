/*
 * Compares points by tolerance and adds them in place; since near-equality is not transitive, the
 * equality operators do not suit hashing or sorting keys.
 */
#include "Core/Math/Point.h"

#include <cmath>

namespace math
{
namespace
{
bool Near(float a, float b) { return std::fabs(a - b) <= PointTolerance; }
}

bool Point2::operator==(const Point2& o) const
{
    return Near(x, o.x) && Near(y, o.y);
}

Point2& Point2::operator+=(const Point2& o)
{
    x += o.x;
    y += o.y;
    return *this;
}

bool Point3::operator==(const Point3& o) const
{
    return Near(x, o.x) && Near(y, o.y) && Near(z, o.z);
}

Point3& Point3::operator+=(const Point3& o)
{
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
}
}
