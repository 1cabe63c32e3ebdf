/*
 * Finds the layer under a point and hands the event to a listener. HitTestFrom refreshes the
 * bounds and starts the recursion; HitTest maps the point into each layer's space, tries the
 * children and then the layer itself. Contexts live on the stack and link each level to the
 * nearest listener above it. Dispatch fills that listener, calls it and takes back its state,
 * which decides whether the search stops or goes on.
 */
#include "Core/Layer/Layer.h"

#include <algorithm>

namespace layer
{
namespace
{
// Minimum inclusive, maximum exclusive, in x and y.
bool Contains(const math::BoundingBox& box, const math::Point3& p)
{
    // Of two boxes that meet at x = 10, only the right one contains 10. A box without width or
    // height contains nothing.
    return box.min.x <= p.x && p.x < box.max.x && box.min.y <= p.y && p.y < box.max.y;
}

LWResultEnum Deliver(HitTestListener& listener, const OnMouseDown& event)
{
    return listener.OnMouseDown(listener.mLocalPoint, event.mButton);
}
LWResultEnum Deliver(HitTestListener& listener, const OnMouseUp& event)
{
    return listener.OnMouseUp(listener.mLocalPoint, event.mButton);
}
LWResultEnum Deliver(HitTestListener& listener, const OnMouseMove&)
{
    return listener.OnMouseMove(listener.mLocalPoint);
}
LWResultEnum Deliver(HitTestListener& listener, const OnMouseDrag&)
{
    return listener.OnMouseDrag(listener.mLocalPoint);
}
LWResultEnum Deliver(HitTestListener& listener, const OnMouseWheel& event)
{
    return listener.OnMouseWheel(listener.mLocalPoint, event.mDelta);
}
}

template <class Event>
LWResultEnum Layer::HitTest(const HitTestContext& parent, HitTestParam& param, const Event& event)
{
    if (!mVisible || (!mHitEnabled && !mPassThroughHit))
        return LWResultEnum::Ok;
    const math::Point3& point = parent.mLocalPoint;
    // The bounds and the point are both in the parent's space, and the bounds enclose the children
    // too, so a miss rules out the whole subtree.
    if (!Contains(mBounds, point) || mBounds.min.z > point.z)
        return LWResultEnum::Ok;

    HitTestContext context;
    context.mLayer = this;
    context.mListener = mListener;
    // Levels without a listener are skipped: when only the root has one, a hit two levels down
    // links straight to the root's context and reports the point in the root's space.
    context.mListenerAncestor = parent.mListener ? &parent : parent.mListenerAncestor;

    // A layer turned about x or y hides its children: the point cannot be
    // mapped into its space.
    if (IsFlat())
    {
        context.mLocalPoint = ToLocal(point);
        // Front to back. The index is clamped after each child, since a
        // listener may remove layers while it handles the event.
        for (size_t i = mChildren.size(); i > 0; i = std::min(i - 1, mChildren.size()))
        {
            // If the listener of the fourth of five children removes three layers, min(3, 2) makes
            // index 1 the next one tested.
            LWResultEnum result = mChildren[i - 1]->HitTest(context, param, event);
            if (Failed(result))
                return result;
            if (param.mState == HitCaptured)
            {
                // Capture unwinds to the layer whose listener asked for it. That layer drops its
                // remaining children and goes on to test its own box.
                if (param.mCapturingLayer != this)
                    return LWResultEnum::Ok;
                param.mState = HitContinue;
                param.mCapturingLayer = nullptr;
                break;
            }
            if (param.mState == HitHandled)
                return LWResultEnum::Ok;
        }
    }

    // With nobody to tell, the layer does not block what lies behind it.
    if (!context.mListener && !context.mListenerAncestor)
        return LWResultEnum::Ok;
    if (!mHasOwnRect || !Contains(mOwnBox, context.mLocalPoint) || !mHitEnabled || !HitTestPixel(context.mLocalPoint))
        return LWResultEnum::Ok;

    // Set before the dispatch, so a listener that leaves its state alone finishes the event.
    param.mState = HitHandled;
    param.mHitPoint = context.mLocalPoint;
    param.mHitLayer = this;
    param.mCapturingLayer = nullptr;
    return Dispatch(context.mListener ? context : *context.mListenerAncestor, param, event);
}

template <class Event>
LWResultEnum Layer::Dispatch(const HitTestContext& context, HitTestParam& param, const Event& event)
{
    HitTestListener& listener = *context.mListener;
    // The listener must be filled before Deliver, which reads the local point from it.
    listener.mHitLayer = param.mHitLayer;
    listener.mOwnLayer = context.mLayer;
    listener.mLocalPoint = context.mLocalPoint;
    listener.mState = param.mState;
    LWResultEnum result = Deliver(listener, event);
    if (Failed(result))
        return result;
    param.mState = listener.mState;
    if (param.mState == HitCaptured)
        param.mCapturingLayer = context.mLayer;
    return LWResultEnum::Ok;
}

template <class Event>
LWResultEnum Layer::HitTestFrom(const math::Point3& point, const Event& event, bool& handled)
{
    UpdateBounds();
    HitTestParam param;
    HitTestContext outside;
    outside.mLocalPoint = point;
    LWResultEnum result = HitTest(outside, param, event);
    handled = param.mState == HitHandled;
    return result;
}

// The templates are defined in this source file, so each event type needs its instantiation here
// as well as a Deliver overload.
#define LW_LAYER_HIT_TEST_EVENT(Event)                                                                       \
    template LWResultEnum Layer::HitTest<Event>(const HitTestContext&, HitTestParam&, const Event&);       \
    template LWResultEnum Layer::HitTestFrom<Event>(const math::Point3&, const Event&, bool&);
LW_LAYER_HIT_TEST_EVENT(OnMouseDown)
LW_LAYER_HIT_TEST_EVENT(OnMouseUp)
LW_LAYER_HIT_TEST_EVENT(OnMouseMove)
LW_LAYER_HIT_TEST_EVENT(OnMouseDrag)
LW_LAYER_HIT_TEST_EVENT(OnMouseWheel)
#undef LW_LAYER_HIT_TEST_EVENT
}
