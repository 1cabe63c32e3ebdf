#pragma once

#include "Core/Math/Point.h"

namespace input
{
// One touch point; raised by no platform this program runs on.
struct Touch
{
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The receiver of input events; positions are canvas coordinates. Buttons are
// 1 (left) and 3 (right); keys are input::KeyCode values.
class InputListener
{
public:
    virtual ~InputListener() = default;
    virtual void OnMouseDown(const math::Point2& pos, int button) = 0;
    virtual void OnMouseUp(const math::Point2& pos, int button) = 0;
    virtual void OnMouseDoubleClick(const math::Point2& pos, int button) = 0;
    // Moves with no button pressed.
    virtual void OnMouseMove(const math::Point2& pos) = 0;
    // Moves with a button pressed.
    virtual void OnMouseDrag(const math::Point2& pos) = 0;
    // delta: 120 per notch away from the user, 65416 (-120 in 16 bits) towards.
    virtual void OnMouseWheel(const math::Point2& pos, int delta) = 0;
    virtual void OnMouseLeave(const math::Point2& pos) = 0;
    virtual void OnKeyDown(int key) = 0;
    virtual void OnKeyUp(int key) = 0;
    virtual void OnChar(wchar_t ch) = 0;
    virtual void OnTouchBegin(const Touch& touch) = 0;
    virtual void OnTouchMove(const Touch& touch) = 0;
    virtual void OnTouchEnd(const Touch& touch) = 0;
    virtual void OnTouchCancel(const Touch& touch) = 0;
};
}
