#pragma once

#include "Core/Math/Rect.h"
#include "Core/Widget/Widget.h"

namespace layer
{
class RectHitLayer;
}

namespace widget
{
// A top-level widget kept by the frame manager: a board (a whole screen) or a
// dialog. Its layer is a hit rectangle it owns; it tracks the widget under the
// pointer (focus) and the widget that receives keys (initially itself).
class Frame : public Widget
{
public:
    Frame();
    // Leaves its manager (stack, queues, activation, focus, capture) and its
    // widgets' frame pointers behind, without notifications.
    ~Frame() override;
    TypeId GetTypeId() const override { return ClassTypeId(); }
    static TypeId& ClassTypeId();

    virtual LWResultEnum Activate() { return LWResultEnum::Ok; }
    virtual LWResultEnum Deactivate() { return LWResultEnum::Ok; }

    void SetHitRect(float x, float y, float width, float height);
    // Moves the focus: the old widget and the ancestors it does not share with
    // the new one lose it, then the new one and its other ancestors gain it.
    LWResultEnum SetFocus(Widget* widget);
    void SetKeyFocus(Widget* widget) { mKeyFocus = widget; }

    FrameManager* GetManager() const { return mManager; }
    layer::RectHitLayer* GetRootLayer() const { return mRootLayer; }
    bool IsActive() const { return mActive; }
    Widget* GetFocus() const { return mFocused; }
    Widget* GetKeyFocus() const { return mKeyFocus; }

private:
    friend class FrameManager;
    friend class Widget;

    FrameManager* mManager = nullptr;
    // The manager it is queued in for adding, until it is added.
    FrameManager* mQueuedIn = nullptr;
    layer::RectHitLayer* mRootLayer;
    bool mActive = false;
    Widget* mFocused = nullptr;
    Widget* mKeyFocus;
};

// A frame that fills the screen. It is its own listener (with draw hooks) and
// the listener of its root layer, so a press on its rectangle that no child
// takes reaches the board itself.
class BaseBoard : public Frame, public WidgetListener, public WidgetHitTestListener
{
public:
    BaseBoard();
    // Called when the application shows the board, with the canvas rectangle.
    virtual LWResultEnum Init(const math::RectF& canvas) { return LWResultEnum::Ok; }
};
}
