#pragma once

// Transforms that collect translate, scale and rotate calls. Calls apply in
// the order they are made, each after the previous ones. Parameters are kept
// in a lazy form and turned into a matrix only when asked; a call the lazy
// form cannot express switches to matrix mode, where every later call
// multiplies the matrix directly.

#include "Core/Math/Matrix.h"
#include "Core/Math/Point.h"

namespace math
{
// Lazy form: p -> Rotation or Scale applied to (p + pre), then + post.
class Transform2D
{
public:
    Transform2D() = default;

    void Translate(float x, float y);
    void Scale(float sx, float sy);
    void Rotate(float radians);
    void RotateDegrees(float degrees);
    void Reset() { *this = Transform2D(); }

    const Matrix3& GetMatrix() const;

    bool IsMatrixMode() const { return mMatrixMode; }
    bool HasRotation() const { return mHasRotation; }
    bool HasScale() const { return mHasScale; }
    const Point2& GetPreTranslation() const { return mPreTranslation; }
    const Point2& GetPostTranslation() const { return mPostTranslation; }
    const Point2& GetScale() const { return mScale; }
    float GetRotation() const { return mRotation; }

private:
    void SwitchToMatrixMode();
    // Matrix mode: the operation applies after everything so far.
    void Apply(const Matrix3& op);

    mutable Matrix3 mMatrix;
    mutable bool mDirty = true;
    bool mMatrixMode = false;
    bool mHasRotation = false;
    bool mHasScale = false;
    Point2 mPreTranslation;
    Point2 mPostTranslation;
    Point2 mScale = {1.0f, 1.0f};
    float mRotation = 0.0f;
};

// Lazy form: p -> (p + pre) scaled or rotated (one rotation at most), + post.
class Transform3D
{
public:
    Transform3D() = default;

    void Translate(float x, float y, float z);
    void Scale(float x, float y, float z);
    // Euler angles in radians, as Matrix4::SetRotation.
    void Rotate(float x, float y, float z);
    // Appends the other transform: its calls apply after this one's.
    void Combine(const Transform3D& other);
    void Reset() { *this = Transform3D(); }

    const Matrix4& GetMatrix() const;

    bool IsMatrixMode() const { return mMatrixMode; }
    bool HasRotation() const { return mHasRotation; }
    bool HasScale() const { return mHasScale; }

private:
    void SwitchToMatrixMode();

    bool mMatrixMode = false;
    bool mHasRotation = false;
    bool mHasScale = false;
    Point3 mPreTranslation;
    Point3 mPostTranslation;
    Point3 mScale = {1.0f, 1.0f, 1.0f};
    Point3 mRotation;
    mutable Matrix4 mMatrix;
    mutable bool mDirty = true;
};
}
