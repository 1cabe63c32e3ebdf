#pragma once

namespace math
{
// Points compare equal when every component differs by at most this much.
inline constexpr float PointTolerance = 0.0002f;

struct Point2
{
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const Point2& o) const;
    bool operator!=(const Point2& o) const { return !(*this == o); }
    Point2 operator+(const Point2& o) const { return {x + o.x, y + o.y}; }
    Point2 operator-(const Point2& o) const { return {x - o.x, y - o.y}; }
    Point2& operator+=(const Point2& o);
};

struct Point3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const Point3& o) const;
    bool operator!=(const Point3& o) const { return !(*this == o); }
    Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point3& operator+=(const Point3& o);
};

// Four floats; also a colour's r, g, b, a.
struct Point4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Component-wise product (colour modulation).
    Point4 operator*(const Point4& o) const { return {x * o.x, y * o.y, z * o.z, w * o.w}; }
};
}
