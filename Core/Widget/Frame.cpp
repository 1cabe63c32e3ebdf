/*
 * Builds frames, the root widgets that hold a root layer and the keyboard focus, and moves that
 * focus between widgets. SetFocus tells the old widget and its ancestors of the loss before the
 * new ones hear of the gain, and through the manager takes the focus from any other frame. The
 * first listener that fails stops the change where it is.
 */
#include "Core/Widget/Frame.h"

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/FrameManager.h"

#include <vector>

namespace widget
{
namespace
{
// The parent chain of a widget, root first.
std::vector<Widget*> AncestorsOf(Widget* widget)
{
    std::vector<Widget*> chain;
    // Starts at the parent, so the widget itself is not in its chain; a null widget gives an empty
    // one.
    for (Widget* w = widget ? widget->GetParent() : nullptr; w; w = w->GetParent())
        chain.insert(chain.begin(), w);
    return chain;
}
}

Frame::Frame() : mRootLayer(new layer::RectHitLayer()), mKeyFocus(this)
{
    SetLayer(mRootLayer, true, false);
    mFrame = this;
}

Frame::~Frame()
{
    if (mManager)
        mManager->Forget(this);
    // A frame can be queued in a manager other than its current one; both must forget it, but the
    // same one is not told twice.
    if (mQueuedIn && mQueuedIn != mManager)
        mQueuedIn->Forget(this);
    // Without a frame SetBoard calls no listener, so it cannot fail.
    for (Widget* child : mChildren)
        (void)child->SetBoard(nullptr);
    mFrame = nullptr;
}

TypeId& Frame::ClassTypeId()
{
    static TypeId id = DeriveTypeId(Widget::ClassTypeId());
    return id;
}

void Frame::SetHitRect(float x, float y, float width, float height)
{
    mRootLayer->SetRect(x, y, width, height);
}

LWResultEnum Frame::SetFocus(Widget* widget)
{
    Widget* old = mFocused;
    if (widget == old)
        return LWResultEnum::Ok;

    std::vector<Widget*> oldChain = AncestorsOf(old);
    std::vector<Widget*> newChain = AncestorsOf(widget);
    // Ancestors common to both widgets keep their focus-within state and hear nothing. For the
    // chains root, panel, list and root, panel, bar, shared becomes 2: only list loses it and only
    // bar gains it.
    size_t shared = 0;
    while (shared < oldChain.size() && shared < newChain.size() && oldChain[shared] == newChain[shared])
        ++shared;

    // Nearest ancestor first, up to the first shared one.
    auto notify = [shared](Widget* focusWidget, const std::vector<Widget*>& chain, bool focused) {
        focusWidget->mFocused = focused;
        if (focusWidget->mListener)
        {
            LWResultEnum result = focusWidget->mListener->OnFocusChanged(focused);
            if (Failed(result))
                return result;
        }
        for (size_t i = chain.size(); i-- > shared;)
        {
            chain[i]->mFocusWithin = focused;
            if (chain[i]->mListener)
            {
                LWResultEnum result = chain[i]->mListener->OnFocusWithinChanged(focused);
                if (Failed(result))
                    return result;
            }
        }
        return LWResultEnum::Ok;
    };

    if (old)
    {
        LWResultEnum result = notify(old, oldChain, false);
        if (Failed(result))
            return result;
    }
    mFocused = widget;
    if (!widget)
        return LWResultEnum::Ok;
    if (mManager)
    {
        Frame* other = mManager->GetFocusFrame();
        if (other && other != this)
        {
            // This inner call passes null, so it returns before the manager is asked and cannot
            // come back to this frame.
            LWResultEnum result = other->SetFocus(nullptr);
            if (Failed(result))
                return result;
        }
        mManager->SetFocusFrame(this);
    }
    return notify(widget, newChain, true);
}

BaseBoard::BaseBoard() : WidgetHitTestListener(this)
{
    SetListener(this, true);
    GetRootLayer()->SetListener(static_cast<WidgetHitTestListener*>(this));
}
}
