#pragma once

// Mouse events routed through a layer tree: the event records, the state a
// test carries down the tree, and the listener that receives a hit.

#include "Core/Base/Result.h"
#include "Core/Math/Point.h"

#include <cstdint>

namespace layer
{
class Layer;

// Double clicks travel as presses.
struct OnMouseDown
{
    int mButton = 0;
};
struct OnMouseUp
{
    int mButton = 0;
};
// The pointer moved with no button held.
struct OnMouseMove
{
};
// The pointer moved with a button held.
struct OnMouseDrag
{
};
struct OnMouseWheel
{
    int16_t mDelta = 0;
};

// What a listener tells the test after a hit.
enum HitState : int32_t
{
    // The event is finished: no layer behind and no lower frame sees it.
    HitHandled = 0,
    // Go on with the layers behind the hit layer.
    HitContinue = 1,
    // Skip the rest of the listener's own layer's subtree, then still test
    // that layer's own rectangle.
    HitCaptured = 2,
};

// One per test, shared down the recursion.
struct HitTestParam
{
    int32_t mState = HitContinue;
    // The hit layer and the point in its space.
    Layer* mHitLayer = nullptr;
    math::Point3 mHitPoint;
    // The layer whose subtree a listener skipped (state HitCaptured).
    Layer* mCapturingLayer = nullptr;
};

class HitTestListener;

// One per level of the recursion.
struct HitTestContext
{
    math::Point3 mLocalPoint;
    Layer* mLayer = nullptr;
    HitTestListener* mListener = nullptr;
    // The nearest enclosing context that has a listener.
    const HitTestContext* mListenerAncestor = nullptr;
};

// Receives the hits of the layers it is installed on and of their
// descendants that have no listener of their own. Before each call the
// fields describe the hit; mState starts at HitHandled and is read back
// afterwards. Owned elsewhere, usually by the widget that owns the layer.
class HitTestListener
{
public:
    virtual ~HitTestListener() = default;

    // The point is in the own layer's space.
    virtual LWResultEnum OnMouseDown(const math::Point3& point, int button) { return LWResultEnum::Ok; }
    virtual LWResultEnum OnMouseUp(const math::Point3& point, int button) { return LWResultEnum::Ok; }
    virtual LWResultEnum OnMouseMove(const math::Point3& point) { return LWResultEnum::Ok; }
    virtual LWResultEnum OnMouseDrag(const math::Point3& point) { return LWResultEnum::Ok; }
    virtual LWResultEnum OnMouseWheel(const math::Point3& point, int delta) { return LWResultEnum::Ok; }

    // The layer that was hit.
    Layer* mHitLayer = nullptr;
    // The layer this listener is installed on: the hit layer or an ancestor.
    Layer* mOwnLayer = nullptr;
    math::Point3 mLocalPoint;
    int32_t mState = HitHandled;
};
}
