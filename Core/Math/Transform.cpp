/*
 * Collects moves, turns and scales as a few pending numbers and multiplies matrices only when it
 * has to. Each operation either folds into the pending values and marks the cached matrix stale,
 * or calls SwitchToMatrixMode, which bakes them, and then multiplies the result. GetMatrix builds
 * the cache on demand. In the lazy form a rotation and a scale are never pending together, and
 * both GetMatrix methods rely on that.
 */
#include "Core/Math/Transform.h"

#include "Core/Math/Math.h"

#include <cmath>

namespace math
{
namespace
{
Matrix3 TranslationMatrix(float x, float y)
{
    Matrix3 t;
    t.m[0][2] = x;
    t.m[1][2] = y;
    return t;
}

Matrix3 ScaleMatrix(float sx, float sy)
{
    Matrix3 s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    return s;
}

Matrix3 RotationMatrix(float radians)
{
    float c = std::cos(radians), s = std::sin(radians);
    Matrix3 r;
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

// An exact test, unlike the points' tolerant ==: an offset of 0.0001 still counts as a translation
// and is not dropped.
bool IsZero(const Point2& p) { return p.x == 0.0f && p.y == 0.0f; }
bool IsZero(const Point3& p) { return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f; }
}

void Transform2D::Translate(float x, float y)
{
    if (mMatrixMode)
        return Apply(TranslationMatrix(x, y));
    // After Scale(2, 2), a move by (3, 0) goes to the post-translation, so point (1, 0) maps to 2
    // + 3 = 5 and not to (1 + 3) * 2 = 8.
    Point2& target = mHasRotation || mHasScale ? mPostTranslation : mPreTranslation;
    target += Point2{x, y};
    mDirty = true;
}

void Transform2D::Rotate(float radians)
{
    // A rotation after a pending scale or post-translation has no lazy form:
    // adding it to the pending rotation would also turn the translation.
    if (!mMatrixMode && !mHasScale && IsZero(mPostTranslation))
    {
        mRotation += radians;
        mHasRotation = true;
        mDirty = true;
        return;
    }
    SwitchToMatrixMode();
    Apply(RotationMatrix(radians));
}

void Transform2D::RotateDegrees(float degrees)
{
    Rotate(degrees * DegToRad);
}

void Transform2D::Scale(float sx, float sy)
{
    // Lazy only for a scale that nothing but an earlier scale precedes, and
    // for a negative x only when it makes an exact flip.
    bool lazy = !mMatrixMode && !mHasRotation && IsZero(mPreTranslation) && IsZero(mPostTranslation) &&
                sy >= 0.0f && (sx >= 0.0f || mScale.x * sx == -1.0f);
    if (lazy)
    {
        mScale.x *= sx;
        mScale.y *= sy;
        mHasScale = true;
        mDirty = true;
        return;
    }
    SwitchToMatrixMode();
    Apply(ScaleMatrix(sx, sy));
}

const Matrix3& Transform2D::GetMatrix() const
{
    if (mDirty && !mMatrixMode)
    {
        mMatrix = TranslationMatrix(mPreTranslation.x, mPreTranslation.y);
        if (mHasScale)
        {
            // Overwriting the diagonal is enough because a lazy scale requires a zero
            // pre-translation; with one, the last column would need scaling too.
            mMatrix.m[0][0] = mScale.x;
            mMatrix.m[1][1] = mScale.y;
        }
        else if (mHasRotation)
        {
            mMatrix = RotationMatrix(mRotation) * mMatrix;
        }
        if (!IsZero(mPostTranslation))
            mMatrix = TranslationMatrix(mPostTranslation.x, mPostTranslation.y) * mMatrix;
    }
    mDirty = false;
    return mMatrix;
}

void Transform2D::SwitchToMatrixMode()
{
    // The pending values must be baked before the flag is set, since GetMatrix no longer rebuilds
    // from them in matrix mode.
    GetMatrix();
    mMatrixMode = true;
}

void Transform2D::Apply(const Matrix3& op)
{
    mMatrix = op * mMatrix;
}

void Transform3D::Translate(float x, float y, float z)
{
    if (mMatrixMode)
        return mMatrix.Translate({x, y, z});
    Point3& target = mHasRotation || mHasScale ? mPostTranslation : mPreTranslation;
    target += Point3{x, y, z};
    mDirty = true;
}

void Transform3D::Rotate(float x, float y, float z)
{
    if (!mMatrixMode && !mHasRotation && !mHasScale)
    {
        // Euler angles of two rotations do not add up, so a second rotation goes to the matrix,
        // unlike in 2D. The post-translation needs no test: it is filled only once a rotation or
        // scale is pending.
        mRotation = {x, y, z};
        mHasRotation = true;
        mDirty = true;
        return;
    }
    SwitchToMatrixMode();
    mMatrix.Rotate({x, y, z});
}

void Transform3D::Scale(float x, float y, float z)
{
    // A pre-translation is allowed here, unlike in 2D, because Matrix4::Scale also scales the
    // translation row.
    if (!mMatrixMode && !mHasRotation && IsZero(mPostTranslation) && x >= 0.0f && y >= 0.0f && z >= 0.0f)
    {
        mScale = {mScale.x * x, mScale.y * y, mScale.z * z};
        mHasScale = true;
        mDirty = true;
        return;
    }
    SwitchToMatrixMode();
    mMatrix.Scale({x, y, z});
}

void Transform3D::Combine(const Transform3D& other)
{
    if (other.mMatrixMode)
    {
        SwitchToMatrixMode();
        // The other matrix can be read directly: entering matrix mode has already built it.
        mMatrix *= other.mMatrix;
        return;
    }
    // Replays the other's lazy form in its own order. If this moves x by 1 and the other scales by
    // 2 and then moves by 3, x = 0 goes to 1, 2 and then 5.
    Translate(other.mPreTranslation.x, other.mPreTranslation.y, other.mPreTranslation.z);
    if (other.mHasScale)
        Scale(other.mScale.x, other.mScale.y, other.mScale.z);
    if (other.mHasRotation)
        Rotate(other.mRotation.x, other.mRotation.y, other.mRotation.z);
    Translate(other.mPostTranslation.x, other.mPostTranslation.y, other.mPostTranslation.z);
}

const Matrix4& Transform3D::GetMatrix() const
{
    if (mDirty && !mMatrixMode)
    {
        mMatrix.SetIdentity();
        mMatrix.SetTranslation(mPreTranslation);
        if (mHasScale)
            mMatrix.Scale(mScale);
        else if (mHasRotation)
            mMatrix.Rotate(mRotation);
        if (!IsZero(mPostTranslation))
            mMatrix.Translate(mPostTranslation);
    }
    mDirty = false;
    return mMatrix;
}

void Transform3D::SwitchToMatrixMode()
{
    GetMatrix();
    mMatrixMode = true;
}
}
