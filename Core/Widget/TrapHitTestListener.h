#pragma once

#include "Core/Layer/HitTest.h"

namespace widget
{
class Widget;

// Installed on decorative layers of a control: a press activates the owner
// widget's frame, a move takes the focus from that frame, and the event ends
// there, so the pointer never passes through to what lies behind.
class TrapHitTestListener : public layer::HitTestListener
{
public:
    explicit TrapHitTestListener(Widget* owner) : mOwner(owner) {}

    LWResultEnum OnMouseDown(const math::Point3& point, int button) override;
    LWResultEnum OnMouseMove(const math::Point3& point) override;
    LWResultEnum OnMouseDrag(const math::Point3& point) override;

    Widget* GetOwner() const { return mOwner; }

private:
    LWResultEnum DropFocus();

    Widget* mOwner;
};
}
