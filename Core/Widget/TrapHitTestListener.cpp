/*
 * Acts for an owner widget on hits that should not reach anything behind it: a press activates the
 * owner's frame, and a move or drag clears that frame's focus.
 */
#include "Core/Widget/TrapHitTestListener.h"

#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"

namespace widget
{
LWResultEnum TrapHitTestListener::OnMouseDown(const math::Point3&, int)
{
    Frame* frame = mOwner ? mOwner->GetFrame() : nullptr;
    FrameManager* manager = frame ? frame->GetManager() : nullptr;
    // Without a frame or manager, nothing is activated.
    return manager ? manager->SetActiveFrame(frame) : LWResultEnum::Ok;
}

LWResultEnum TrapHitTestListener::DropFocus()
{
    Frame* frame = mOwner ? mOwner->GetFrame() : nullptr;
    return frame ? frame->SetFocus(nullptr) : LWResultEnum::Ok;
}

LWResultEnum TrapHitTestListener::OnMouseMove(const math::Point3&) { return DropFocus(); }

LWResultEnum TrapHitTestListener::OnMouseDrag(const math::Point3&) { return DropFocus(); }
}
