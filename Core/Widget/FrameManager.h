#pragma once

#include "Core/Base/DeferredDelete.h"
#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Task.h"
#include "Core/Math/Point.h"
#include "Core/Widget/Widget.h"

#include <vector>

namespace widget
{
class Frame;

enum class FrameMode : int
{
    Board = 0,
    TopMost = 1,
    Modal = 2,
};

// The stack of frames: boards at the bottom, top-most frames above them,
// modal dialogs on top. Frames are updated and drawn bottom to top; mouse
// events go top to bottom through the layer hit test (a modal frame stops
// them), or only to the widget holding the pointer. Frame operations may be
// queued for the next update so nothing disappears under a running handler;
// frames it deletes are deleted at the end of an update. Its child tasks are
// the dialog effects.
class FrameManager : public base::Task, public base::DeferredDeleteManager
{
public:
    FrameManager();
    // Deletes what is queued for deletion, the child tasks, then an owned
    // cursor; frames still in the stack belong to whoever showed them
    // (RemoveAllFrames deletes them).
    ~FrameManager() override;

    LWResultEnum AddFrame(Frame* frame, bool topMost, bool activate, bool deferred);
    LWResultEnum ShowDialog(Frame* dialog, bool deferred);
    // A deleted frame is deleted at the end of the next update.
    LWResultEnum RemoveFrame(Frame* frame, bool deleteFrame, bool deferred);
    // Frames queued for adding count as shown; queued removals are dropped,
    // except that a frame queued for deletion is deleted. Afterwards no frame
    // is active or focused and nothing holds the pointer.
    void RemoveAllFrames(bool deleteFrames, bool clearChildren);
    LWResultEnum SetActiveFrame(Frame* frame);

    // Updates the frames bottom to top, then carries out every queued
    // addition and removal and the deferred deletions; the first failure is
    // returned once all of them ran.
    LWResultEnum OnUpdate(float dt) override;
    LWResultEnum Draw(render::Graphics& graphics);

    // Canvas coordinates.
    LWResultEnum OnMouseDown(const math::Point2& point, int button);
    LWResultEnum OnMouseUp(const math::Point2& point, int button);
    LWResultEnum OnMouseDoubleClick(const math::Point2& point, int button);
    LWResultEnum OnMouseMove(const math::Point2& point);
    LWResultEnum OnMouseDrag(const math::Point2& point);
    LWResultEnum OnMouseWheel(const math::Point2& point, int delta);
    // Run again at the last pointer position, after what lies under it changed.
    LWResultEnum RefreshHover();

    // To the active frame's key-focus widget's listener.
    LWResultEnum OnKeyDown(int key);
    LWResultEnum OnKeyUp(int key);
    LWResultEnum OnChar(wchar_t character);

    // The pointer capture; Capture replaces any previous one.
    void Capture(const CaptureInfo& capture);
    // Clears the record and the widget's flag, then refreshes the hover state.
    LWResultEnum EndCapture();
    // Drops a capture held by `subtree` or a widget below it, which is leaving.
    void DropCaptureWithin(const Widget* subtree);
    // A widget or frame is being deleted: nothing here may point at it any more.
    void Forget(const Widget* widget);
    const CaptureInfo& GetCapture() const { return mCapture; }

    // A widget whose layer follows the pointer, drawn above every frame.
    void SetCursorWidget(Widget* cursor, bool owned);

    Frame* GetActiveFrame() const { return mActiveFrame; }
    Frame* GetFocusFrame() const { return mFocusFrame; }
    void SetFocusFrame(Frame* frame) { mFocusFrame = frame; }
    const math::Point2& GetPointer() const { return mPointer; }

    struct StackEntry
    {
        Frame* frame;
        FrameMode mode;
    };
    const std::vector<StackEntry>& Stack() const { return mStack; }

private:
    struct PendingOperation
    {
        Frame* frame;
        FrameMode mode;
        bool activate;
    };
    struct PendingRemoval
    {
        Frame* frame;
        bool deleteFrame;
    };

    LWResultEnum Insert(Frame* frame, FrameMode mode, bool activate);
    // Queues an addition for the next update.
    void Queue(const PendingOperation& operation);
    // Empties both lists of queued additions.
    void DropQueuedOperations();
    LWResultEnum Detach(Frame* frame);
    // Clears the capture record and the captured widget's flag.
    void DropCapture();
    // Stores the pointer and moves the cursor layer to it.
    void TrackPointer(const math::Point2& point);
    // The point in the captured layer's parent space (or its own).
    math::Point3 CapturedPoint(const math::Point2& point) const;
    // Offers the event to the frames from the top; `handled` when one took it.
    template <class Event>
    LWResultEnum HitTestFrames(const math::Point2& point, const Event& event, bool& handled);
    // Stores the pointer, then hands the event to the widget holding the
    // pointer (through `captured`) or else to the frames; `handled` tells
    // whether anyone took it.
    template <class Event, class Captured>
    LWResultEnum Route(const math::Point2& point, const Event& event, Captured captured, bool& handled);
    // The pointer is over nothing: the focus frame loses its focus.
    LWResultEnum DropFocusFrame();
    LWResultEnum RunPendingOperations();
    LWResultEnum RunPendingRemovals();
    bool IsModal(const Frame* frame) const;
    WidgetListener* KeyListener() const;

    Frame* mActiveFrame = nullptr;
    Frame* mFocusFrame = nullptr;
    std::vector<StackEntry> mStack;
    std::vector<PendingOperation> mPendingOperations[2];
    int mCurrentOperations = 0;
    std::vector<PendingRemoval> mPendingRemovals[2];
    int mCurrentRemovals = 0;
    CaptureInfo mCapture;
    math::Point2 mPointer;
    base::MaybeOwned<Widget> mCursor;
};
}
