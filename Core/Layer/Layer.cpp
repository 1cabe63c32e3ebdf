/*
 * Keeps a tree of layers and passes two kinds of work through it. Drawing goes down: a layer
 * settles its world transform and alpha before its children read them. Bounds go up: UpdateBounds
 * asks the children first, merges their boxes in this layer's space and carries the sum into the
 * parent's space. Change flags let transforms and boxes that are still current be kept. ToLocal
 * and CanvasToLocal take a point down the same chain, from parent space to layer space.
 */
#include "Core/Layer/Layer.h"

#include "Core/Math/Math.h"
#include "Core/Math/Matrix.h"

#include <algorithm>

namespace layer
{
namespace
{
bool IsEmpty(const math::BoundingBox& box)
{
    // A reset box has its minimum above its maximum on all three axes, so x alone tells.
    return box.min.x > box.max.x;
}
}

Layer::~Layer()
{
    if (mParent)
        mParent->RemoveChild(this);
    for (Layer* child : mChildren)
    {
        // A child that kept this pointer would later call RemoveChild on a deleted parent.
        child->mParent = nullptr;
        child->mParentChanged = true;
    }
}

void Layer::AddChild(Layer* child)
{
    // Adding a layer that is already a child here moves it to the end of the list.
    if (child->mParent)
        child->mParent->RemoveChild(child);
    mChildren.push_back(child);
    child->mParent = this;
    // Its world transform and this layer's child box must take it in.
    child->mParentChanged = true;
    mBoundsValid = false;
}

void Layer::RemoveChild(Layer* child)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return;
    mChildren.erase(it);
    child->mParent = nullptr;
    child->mParentChanged = true;
    mBoundsValid = false;
}

LWResultEnum Layer::Draw(render::Graphics& graphics)
{
    // Skips both delegates and the whole subtree, whose pending change flags stay set for a later
    // draw.
    if (!mVisible)
        return LWResultEnum::Ok;
    if (DrawDelegate* pre = mPreDraw.Get())
    {
        LWResultEnum result = pre->Invoke(&graphics, this);
        if (Failed(result))
            return result;
    }
    UpdateWorldTransform();

    if (mInheritAlpha)
    {
        // The base carries an own alpha down to layers that do not inherit. A root at 0.5 with an
        // inheriting child at 0.8 gives the child 0.4 and base 0.8; a grandchild at 0.5 without
        // inheritance is drawn at 0.5 * 0.8 = 0.4.
        mAlphaBase = mAlpha;
        mCumulativeAlpha = mAlpha * (mParent ? mParent->mCumulativeAlpha : 1.0f);
    }
    else
    {
        mAlphaBase = mParent ? mParent->mAlphaBase : 1.0f;
        mCumulativeAlpha = mAlpha * mAlphaBase;
    }

    LWResultEnum result = DrawSelf(graphics);
    if (Failed(result))
        return result;
    // By index: a delegate or a child may change the list while it is drawn.
    for (size_t i = 0; i < mChildren.size(); ++i)
    {
        result = mChildren[i]->Draw(graphics);
        if (Failed(result))
            return result;
    }
    if (DrawDelegate* post = mPostDraw.Get())
        return post->Invoke(&graphics, this);
    return LWResultEnum::Ok;
}

void Layer::UpdateWorldTransform()
{
    if (!mTransformChanged && !mParentChanged)
        return;
    mTransform.Reset();
    if (mScale.x != 1.0f || mScale.y != 1.0f || mScale.z != 1.0f)
        mTransform.Scale(mScale.x, mScale.y, mScale.z);
    if (!IsZeroAngle(mRotation.x) || !IsZeroAngle(mRotation.y) || !IsZeroAngle(mRotation.z))
        mTransform.Rotate(mRotation.x, mRotation.y, mRotation.z);
    if (mPosition.x != 0.0f || mPosition.y != 0.0f || mPosition.z != 0.0f)
        mTransform.Translate(mPosition.x, mPosition.y, mPosition.z);
    // The parent's matrix must be current here; Draw sees to that by updating it before it draws
    // the children.
    if (mParent)
        mTransform.Combine(mParent->mTransform);
    // The children rebuild theirs on top of this one when they are drawn.
    for (Layer* child : mChildren)
        child->mParentChanged = true;
    mTransformChanged = false;
    mParentChanged = false;
}

