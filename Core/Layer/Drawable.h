#pragma once

#include "Core/Base/DeferredDelete.h"
#include "Core/Base/Result.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Math/Point.h"
#include "Core/Math/Transform.h"
#include "Core/Render/Color.h"

namespace render
{
class Graphics;
}

namespace layer
{
// Angles within this of zero count as no rotation.
inline constexpr float AngleTolerance = 0.0002f;

inline bool IsZeroAngle(float radians)
{
    return radians <= AngleTolerance && radians >= -AngleTolerance;
}

// The placement, look and boxes of one node of a layer tree. Every writer of
// position, rotation or scale marks the transform changed and the bounds
// invalid; content changes mark the own rectangle invalid. UpdateBounds of
// the tree makes both valid again.
class Drawable : public base::DeferredDeletable
{
public:
    Drawable() = default;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;
    ~Drawable() override = default;

    virtual LWResultEnum DrawSelf(render::Graphics& graphics) = 0;
    // Recomputes the own box from the content (local space, z 0).
    virtual void UpdateOwnRect() {}

    // Changes nothing unless some component moves by more than 0.0002.
    void SetPosition(const math::Point3& position);
    // Each changes only when the value differs at all.
    void SetX(float x);
    void SetY(float y);
    void SetRotation(const math::Point3& radians);
    void SetScale(const math::Point3& scale);
    // For writers that change the placement as a whole (animations, the
    // cursor): the world transform and the bounds are rebuilt.
    void MarkTransformChanged();

    void SetAlpha(float alpha) { mAlpha = alpha; }
    void SetVisible(bool visible) { mVisible = visible; }
    void SetHitEnabled(bool enabled) { mHitEnabled = enabled; }
    // Tint mode draws with the tint shader: the colour replaces the texture's
    // colours by the tint amount.
    void SetTintMode(bool tint) { mTintMode = tint; }
    void SetTintAmount(float amount) { mTintAmount = amount; }
    void SetColor(const render::Color& color) { mColor = color; }
    void SetAdditive(bool additive) { mAdditive = additive; }

    const math::Point3& GetPosition() const { return mPosition; }
    const math::Point3& GetRotation() const { return mRotation; }
    const math::Point3& GetScale() const { return mScale; }
    float GetAlpha() const { return mAlpha; }
    bool IsVisible() const { return mVisible; }
    bool IsHitEnabled() const { return mHitEnabled; }
    bool IsTintMode() const { return mTintMode; }
    float GetTintAmount() const { return mTintAmount; }
    const render::Color& GetColor() const { return mColor; }
    bool IsAdditive() const { return mAdditive; }
    // The world transform as of the last draw.
    const math::Transform3D& GetTransform() const { return mTransform; }
    bool HasOwnRect() const { return mHasOwnRect; }
    const math::BoundingBox& GetOwnBox() const { return mOwnBox; }
    const math::BoundingBox& GetChildBox() const { return mChildBox; }
    // The child box in the parent's space.
    const math::BoundingBox& GetBounds() const { return mBounds; }

    // Not turned about x or y: a point can be mapped into its space in 2D.
    bool IsFlat() const { return IsZeroAngle(mRotation.x) && IsZeroAngle(mRotation.y); }

protected:
    void InvalidateOwnRect() { mOwnRectValid = false; }

    math::Point3 mPosition;
    math::Point3 mRotation;
    math::Point3 mScale{1.0f, 1.0f, 1.0f};
    float mAlpha = 1.0f;
    bool mVisible = true;
    bool mHitEnabled = true;
    bool mTransformChanged = false;
    bool mTintMode = false;
    render::Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mTintAmount = 0.0f;
    bool mAdditive = false;
    math::Transform3D mTransform;
    bool mHasOwnRect = false;
    bool mOwnRectValid = true;
    math::BoundingBox mOwnBox;
    math::BoundingBox mChildBox;
    bool mBoundsValid = true;
    math::BoundingBox mBounds;
};
}
