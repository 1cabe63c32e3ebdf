#pragma once

#include "Core/Math/Point.h"

namespace math
{
// 3x3, row-major, column-vector convention for 2D points:
// x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12.
struct Matrix3
{
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    void SetIdentity() { *this = Matrix3(); }
    // this x right: applied to a point, right acts first.
    Matrix3 operator*(const Matrix3& right) const;
    Point2 TransformPoint(const Point2& p) const;
};

// 4x4, row-major, row-vector convention: x' = x m00 + y m10 + z m20 + m30;
// the translation is the fourth row.
struct Matrix4
{
    float m[4][4];

    // Identity when true, zero otherwise.
    explicit Matrix4(bool identity = true);

    // this x right: applied to a point, this acts first.
    Matrix4 operator*(const Matrix4& right) const;
    Matrix4& operator*=(const Matrix4& right);

    void SetIdentity();
    // Writes the upper 3x3 with the rotation by z, then x, then y (radians).
    void SetRotation(const Point3& euler);
    // this = this x rotation (upper 3x3 only; the fourth column is kept).
    void Rotate(const Point3& euler);
    // Columns 0, 1, 2 of every row, the translation row included, times x, y, z.
    void Scale(const Point3& s);
    void Translate(const Point3& t);
    void SetScale(const Point3& s);
    void SetTranslation(const Point3& t);

    void TransformPoint(Point3& p) const;
    void TransformPoint(const Point3& in, Point3& out) const;
};
}