bool Layer::UpdateBounds()
{
    // Invalid bounds also stand for a child added or removed.
    bool changed = !mBoundsValid;
    if (mHasOwnRect && !mOwnRectValid)
    {
        UpdateOwnRect();
        mOwnRectValid = true;
        changed = true;
    }
    // The call stands before the ||, since the other way round one changed child would keep the
    // later ones from being updated.
    for (Layer* child : mChildren)
        changed = child->UpdateBounds() || changed;
    if (!changed)
        return false;

    mChildBox.Reset();
    for (Layer* child : mChildren)
        mChildBox.Merge(child->mBounds);
    if (mHasOwnRect)
        mChildBox.Merge(mOwnBox);
    RecomputeBounds();
    mBoundsValid = true;
    return true;
}

void Layer::RecomputeBounds()
{
    mBounds.Reset();
    // Nothing to enclose: the bounds stay empty, add nothing to the parent's box and contain no
    // point.
    if (IsEmpty(mChildBox))
        return;
    const math::Point3 scaledMin{mChildBox.min.x * mScale.x, mChildBox.min.y * mScale.y, mChildBox.min.z * mScale.z};
    const math::Point3 scaledMax{mChildBox.max.x * mScale.x, mChildBox.max.y * mScale.y, mChildBox.max.z * mScale.z};
    math::BoundingBox scaled;
    // Extending by both corners puts them in order again under a negative scale: 0 to 10 in x
    // scaled by -1 becomes -10 to 0.
    scaled.Extend(scaledMin);
    scaled.Extend(scaledMax);

    if (!IsFlat())
    {
        math::Matrix4 rotation;
        rotation.SetRotation(mRotation);
        for (int i = 0; i < 8; ++i)
        {
            math::Point3 corner = scaled.GetCorner(i);
            rotation.TransformPoint(corner);
            mBounds.Extend(corner);
        }
    }
    else if (!IsZeroAngle(mRotation.z))
    {
        const float c = math::Cos(mRotation.z);
        const float s = math::Sin(mRotation.z);
        const float xs[2] = {scaled.min.x, scaled.max.x};
        const float ys[2] = {scaled.min.y, scaled.max.y};
        // A quarter turn of a box 10 wide and 20 high at the origin gives x from -20 to 0 and y
        // from 0 to 10.
        for (float x : xs)
            for (float y : ys)
                mBounds.Extend({x * c - y * s, x * s + y * c, scaled.min.z});
        mBounds.max.z = scaled.max.z;
    }
    else
    {
        mBounds = scaled;
    }
    mBounds.min += mPosition;
    mBounds.max += mPosition;
}

math::Point3 Layer::ToLocal(const math::Point3& parentPoint) const
{
    // Undoes position, rotation and scale in the reverse of the order they are applied. With
    // position (100, 50), a quarter turn and scale 2, the point (100, 70) becomes (0, 20), then
    // (20, 0), then (10, 0).
    math::Point3 p = parentPoint - mPosition;
    if (!IsZeroAngle(mRotation.z))
    {
        const float c = math::Cos(mRotation.z);
        const float s = math::Sin(mRotation.z);
        p = {p.x * c + p.y * s, p.y * c - p.x * s, p.z};
    }
    if (mScale.x != 1.0f)
        p.x /= mScale.x;
    if (mScale.y != 1.0f)
        p.y /= mScale.y;
    if (mScale.z != 1.0f)
        p.z /= mScale.z;
    return p;
}

math::Point3 Layer::CanvasToLocal(const Layer* layer, const math::Point3& canvasPoint)
{
    // The exact inverse of the chain of flat layers: the root's step first.
    std::vector<const Layer*> chain;
    for (const Layer* l = layer; l; l = l->mParent)
        chain.push_back(l);
    math::Point3 p = canvasPoint;
    // A layer that is not flat is stepped over whole, so its position and scale are not undone
    // either.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->IsFlat())
            p = (*it)->ToLocal(p);
    return p;
}
}
