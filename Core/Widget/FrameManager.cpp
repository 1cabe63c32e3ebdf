/*
 * Keeps the frames in one list sorted by mode, bottom to top, and drives their updates, drawing
 * and input. Mouse events pass through Route, which picks either the widget holding the capture or
 * a hit test from the top frame down; keys go through the active frame's key focus. Deferred
 * additions and removals wait in pairs of lists that OnUpdate empties once the frames are updated,
 * with deletions last. The frame and widget pointers held here do not own their targets, so
 * Detach, RemoveAllFrames and Forget clear them when a target leaves.
 */
#include "Core/Widget/FrameManager.h"

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/Frame.h"

#include <algorithm>

namespace widget
{
namespace
{
// For walks that carry on past a failure and report the first one.
void KeepFirstFailure(LWResultEnum& first, LWResultEnum result)
{
    // Once a failure is stored, later results are ignored: Ok, failure A, Ok, failure B ends as A.
    // The caller must start `first` as Ok.
    if (!Failed(first))
        first = result;
}
}

FrameManager::FrameManager() : base::Task(false, false, true, false) {}

FrameManager::~FrameManager()
{
    // Frames still here outlive the manager; they must not call back into it.
    for (const StackEntry& entry : mStack)
        entry.frame->mManager = nullptr;
    mStack.clear();
    // Resets mQueuedIn as well, so a frame that was queued but never added does not reach back to
    // this manager.
    DropQueuedOperations();
    // Both deletions run in the destructor body, while the manager's members still exist.
    DeleteAll();
    DeleteChildren();
}

bool FrameManager::IsModal(const Frame* frame) const
{
    for (const StackEntry& entry : mStack)
        if (entry.frame == frame)
            return entry.mode == FrameMode::Modal;
    // A frame outside the stack counts as not modal.
    return false;
}

LWResultEnum FrameManager::SetActiveFrame(Frame* frame)
{
    // A repeated press inside the active frame ends here, so Activate does not run again.
    if (frame == mActiveFrame)
        return LWResultEnum::Ok;
    Frame* old = mActiveFrame;
    // Switched before either callback runs, so a Deactivate handler that asks for the active frame
    // already gets the new one.
    mActiveFrame = frame;
    if (old && old->mActive)
    {
        old->mActive = false;
        LWResultEnum result = old->Deactivate();
        if (Failed(result))
            return result;
    }
    if (frame && !frame->mActive)
    {
        frame->mActive = true;
        return frame->Activate();
    }
    return LWResultEnum::Ok;
}

// Stack ----------------------------------------------------------------------

LWResultEnum FrameManager::Insert(Frame* frame, FrameMode mode, bool activate)
{
    // Boards go below the first frame that is not a board, top-most frames
    // below the first dialog, dialogs on top.
    auto position = mStack.end();
    // The enum order is the stacking order. With Board, Board, TopMost, Modal in the stack, a new
    // Board stops at index 2, above the older boards, and a new TopMost stops at index 3, below
    // the dialog. Within one mode the newest frame is therefore on top. Modal skips the search and
    // goes to the end.
    if (mode != FrameMode::Modal)
        position = std::find_if(mStack.begin(), mStack.end(),
                                [mode](const StackEntry& entry) { return entry.mode > mode; });
    mStack.insert(position, {frame, mode});

    // Set before the listeners are told, so that OnAttachedToManager can already reach the manager
    // through its frame. If a listener fails, the frame stays in the stack but is not activated.
    frame->mManager = this;
    LWResultEnum result = frame->SetManager(this);
    if (Failed(result))
        return result;
    return activate ? SetActiveFrame(frame) : LWResultEnum::Ok;
}

LWResultEnum FrameManager::AddFrame(Frame* frame, bool topMost, bool activate, bool deferred)
{
    const FrameMode mode = topMost ? FrameMode::TopMost : FrameMode::Board;
    if (deferred)
    {
        // Ok means only that the frame was queued. A failure while adding it comes out of the
        // OnUpdate that carries it out.
        Queue({frame, mode, activate});
        return LWResultEnum::Ok;
    }
    return Insert(frame, mode, activate);
}

LWResultEnum FrameManager::ShowDialog(Frame* dialog, bool deferred)
{
    if (deferred)
    {
        Queue({dialog, FrameMode::Modal, true});
        return LWResultEnum::Ok;
    }
    return Insert(dialog, FrameMode::Modal, true);
}

void FrameManager::Queue(const PendingOperation& operation)
{
    mPendingOperations[mCurrentOperations].push_back(operation);
    // Insert sets mManager; until it runs, mQueuedIn is the frame's link to the manager whose
    // queue names it.
    operation.frame->mQueuedIn = this;
}

void FrameManager::DropQueuedOperations()
{
    for (std::vector<PendingOperation>& list : mPendingOperations)
    {
        for (const PendingOperation& operation : list)
            operation.frame->mQueuedIn = nullptr;
        list.clear();
    }
}

LWResultEnum FrameManager::Detach(Frame* frame)
{
    // The pointers and the capture go before the listeners are called, so no handler finds the
    // leaving frame active or holding the pointer.
    if (mFocusFrame == frame)
        mFocusFrame = nullptr;
    if (mActiveFrame == frame)
        mActiveFrame = nullptr;
    DropCaptureWithin(frame);
    // mManager stays set during this call so that listeners can still use the manager. It is
    // cleared afterwards even if one of them failed.
    LWResultEnum result = frame->SetManager(nullptr);
    frame->mManager = nullptr;
    return result;
}

LWResultEnum FrameManager::RemoveFrame(Frame* frame, bool deleteFrame, bool deferred)
{
    if (deferred)
    {
        // The stack is not searched until the queue runs, so the frame keeps its place, its
        // updates and its input until then.
        mPendingRemovals[mCurrentRemovals].push_back({frame, deleteFrame});
        return LWResultEnum::Ok;
    }
    auto found = std::find_if(mStack.begin(), mStack.end(),
                              [frame](const StackEntry& entry) { return entry.frame == frame; });
    // A frame that is not here (removed twice, or never added) is left alone.
    if (found == mStack.end())
        return LWResultEnum::Ok;
    // Keys go on to the frame below a closing active frame (a dialog's board)
    // instead of being lost until the next click.
    Frame* below = found != mStack.begin() ? std::prev(found)->frame : nullptr;
    // Read before Detach, which clears mActiveFrame. `below` is likewise taken before the erase,
    // which invalidates `found`.
    const bool wasActive = mActiveFrame == frame;
    mStack.erase(found);
    LWResultEnum result = Detach(frame);
    // Only scheduled here: the frame stays alive for handlers still running inside it, until
    // DeleteAll at the end of OnUpdate.
    if (deleteFrame)
        QueueDelete(frame);
    if (Failed(result) || !wasActive || !below)
        return result;
    // With board A under active dialog D, removing D makes A active. Removing an inactive frame or
    // the bottom one activates nothing.
    return SetActiveFrame(below);
}

void FrameManager::RemoveAllFrames(bool deleteFrames, bool clearChildren)
{
    // Frames still queued for adding are the manager's too; queued removals
    // would name frames that are gone, so they are carried out here: a frame
    // queued for deletion is deleted.
    std::vector<Frame*> frames;
    auto collect = [&frames](Frame* frame) {
        // A frame may be both in the stack and in a queue; listing it twice would clear and delete
        // it twice.
        if (std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    };
    for (const StackEntry& entry : mStack)
        collect(entry.frame);
    for (const std::vector<PendingOperation>& list : mPendingOperations)
        for (const PendingOperation& operation : list)
            collect(operation.frame);
    std::vector<Frame*> queuedForDeletion;
    for (const std::vector<PendingRemoval>& list : mPendingRemovals)
        for (const PendingRemoval& removal : list)
            if (removal.deleteFrame)
                queuedForDeletion.push_back(removal.frame);

    // Nothing may point at a frame that is gone or no longer here.
    mActiveFrame = nullptr;
    // These resets are silent: neither Deactivate nor a focus change is called.
    mFocusFrame = nullptr;
    DropCapture();
    for (const StackEntry& entry : mStack)
    {
        // Detach tells the listeners that they leave the manager; the other branch only cuts the
        // link, since those frames keep their children and live on.
        if (deleteFrames || clearChildren)
            (void)Detach(entry.frame); // every frame leaves; a listener's refusal cannot keep it
        else
            entry.frame->mManager = nullptr; // dropped without being told
    }
    // Stack and queues are emptied before anything is deleted. The loop below walks the local
    // `frames`, so destructors that call back into the manager cannot disturb it.
    mStack.clear();
    DropQueuedOperations();
    for (std::vector<PendingRemoval>& list : mPendingRemovals)
        list.clear();
    for (Frame* frame : frames)
    {
        // Must come before the delete, while the frame's child list can still be reached. The
        // children are deleted only if deleteFrames is set; otherwise they are just taken out of
        // the lists.
        if (clearChildren)
            frame->Clear(deleteFrames, clearChildren);
        if (deleteFrames ||
            std::find(queuedForDeletion.begin(), queuedForDeletion.end(), frame) != queuedForDeletion.end())
            delete frame;
    }
}

// Update and drawing -----------------------------------------------------------

LWResultEnum FrameManager::RunPendingOperations()
{
    LWResultEnum first = LWResultEnum::Ok;
    while (!mPendingOperations[mCurrentOperations].empty())
    {
        std::vector<PendingOperation>& list = mPendingOperations[mCurrentOperations];
        // Flipping the index sends additions queued by handlers during Insert to the other list,
        // and the while condition then looks at that list. Starting with list 0, a frame queued by
        // an Activate handler lands in list 1 and is added in this same update. `list` has to be
        // bound before the flip, or it would name the wrong one.
        mCurrentOperations ^= 1;
        std::vector<PendingOperation> operations;
        operations.swap(list);
        for (const PendingOperation& operation : operations)
        {
            // Cleared before Insert, so that if a handler queues this frame again, the new mark
            // survives.
            operation.frame->mQueuedIn = nullptr;
            KeepFirstFailure(first, Insert(operation.frame, operation.mode, operation.activate));
        }
    }
    return first;
}

LWResultEnum FrameManager::RunPendingRemovals()
{
    LWResultEnum first = LWResultEnum::Ok;
    while (!mPendingRemovals[mCurrentRemovals].empty())
    {
        std::vector<PendingRemoval>& list = mPendingRemovals[mCurrentRemovals];
        // Same alternation as for additions: removals requested by handlers during this pass are
        // run by the next turn of the loop.
        mCurrentRemovals ^= 1;
        std::vector<PendingRemoval> removals;
        removals.swap(list);
        // Deferred must be false here; otherwise each removal would only be queued again and the
        // loop would not end.
        for (const PendingRemoval& removal : removals)
            KeepFirstFailure(first, RemoveFrame(removal.frame, removal.deleteFrame, false));
    }
    return first;
}

LWResultEnum FrameManager::OnUpdate(float dt)
{
    // By index: a frame's update may add or remove frames without deferring.
    for (size_t i = 0; i < mStack.size(); ++i)
    {
        // A failure here returns at once: the remaining frames, the queues and the deletions wait
        // for a later update.
        LWResultEnum result = mStack[i].frame->UpdateTree(dt);
        if (Failed(result))
            return result;
    }
    if (Widget* cursor = mCursor.Get())
    {
        LWResultEnum result = cursor->UpdateTree(dt);
        if (Failed(result))
            return result;
    }
    // A failed operation does not hold back the others: a removal left
    // queued would name a frame its owner already counts as gone.
    LWResultEnum first = RunPendingOperations();
    // Removals run after additions so that a frame added and removed between two updates is
    // already in the stack when its removal looks for it. The other way round, the removal would
    // find nothing and the frame would stay.
    KeepFirstFailure(first, RunPendingRemovals());
    // Comes last because the removals above may have queued frames for deletion, which then go in
    // this same update.
    DeleteAll();
    return first;
}

LWResultEnum FrameManager::Draw(render::Graphics& graphics)
{
    for (size_t i = 0; i < mStack.size(); ++i)
    {
        // Bottom first, so higher frames paint over lower ones. The root layer is used unchecked;
        // only the cursor may lack a layer.
        LWResultEnum result = mStack[i].frame->GetLayer()->Draw(graphics);
        if (Failed(result))
            return result;
    }
    if (mCursor.Get() && mCursor.Get()->GetLayer())
        return mCursor.Get()->GetLayer()->Draw(graphics);
    return LWResultEnum::Ok;
}

void FrameManager::SetCursorWidget(Widget* cursor, bool owned)
{
    mCursor.Reset(cursor, owned);
}

// Mouse --------------------------------------------------------------------------

void FrameManager::TrackPointer(const math::Point2& point)
{
    // Stored even without a cursor widget, because RefreshHover replays this position.
    mPointer = point;
    layer::Layer* cursor = mCursor.Get() ? mCursor.Get()->GetLayer() : nullptr;
    if (cursor)
    {
        cursor->SetX(point.x);
        cursor->SetY(point.y);
    }
}

math::Point3 FrameManager::CapturedPoint(const math::Point2& point) const
{
    const math::Point3 canvas{point.x, point.y, 0.0f};
    // With parentSpace set, the layer is dereferenced and must not be null. A null space, such as
    // a layer without a parent, leaves the point in canvas coordinates.
    layer::Layer* space = mCapture.parentSpace ? mCapture.layer->GetParent() : mCapture.layer;
    return space ? layer::Layer::CanvasToLocal(space, canvas) : canvas;
}

template <class Event>
LWResultEnum FrameManager::HitTestFrames(const math::Point2& point, const Event& event, bool& handled)
{
    handled = false;
    const math::Point3 canvas{point.x, point.y, 0.0f};
    // By index from the top: a handler may change the stack.
    for (size_t i = mStack.size(); i-- > 0;)
    {
        // Handlers may have shortened the stack: if five frames become two while index 4 is
        // tested, indices 3 and 2 are skipped and the walk goes on at 1.
        if (i >= mStack.size())
            continue;
        // A copy, because the mode is read after the hit test, when a handler may have changed the
        // vector.
        const StackEntry entry = mStack[i];
        LWResultEnum result = entry.frame->GetLayer()->HitTestFrom(canvas, event, handled);
        // A modal frame ends the walk even when nothing in it was hit. `handled` then stays false,
        // so the caller treats it like a miss.
        if (Failed(result) || handled || entry.mode == FrameMode::Modal)
            return result;
    }
    return LWResultEnum::Ok;
}

template <class Event, class Captured>
LWResultEnum FrameManager::Route(const math::Point2& point, const Event& event, Captured captured, bool& handled)
{
    TrackPointer(point);
    handled = false;
    if (!mCapture.widget)
        return HitTestFrames(point, event, handled);
    // The capturing widget takes the event even if it has no listener, so callers skip what they
    // do when the pointer is over nothing.
    handled = true;
    WidgetListener* listener = mCapture.widget->GetListener();
    return listener ? captured(*listener, CapturedPoint(point)) : LWResultEnum::Ok;
}

LWResultEnum FrameManager::DropFocusFrame()
{
    Frame* focusFrame = mFocusFrame;
    // Cleared before SetFocus, so a focus frame that a handler sets during the call is not
    // overwritten.
    mFocusFrame = nullptr;
    return focusFrame ? focusFrame->SetFocus(nullptr) : LWResultEnum::Ok;
}

LWResultEnum FrameManager::OnMouseDown(const math::Point2& point, int button)
{
    bool handled = false;
    LWResultEnum result = Route(
        point, layer::OnMouseDown{button},
        [&](WidgetListener& listener, const math::Point3& local) {
            return listener.OnCapturedMouseDown(mCapture, local, button);
        },
        handled);
    if (Failed(result) || handled)
        return result;
    // A press on nothing leaves the active frame, unless it is a dialog.
    if (mActiveFrame && !IsModal(mActiveFrame))
    {
        Frame* old = mActiveFrame;
        // Pointer and flag are cleared before Deactivate, so a handler that activates another
        // frame keeps its choice.
        mActiveFrame = nullptr;
        if (old->mActive)
        {
            old->mActive = false;
            return old->Deactivate();
        }
    }
    return LWResultEnum::Ok;
}

LWResultEnum FrameManager::OnMouseUp(const math::Point2& point, int button)
{
    bool handled = false;
    return Route(
        point, layer::OnMouseUp{button},
        [&](WidgetListener& listener, const math::Point3& local) {
            return listener.OnCapturedMouseUp(mCapture, local, button);
        },
        handled);
}

LWResultEnum FrameManager::OnMouseDoubleClick(const math::Point2& point, int button)
{
    bool handled = false;
    // The frames receive a double click as an ordinary press; only a capturing listener hears it
    // as a double click. A double click on nothing leaves the active frame as it is.
    return Route(
        point, layer::OnMouseDown{button},
        [&](WidgetListener& listener, const math::Point3& local) {
            return listener.OnCapturedMouseDoubleClick(mCapture, local, button);
        },
        handled);
}

LWResultEnum FrameManager::OnMouseMove(const math::Point2& point)
{
    bool handled = false;
    LWResultEnum result = Route(
        point, layer::OnMouseMove{},
        [&](WidgetListener& listener, const math::Point3& local) {
            return listener.OnCapturedMouseMove(mCapture, local);
        },
        handled);
    // Over nothing: no widget keeps the focus.
    return Failed(result) || handled ? result : DropFocusFrame();
}

LWResultEnum FrameManager::OnMouseDrag(const math::Point2& point)
{
    bool handled = false;
    LWResultEnum result = Route(
        point, layer::OnMouseDrag{},
        [&](WidgetListener& listener, const math::Point3& local) {
            return listener.OnCapturedMouseDrag(mCapture, local);
        },
        handled);
    return Failed(result) || handled ? result : DropFocusFrame();
}

LWResultEnum FrameManager::OnMouseWheel(const math::Point2& point, int delta)
{
    bool handled = false;
    // The layer event holds 16 bits, so delta must lie between -32768 and 32767 to arrive
    // unchanged. A capturing listener gets the full int.
    return Route(
        point, layer::OnMouseWheel{static_cast<int16_t>(delta)},
        [&](WidgetListener& listener, const math::Point3& local) {
            return listener.OnCapturedMouseWheel(mCapture, local, delta);
        },
        handled);
}

LWResultEnum FrameManager::RefreshHover() { return OnMouseMove(mPointer); }

void FrameManager::Capture(const CaptureInfo& capture)
{
    // The old flag is cleared before the new one is set, so capturing the same widget again leaves
    // it marked. The previous holder is not notified.
    if (mCapture.widget)
        mCapture.widget->mCaptured = false;
    mCapture = capture;
    if (mCapture.widget)
        mCapture.widget->mCaptured = true;
}

void FrameManager::DropCaptureWithin(const Widget* subtree)
{
    // IsWithin follows the parent links and counts the subtree's root itself, so this must be
    // called before the subtree is unlinked.
    if (mCapture.widget && mCapture.widget->IsWithin(subtree))
        DropCapture();
}

void FrameManager::DropCapture()
{
    if (mCapture.widget)
        mCapture.widget->mCaptured = false;
    // No listener is told and the hover state is left alone; EndCapture adds the refresh.
    mCapture = CaptureInfo();
}

void FrameManager::Forget(const Widget* widget)
{
    // `widget` is being destroyed, so it is compared by address and not called. In the second case
    // the holder is another widget of the dying frame, so its flag is cleared too.
    if (mCapture.widget == widget)
        mCapture = CaptureInfo(); // its captured flag goes with it
    else if (mCapture.widget && mCapture.widget->GetFrame() == widget)
        DropCapture();
    if (mActiveFrame == widget)
        mActiveFrame = nullptr;
    if (mFocusFrame == widget)
        mFocusFrame = nullptr;
    std::erase_if(mStack, [widget](const StackEntry& entry) { return entry.frame == widget; });
    for (std::vector<PendingOperation>& list : mPendingOperations)
        std::erase_if(list, [widget](const PendingOperation& operation) { return operation.frame == widget; });
    for (std::vector<PendingRemoval>& list : mPendingRemovals)
        std::erase_if(list, [widget](const PendingRemoval& removal) { return removal.frame == widget; });
}

LWResultEnum FrameManager::EndCapture()
{
    DropCapture();
    // The capture has to be gone first: the replayed move then reaches the frames and focuses
    // whatever lies under the pointer, instead of going back to the old holder.
    return RefreshHover();
}

// Keys ---------------------------------------------------------------------------

WidgetListener* FrameManager::KeyListener() const
{
    // Without an active frame, a key focus or a listener, the key is dropped and the caller gets
    // Ok.
    Widget* focus = mActiveFrame ? mActiveFrame->GetKeyFocus() : nullptr;
    return focus ? focus->GetListener() : nullptr;
}

LWResultEnum FrameManager::OnKeyDown(int key)
{
    WidgetListener* listener = KeyListener();
    return listener ? listener->OnKeyDown(key) : LWResultEnum::Ok;
}

LWResultEnum FrameManager::OnKeyUp(int key)
{
    WidgetListener* listener = KeyListener();
    return listener ? listener->OnKeyUp(key) : LWResultEnum::Ok;
}

LWResultEnum FrameManager::OnChar(wchar_t character)
{
    WidgetListener* listener = KeyListener();
    return listener ? listener->OnChar(character) : LWResultEnum::Ok;
}
}
