/*
 * Multiplies and builds the matrices that move points. Matrix3 takes points as columns, with the
 * offset in its last column, so a * b applies b first. Matrix4 takes them as rows, with the offset
 * in its last row, so a * b applies a first. Its Scale, Rotate and Translate add a step after
 * those already in the matrix, while the Set methods overwrite only their own cells.
 */
#include "Core/Math/Matrix.h"

#include <cmath>
#include <cstring>

namespace math
{
Matrix3 Matrix3::operator*(const Matrix3& right) const
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][0] * right.m[0][c] + m[r][1] * right.m[1][c] + m[r][2] * right.m[2][c];
    return out;
}

Point2 Matrix3::TransformPoint(const Point2& p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]};
}

Matrix4::Matrix4(bool identity)
{
    if (identity)
        SetIdentity();
    else
        std::memset(m, 0, sizeof(m));
}

Matrix4 Matrix4::operator*(const Matrix4& right) const
{
    // Starts from zeros because every cell is written below.
    Matrix4 out(false);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m[r][0] * right.m[0][c] + m[r][1] * right.m[1][c] + m[r][2] * right.m[2][c] +
                          m[r][3] * right.m[3][c];
    return out;
}

Matrix4& Matrix4::operator*=(const Matrix4& right)
{
    *this = *this * right;
    return *this;
}

void Matrix4::SetIdentity()
{
    std::memset(m, 0, sizeof(m));
    m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

// Turns about z first, then x, then y. A quarter turn about z takes (1, 0, 0) to (0, 1, 0). The
// last row and column are left as they were.
void Matrix4::SetRotation(const Point3& euler)
{
    double sx = std::sin(static_cast<double>(euler.x)), cx = std::cos(static_cast<double>(euler.x));
    double sy = std::sin(static_cast<double>(euler.y)), cy = std::cos(static_cast<double>(euler.y));
    double sz = std::sin(static_cast<double>(euler.z)), cz = std::cos(static_cast<double>(euler.z));
    m[0][0] = static_cast<float>(sz * sx * sy + cz * cy);
    m[0][1] = static_cast<float>(sz * cx);
    m[0][2] = static_cast<float>(sz * sx * cy - cz * sy);
    m[1][0] = static_cast<float>(cz * sx * sy - sz * cy);
    m[1][1] = static_cast<float>(cz * cx);
    m[1][2] = static_cast<float>(sz * sy + cz * sx * cy);
    m[2][0] = static_cast<float>(sy * cx);
    m[2][1] = static_cast<float>(-sx);
    m[2][2] = static_cast<float>(cy * cx);
}

void Matrix4::Rotate(const Point3& euler)
{
    Matrix4 rotation(true);
    rotation.SetRotation(euler);
    Matrix4 out = *this;
    // All four rows are turned, so an offset already in the matrix swings round the origin too.
    // The last column is kept from the copy.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][0] * rotation.m[0][c] + m[r][1] * rotation.m[1][c] + m[r][2] * rotation.m[2][c];
    *this = out;
}

void Matrix4::Scale(const Point3& s)
{
    // The offset row is scaled as well: an offset of 5 followed by a scale of 2 gives 10.
    for (int r = 0; r < 4; ++r)
    {
        m[r][0] *= s.x;
        m[r][1] *= s.y;
        m[r][2] *= s.z;
    }
}

void Matrix4::Translate(const Point3& t)
{
    // Adding to the last row alone equals a full product only while the last column is (0, 0, 0,
    // 1).
    m[3][0] += t.x;
    m[3][1] += t.y;
    m[3][2] += t.z;
}

void Matrix4::SetScale(const Point3& s)
{
    m[0][0] = s.x;
    m[1][1] = s.y;
    m[2][2] = s.z;
}

void Matrix4::SetTranslation(const Point3& t)
{
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
}

void Matrix4::TransformPoint(Point3& p) const
{
    // The copy is needed because x is overwritten before y and z are computed from it.
    Point3 in = p;
    TransformPoint(in, p);
}

void Matrix4::TransformPoint(const Point3& in, Point3& out) const
{
    out.x = in.x * m[0][0] + in.y * m[1][0] + in.z * m[2][0] + m[3][0];
    out.y = in.x * m[0][1] + in.y * m[1][1] + in.z * m[2][1] + m[3][1];
    out.z = in.x * m[0][2] + in.y * m[1][2] + in.z * m[2][2] + m[3][2];
}
}
