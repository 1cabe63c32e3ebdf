/*
 * Maintains the widget tree and turns layer hits into widget events. Frame, manager, disabled
 * state and updates travel from parent to children, with each widget's listener called before its
 * children. A hit reaches WidgetHitTestListener, which activates the frame, captures or sets the
 * focus, and then calls the OnWidget hooks of enabled widgets; during a capture the OnCaptured
 * methods of WidgetListener take over. Widgets, frames, layers and hit listeners refer to each
 * other by plain pointers, so each side has to clear the other's when it goes.
 */
#include "Core/Widget/Widget.h"

#include "Core/Base/Delegate.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"

namespace widget
{
namespace
{
using DrawHook = base::MemberDelegate2<WidgetListener, render::Graphics*, layer::Layer*, LWResultEnum>;

layer::DrawDelegatePtr MakeDrawHook(WidgetListener* listener, DrawHook::Function hook)
{
    layer::DrawDelegatePtr delegate;
    // The hook calls into `listener`, so it must be taken off a layer that outlives that listener.
    delegate.Reset(new DrawHook(listener, hook));
    return delegate;
}

// Runs `step` on every child by index, so a step that changes the list
// cannot invalidate the walk; the first error stops it.
template <class Step>
LWResultEnum ForEachChild(const std::vector<Widget*>& children, Step step)
{
    // The size is read again on each turn, so children appended by a step are visited too.
    for (size_t i = 0; i < children.size(); ++i)
    {
        LWResultEnum result = step(children[i]);
        if (Failed(result))
            return result;
    }
    return LWResultEnum::Ok;
}
}

TypeId DeriveTypeId(TypeId& parent)
{
    TypeId id;
    id.depth = static_cast<uint8_t>(parent.depth + 1);
    // The count lives in the parent and rises as each subclass first asks for its id, so the
    // values depend on the order of those first calls.
    ++parent.childCounter;
    const unsigned shift = 8u * (id.depth - 1u);
    // Each depth writes 8 bits further up. Under a parent of depth 1, the first child has depth 2
    // and adds 1 << 8 = 0x100, the second adds 0x200. At depth 5 the shift would be 32, which is
    // undefined for a 32-bit value, so the parent's value is kept and only the depth differs.
    id.value = shift < 32u ? parent.value | (static_cast<uint32_t>(parent.childCounter) << shift) : parent.value;
    return id;
}

// WidgetListener defaults --------------------------------------------------

LWResultEnum WidgetListener::Update(float) { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnPreDraw(render::Graphics*, layer::Layer*) { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnPostDraw(render::Graphics*, layer::Layer*) { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnAttachedToBoard() { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnDetachedFromBoard() { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnAttachedToManager() { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnDetachedFromManager() { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnFocusChanged(bool) { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnFocusWithinChanged(bool) { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnDisabledChanged(bool) { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnKeyDown(int) { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnKeyUp(int) { return LWResultEnum::Ok; }
LWResultEnum WidgetListener::OnChar(wchar_t) { return LWResultEnum::Ok; }

// Doing nothing still consumes the press, because FrameManager::Route counts captured events as
// handled.
LWResultEnum WidgetListener::OnCapturedMouseDown(CaptureInfo&, const math::Point3&, int) { return LWResultEnum::Ok; }

LWResultEnum WidgetListener::OnCapturedMouseUp(CaptureInfo& capture, const math::Point3&, int)
{
    Widget* widget = capture.widget;
    FrameManager* manager = widget && widget->GetFrame() ? widget->GetFrame()->GetManager() : nullptr;
    // When the manager passes its own record, EndCapture resets the very object `capture` refers
    // to, so it is not read after this call.
    if (manager)
        return manager->EndCapture();
    // No manager to do it, so the flag and the record are cleared by hand and no hover refresh
    // follows.
    if (widget)
        widget->mCaptured = false;
    capture = CaptureInfo();
    return LWResultEnum::Ok;
}

LWResultEnum WidgetListener::OnCapturedMouseDoubleClick(CaptureInfo&, const math::Point3&, int)
{
    return LWResultEnum::Ok;
}

LWResultEnum WidgetListener::OnCapturedMouseMove(CaptureInfo& capture, const math::Point3& point)
{
    if (!capture.widget || !capture.layer || !capture.widget->mRouteCapturedMoves)
        return LWResultEnum::Ok;
    bool handled = false;
    // Only the captured layer is tested, so other widgets cannot gain the focus during the
    // capture. The outcome is ignored: moving off the layer leaves the focus as it was.
    return capture.layer->HitTestFrom(point, layer::OnMouseMove{}, handled);
}

LWResultEnum WidgetListener::OnCapturedMouseDrag(CaptureInfo& capture, const math::Point3& point)
{
    if (!capture.widget || !capture.layer || !capture.widget->mRouteCapturedMoves)
        return LWResultEnum::Ok;
    bool handled = false;
    LWResultEnum result = capture.layer->HitTestFrom(point, layer::OnMouseDrag{}, handled);
    if (Failed(result) || handled)
        return result;
    // Dragged off the captured layer: the frame loses its focus but the capture stays, so dragging
    // back can focus the widget again.
    Frame* frame = capture.widget->GetFrame();
    return frame ? frame->SetFocus(nullptr) : LWResultEnum::Ok;
}

LWResultEnum WidgetListener::OnCapturedMouseWheel(CaptureInfo&, const math::Point3&, int) { return LWResultEnum::Ok; }

// WidgetContainer ----------------------------------------------------------

void WidgetContainer::AddChild(Widget* child) { mChildren.push_back(child); }

LWResultEnum WidgetContainer::RemoveChild(Widget* child)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
        if (*it == child)
        {
            // The return right after the erase matters, since `it` is no longer valid. Only the
            // first match goes, and the child's own parent pointer is left unchanged.
            mChildren.erase(it);
            return LWResultEnum::Ok;
        }
    return LWResultEnum::Error;
}

void WidgetContainer::Clear(bool deleteChildren, bool recursive)
{
    std::vector<Widget*> children;
    // Emptied before any delete, because each child's destructor removes itself from its parent's
    // list and would otherwise change the list being walked.
    children.swap(mChildren);
    for (Widget* child : children)
    {
        // Descendants first: once the child is deleted, its list can no longer be reached from
        // here.
        if (recursive)
            child->Clear(deleteChildren, recursive);
        if (deleteChildren)
            delete child;
    }
}

// Widget -------------------------------------------------------------------

TypeId& Widget::ClassTypeId()
{
    // Created on first use, so a subclass that derives its id during static initialization still
    // finds its parent ready.
    static TypeId id;
    return id;
}

Widget::~Widget()
{
    // Runs while the layer is still held, because it may have to take the hit listener off it.
    Unlink();
    // An owned layer goes with the widget's members.
    if (!mLayer.IsOwned())
        InstallDrawHooks(false); // the layer may outlive its listener
}

void Widget::Unlink()
{
    // A frame clears its own part before it gets here (mFrame is then null).
    if (mFrame && mFrame != this)
    {
        // The frame's pointers and the ancestors' flags are changed directly instead of through
        // SetFocus, so no listener is called from a destructor.
        if (mFrame->mFocused == this)
        {
            mFrame->mFocused = nullptr;
            for (Widget* ancestor = mParent; ancestor; ancestor = ancestor->mParent)
                ancestor->mFocusWithin = false;
        }
        if (mFrame->mKeyFocus == this)
            mFrame->mKeyFocus = nullptr;
        if (mFrame->mManager)
            mFrame->mManager->Forget(this);
    }
    // Erased from the parent's list only; the parent itself is not told.
    if (mParent)
        (void)mParent->WidgetContainer::RemoveChild(this); // Error only when a Clear already took it out
    // The children are not deleted with their parent; they only lose the link to it.
    for (Widget* child : mChildren)
        child->mParent = nullptr;
    if (mHitListener)
    {
        // A layer that is not owned outlives the widget; it must not route
        // events to a listener bound to a widget that is gone.
        if (GetLayer() && GetLayer()->GetListener() == mHitListener)
            GetLayer()->SetListener(nullptr);
        // Tells the listener that its widget is gone, so its own destructor does not touch it.
        mHitListener->mWidget = nullptr;
        mHitListener = nullptr;
    }
}

bool Widget::IsWithin(const Widget* ancestor) const
{
    // A widget counts as within itself. A null ancestor gives false, because the loop ends before
    // null is compared.
    for (const Widget* widget = this; widget; widget = widget->mParent)
        if (widget == ancestor)
            return true;
    return false;
}

LWResultEnum Widget::AttachChild(Widget* child, layer::Layer* parentLayer)
{
    AddChild(child);
    // Linked before the notifications, so listeners of the child already see its parent.
    child->mParent = this;
    if (mFrame)
    {
        // The board comes before the manager, so OnAttachedToManager can rely on the frame being
        // set. A failure in either returns before the child's layer is attached.
        LWResultEnum result = child->SetBoard(mFrame);
        if (Failed(result))
            return result;
        if (mFrame->mManager)
        {
            result = child->SetManager(mFrame->mManager);
            if (Failed(result))
                return result;
        }
    }
    if (!parentLayer)
        parentLayer = GetLayer();
    if (parentLayer && child->GetLayer())
        parentLayer->AddChild(child->GetLayer());
    // A child already marked is skipped, so its listener does not hear the same state twice.
    if (IsDisabled() && !child->mDisabledByAncestor)
        return child->InheritDisabled(true);
    return LWResultEnum::Ok;
}

LWResultEnum Widget::RemoveChild(Widget* child) { return RemoveChild(child, true); }

LWResultEnum Widget::RemoveChild(Widget* child, bool dropFocus)
{
    // Detaching someone else's child would strip it of its frame and focus.
    if (!child || child->mParent != this)
        return LWResultEnum::Error;
    if (IsDisabled() && child->mDisabledByAncestor)
    {
        // Lifts only the inherited flag; a child disabled through its own SetDisabled keeps
        // mDisabled.
        LWResultEnum result = child->InheritDisabled(false);
        if (Failed(result))
            return result;
    }
    if (mFrame)
    {
        if (dropFocus)
        {
            // Must happen while the child is still linked, because DropFocus finds focused
            // descendants by following parent links.
            LWResultEnum result = child->DropFocus();
            if (Failed(result))
                return result;
        }
        if (FrameManager* manager = mFrame->mManager)
        {
            // A capture held inside the subtree would outlive the widget.
            manager->DropCaptureWithin(child);
            // Leaving runs in reverse order of attaching: manager first, while the frame can still
            // be reached, then the board.
            LWResultEnum result = child->SetManager(nullptr);
            if (Failed(result))
                return result;
        }
        if (!child->mListener || !Failed(child->mListener->OnDetachedFromBoard()))
        {
            child->mFrame = nullptr;
            // SetBoard(nullptr) clears the frame pointers silently, so only the removed child
            // itself hears OnDetachedFromBoard, not its descendants.
            LWResultEnum result = ForEachChild(child->mChildren, [](Widget* w) { return w->SetBoard(nullptr); });
            if (Failed(result))
                return result;
        }
    }
    (void)WidgetContainer::RemoveChild(child); // a child of this widget, checked above
    child->mParent = nullptr;
    // Asks the layer for its parent, since AttachChild may have placed it under a layer other than
    // this widget's.
    if (child->GetLayer() && child->GetLayer()->GetParent())
        child->GetLayer()->GetParent()->RemoveChild(child->GetLayer());
    return LWResultEnum::Ok;
}

void Widget::InstallDrawHooks(bool install)
{
    if (!GetLayer())
        return;
    // Without a listener, a request to install removes the existing hooks instead, so none stays
    // bound to an earlier listener.
    if (install && mListener)
    {
        GetLayer()->SetPreDrawDelegate(MakeDrawHook(mListener, &WidgetListener::OnPreDraw));
        GetLayer()->SetPostDrawDelegate(MakeDrawHook(mListener, &WidgetListener::OnPostDraw));
    }
    else
    {
        GetLayer()->SetPreDrawDelegate(layer::DrawDelegatePtr());
        GetLayer()->SetPostDrawDelegate(layer::DrawDelegatePtr());
    }
}

void Widget::SetListener(WidgetListener* listener, bool installDrawHooks)
{
    mListener = listener;
    // Reads mListener, so it has to follow the assignment. Passing false removes the old
    // listener's hooks.
    InstallDrawHooks(installDrawHooks);
}

void Widget::SetLayer(layer::Layer* layer, bool owned, bool installDrawHooks)
{
    // The hooks come off before Reset lets go of the old layer, which could live on elsewhere and
    // keep calling this widget's listener.
    if (GetLayer() != layer)
        InstallDrawHooks(false);
    mLayer.Reset(layer, owned);
    InstallDrawHooks(installDrawHooks);
}

LWResultEnum Widget::SetDisabled(bool disabled)
{
    mDisabled = disabled;
    // Only descendants are notified; this widget's own listener does not hear of the change.
    return PropagateDisabled();
}

LWResultEnum Widget::PropagateDisabled()
{
    const bool disabled = IsDisabled();
    return ForEachChild(mChildren, [disabled](Widget* child) {
        // A child whose inherited flag already matches is skipped with its whole subtree, which
        // avoids repeated OnDisabledChanged calls.
        return child->mDisabledByAncestor == disabled ? LWResultEnum::Ok : child->InheritDisabled(disabled);
    });
}

LWResultEnum Widget::InheritDisabled(bool disabled)
{
    mDisabledByAncestor = disabled;
    if (mListener)
    {
        LWResultEnum result = mListener->OnDisabledChanged(disabled);
        if (Failed(result))
            return result;
    }
    return PropagateDisabled();
}

LWResultEnum Widget::UpdateTree(float dt)
{
    if (mListener)
    {
        // A parent updates before its children, and a failure skips the rest of the walk.
        LWResultEnum result = mListener->Update(dt);
        if (Failed(result))
            return result;
    }
    return ForEachChild(mChildren, [dt](Widget* child) { return child->UpdateTree(dt); });
}

LWResultEnum Widget::SetBoard(Frame* frame)
{
    mFrame = frame;
    if (frame && mListener)
    {
        LWResultEnum result = mListener->OnAttachedToBoard();
        if (Failed(result))
            return result;
    }
    return ForEachChild(mChildren, [frame](Widget* child) { return child->SetBoard(frame); });
}

LWResultEnum Widget::SetManager(FrameManager* manager)
{
    if (mListener)
    {
        // The widget does not store the manager; this call only informs the listeners, and the
        // manager itself is reached through the frame.
        LWResultEnum result = manager ? mListener->OnAttachedToManager() : mListener->OnDetachedFromManager();
        if (Failed(result))
            return result;
    }
    return ForEachChild(mChildren, [manager](Widget* child) { return child->SetManager(manager); });
}

LWResultEnum Widget::DropFocus()
{
    if (!mFrame)
        return LWResultEnum::Ok;
    // Key focus is cleared without notice, while the pointer focus below goes through SetFocus,
    // which tells the widgets concerned.
    if (mFrame->mKeyFocus && mFrame->mKeyFocus->IsWithin(this))
        mFrame->mKeyFocus = nullptr;
    if (mFrame->mFocused && mFrame->mFocused->IsWithin(this))
        return mFrame->SetFocus(nullptr);
    return LWResultEnum::Ok;
}

// WidgetHitTestListener ----------------------------------------------------

WidgetHitTestListener::~WidgetHitTestListener()
{
    // Null when the widget went first, since Unlink clears it. Otherwise both links are removed
    // only if they still name this listener, as another may have replaced it.
    if (!mWidget)
        return;
    if (mWidget->GetLayer() && mWidget->GetLayer()->GetListener() == this)
        mWidget->GetLayer()->SetListener(nullptr);
    if (mWidget->mHitListener == this)
        mWidget->mHitListener = nullptr;
}

void WidgetHitTestListener::Bind(Widget* widget)
{
    // Lets go of the previous widget first. Bind does not put the listener on the widget's layer;
    // that is a separate step.
    if (mWidget && mWidget->mHitListener == this)
        mWidget->mHitListener = nullptr;
    mWidget = widget;
    if (widget)
        widget->mHitListener = this;
}

void WidgetHitTestListener::GetCaptureInfo(const math::Point3& point, CaptureInfo& capture)
{
    capture.widget = mWidget;
    capture.layer = mWidget->GetLayer();
    capture.point = point;
    // Captured points are then given in the space of the layer's parent, which does not shift when
    // a drag moves the layer itself.
    capture.parentSpace = true;
}

LWResultEnum WidgetHitTestListener::PressWidget(const math::Point3& point, bool& enabled)
{
    Frame* frame = mWidget->GetFrame();
    FrameManager* manager = frame ? frame->GetManager() : nullptr;
    // Set before the early return, so a widget without a manager still gets its press hook.
    enabled = !mWidget->IsDisabled();
    if (!manager)
        return LWResultEnum::Ok;
    // Activation does not depend on `enabled`: a press on a disabled widget still activates its
    // frame, but neither captures nor reaches the hook.
    LWResultEnum result = manager->SetActiveFrame(frame);
    if (Failed(result))
        return result;
    if (enabled && mWidget->mCaptureOnPress)
    {
        CaptureInfo info;
        GetCaptureInfo(point, info);
        manager->Capture(info);
    }
    return LWResultEnum::Ok;
}

LWResultEnum WidgetHitTestListener::FocusWidget()
{
    Frame* frame = mWidget->GetFrame();
    return frame ? frame->SetFocus(mWidget) : LWResultEnum::Ok;
}

LWResultEnum WidgetHitTestListener::OnMouseDown(const math::Point3& point, int button)
{
    bool enabled = false;
    LWResultEnum result = PressWidget(point, enabled);
    return Failed(result) || !enabled ? result : OnWidgetMouseDown(point, button);
}

LWResultEnum WidgetHitTestListener::OnMouseUp(const math::Point3& point, int button)
{
    // A release changes neither activation nor focus.
    return mWidget->IsDisabled() ? LWResultEnum::Ok : OnWidgetMouseUp(point, button);
}

LWResultEnum WidgetHitTestListener::OnMouseMove(const math::Point3& point)
{
    // A disabled widget takes the focus too, which moves it away from the previous one; only the
    // hook is withheld.
    LWResultEnum result = FocusWidget();
    if (Failed(result) || mWidget->IsDisabled())
        return result;
    return OnWidgetMouseMove(point);
}

LWResultEnum WidgetHitTestListener::OnMouseDrag(const math::Point3& point)
{
    LWResultEnum result = FocusWidget();
    if (Failed(result) || mWidget->IsDisabled())
        return result;
    return OnWidgetMouseDrag(point);
}

LWResultEnum WidgetHitTestListener::OnMouseWheel(const math::Point3& point, int delta)
{
    return mWidget->IsDisabled() ? LWResultEnum::Ok : OnWidgetMouseWheel(point, delta);
}

// Subclasses override the hooks they need; by the time one runs, the disabled check and any
// activation, capture or focus change are done.
LWResultEnum WidgetHitTestListener::OnWidgetMouseDown(const math::Point3&, int) { return LWResultEnum::Ok; }
LWResultEnum WidgetHitTestListener::OnWidgetMouseUp(const math::Point3&, int) { return LWResultEnum::Ok; }
LWResultEnum WidgetHitTestListener::OnWidgetMouseMove(const math::Point3&) { return LWResultEnum::Ok; }
LWResultEnum WidgetHitTestListener::OnWidgetMouseDrag(const math::Point3&) { return LWResultEnum::Ok; }
LWResultEnum WidgetHitTestListener::OnWidgetMouseWheel(const math::Point3&, int) { return LWResultEnum::Ok; }
}
