#pragma once

#include "Core/Base/Delegate.h"
#include "Core/Layer/Drawable.h"
#include "Core/Layer/HitTest.h"

#include <vector>

namespace layer
{
class Layer;

// Called before a layer draws itself and after its children: (graphics, layer).
using DrawDelegate = base::Delegate2<render::Graphics*, Layer*, LWResultEnum>;
using DrawDelegatePtr = base::DelegatePtr<DrawDelegate>;

// A node of the scene tree: draws itself, then its children first to last;
// hit tests visit the children last to first, so the child drawn on top is
// hit first. Children are not owned. A layer that is deleted leaves its
// parent's list and its children become roots.
class Layer : public Drawable
{
public:
    Layer() = default;
    ~Layer() override;

    LWResultEnum DrawSelf(render::Graphics& graphics) override { return LWResultEnum::Ok; }
    // Self, children and the draw delegates; the first failure stops it.
    virtual LWResultEnum Draw(render::Graphics& graphics);
    // Whether the content covers this point of the own box (local space).
    virtual bool HitTestPixel(const math::Point3& local) const { return false; }

    // Takes the child from its current parent and puts it on top.
    void AddChild(Layer* child);
    // Nothing when it is not a child.
    void RemoveChild(Layer* child);
    Layer* GetParent() const { return mParent; }
    const std::vector<Layer*>& GetChildren() const { return mChildren; }

    void SetListener(HitTestListener* listener) { mListener = listener; }
    HitTestListener* GetListener() const { return mListener; }
    void SetPreDrawDelegate(const DrawDelegatePtr& delegate) { mPreDraw = delegate; }
    void SetPostDrawDelegate(const DrawDelegatePtr& delegate) { mPostDraw = delegate; }

    // Without inheritance a layer is drawn at its own alpha times the own
    // alpha of its nearest inheriting ancestor.
    void SetInheritAlpha(bool inherit) { mInheritAlpha = inherit; }
    // A layer whose hit is disabled still lets its children be hit.
    void SetPassThroughHit(bool passThrough) { mPassThroughHit = passThrough; }
    bool IsPassThroughHit() const { return mPassThroughHit; }
    // The alpha of the last draw.
    float GetCumulativeAlpha() const { return mCumulativeAlpha; }

    // Brings own boxes, child boxes and bounds of the subtree up to date;
    // true when this layer's bounds were recomputed.
    bool UpdateBounds();

    // A point of the parent's space in this layer's space (flat layers).
    math::Point3 ToLocal(const math::Point3& parentPoint) const;
    // A canvas point in the space of the layer (the canvas itself for null):
    // the flat layers from the root down are undone in turn.
    static math::Point3 CanvasToLocal(const Layer* layer, const math::Point3& canvasPoint);

    // Tests this subtree with the parent context's point and delivers a hit
    // to the listener of the hit layer or of its nearest ancestor.
    template <class Event>
    LWResultEnum HitTest(const HitTestContext& parent, HitTestParam& param, const Event& event);
    // A whole test from this layer with a point in its parent's space (the
    // canvas for a frame's root): bounds updated, state HitContinue, and
    // handled tells whether the event was finished.
    template <class Event>
    LWResultEnum HitTestFrom(const math::Point3& point, const Event& event, bool& handled);

protected:
    // Brings the world transform up to date before drawing.
    void UpdateWorldTransform();

private:
    template <class Event>
    static LWResultEnum Dispatch(const HitTestContext& context, HitTestParam& param, const Event& event);
    void RecomputeBounds();

    Layer* mParent = nullptr;
    std::vector<Layer*> mChildren;
    HitTestListener* mListener = nullptr;
    DrawDelegatePtr mPreDraw;
    DrawDelegatePtr mPostDraw;
    bool mParentChanged = false;
    bool mInheritAlpha = true;
    float mAlphaBase = 1.0f;
    float mCumulativeAlpha = 1.0f;
    bool mPassThroughHit = false;
};
}
