#pragma once

#include "Core/Base/DeferredDelete.h"
#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Point.h"

#include <cstdint>
#include <vector>

namespace render
{
class Graphics;
}

namespace widget
{
class Frame;
class FrameManager;
class Widget;
class WidgetHitTestListener;

// The run-time class of a widget: each class derives its id from its base
// class's on first use, one byte per level of derivation.
struct TypeId
{
    uint32_t value = 0;
    uint8_t depth = 0;
    uint8_t childCounter = 0;
};

// A new id one level below `parent`; counts the parent's derived classes.
TypeId DeriveTypeId(TypeId& parent);

// The pointer capture: the widget holding the pointer and where it was taken.
struct CaptureInfo
{
    Widget* widget = nullptr;
    layer::Layer* layer = nullptr;
    math::Point3 point;
    // Captured points are given in the layer's parent space (else its own).
    bool parentSpace = true;
};

// The receiver of a widget's events; every default answers Ok.
class WidgetListener
{
public:
    virtual ~WidgetListener() = default;

    virtual LWResultEnum Update(float dt);
    // Called around the widget layer's drawing when installed with draw hooks.
    virtual LWResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer);
    virtual LWResultEnum OnPostDraw(render::Graphics* graphics, layer::Layer* layer);
    virtual LWResultEnum OnAttachedToBoard();
    virtual LWResultEnum OnDetachedFromBoard();
    virtual LWResultEnum OnAttachedToManager();
    virtual LWResultEnum OnDetachedFromManager();
    virtual LWResultEnum OnFocusChanged(bool focused);
    virtual LWResultEnum OnFocusWithinChanged(bool focusWithin);
    virtual LWResultEnum OnDisabledChanged(bool disabled);
    // Key events of the active frame's key-focus widget.
    virtual LWResultEnum OnKeyDown(int key);
    virtual LWResultEnum OnKeyUp(int key);
    virtual LWResultEnum OnChar(wchar_t character);
    // Mouse events while the widget holds the pointer. Up ends the capture;
    // move and drag hit-test inside the captured layer when the widget routes
    // captured moves.
    virtual LWResultEnum OnCapturedMouseDown(CaptureInfo& capture, const math::Point3& point, int button);
    virtual LWResultEnum OnCapturedMouseUp(CaptureInfo& capture, const math::Point3& point, int button);
    virtual LWResultEnum OnCapturedMouseDoubleClick(CaptureInfo& capture, const math::Point3& point, int button);
    virtual LWResultEnum OnCapturedMouseMove(CaptureInfo& capture, const math::Point3& point);
    virtual LWResultEnum OnCapturedMouseDrag(CaptureInfo& capture, const math::Point3& point);
    virtual LWResultEnum OnCapturedMouseWheel(CaptureInfo& capture, const math::Point3& point, int delta);
};

// A non-owning list of child widgets in insertion order.
class WidgetContainer
{
public:
    virtual ~WidgetContainer() = default;

    virtual void AddChild(Widget* child);
    // Error when `child` is not a child.
    virtual LWResultEnum RemoveChild(Widget* child);
    // Per child: its own Clear first when recursive, then its deletion when asked.
    virtual void Clear(bool deleteChildren, bool recursive);

    const std::vector<Widget*>& Children() const { return mChildren; }

protected:
    std::vector<Widget*> mChildren;
};

// The behavioural unit of the interface: a look (one layer), child widgets,
// a listener for its events, and the disabled, focus and capture state.
// Removed widgets are deleted through a deferred-delete queue, never on the
// stack that removed them.
class Widget : public WidgetContainer, public base::DeferredDeletable
{
public:
    Widget() = default;
    // Deletes the layer when owned; children are not deleted. Nothing keeps
    // pointing at a deleted widget: its frame's focus and key focus, the
    // manager's capture, its parent's list, its children's parent and its
    // hit listener drop it (quietly: no listener is called from here).
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Full detach, dropping any focus inside the child; Error, changing
    // nothing, when it is not a child.
    LWResultEnum RemoveChild(Widget* child) override;
    LWResultEnum RemoveChild(Widget* child, bool dropFocus);
    // Adds the child, hands it this widget's frame and manager, hangs its
    // layer under `parentLayer` (this widget's layer when null) and passes on
    // a disabled state.
    virtual LWResultEnum AttachChild(Widget* child, layer::Layer* parentLayer = nullptr);
    virtual TypeId GetTypeId() const { return ClassTypeId(); }
    static TypeId& ClassTypeId();

    void SetListener(WidgetListener* listener, bool installDrawHooks);
    // The previous layer is deleted when it was owned.
    void SetLayer(layer::Layer* layer, bool owned, bool installDrawHooks);
    LWResultEnum SetDisabled(bool disabled);
    // The listener's Update, then every child's tree.
    LWResultEnum UpdateTree(float dt);

    // Subtree walks, parents first: the frame (with the board notifications),
    // the manager notifications, and dropping any focus held inside.
    LWResultEnum SetBoard(Frame* frame);
    LWResultEnum SetManager(FrameManager* manager);
    LWResultEnum DropFocus();

    bool IsDisabled() const { return mDisabled || mDisabledByAncestor; }
    bool IsOwnDisabled() const { return mDisabled; }
    bool IsDisabledByAncestor() const { return mDisabledByAncestor; }
    bool IsFocused() const { return mFocused; }
    bool IsFocusWithin() const { return mFocusWithin; }
    bool IsCaptured() const { return mCaptured; }
    // Whether this is `ancestor` or lies below it.
    bool IsWithin(const Widget* ancestor) const;

    Widget* GetParent() const { return mParent; }
    Frame* GetFrame() const { return mFrame; }
    WidgetListener* GetListener() const { return mListener; }
    layer::Layer* GetLayer() const { return mLayer.Get(); }

    bool mCaptureOnPress = false;
    bool mRouteCapturedMoves = true;

protected:
    friend class Frame;
    friend class FrameManager;
    friend class WidgetHitTestListener;
    friend class WidgetListener;

    // The pointers others hold to this widget, cleared without notifications.
    void Unlink();

    // Hands the disabled state down to every child whose inherited flag differs.
    LWResultEnum PropagateDisabled();
    // Sets the inherited flag, tells the listener and passes the state on.
    LWResultEnum InheritDisabled(bool disabled);

    Widget* mParent = nullptr;
    Frame* mFrame = nullptr;
    WidgetListener* mListener = nullptr;
    base::MaybeOwned<layer::Layer> mLayer;
    bool mDisabled = false;
    bool mDisabledByAncestor = false;
    bool mFocused = false;
    bool mFocusWithin = false;
    bool mCaptured = false;
    // The hit listener routing this widget's layer events (not owned).
    WidgetHitTestListener* mHitListener = nullptr;

private:
    void InstallDrawHooks(bool install);
};

// Routes the layer events of a widget's layer to the widget: a press
// activates its frame (and may capture the pointer), moves and drags give it
// the focus; a disabled widget swallows the event. An event that reaches a
// widget is finished. Double clicks travel through layers as presses.
class WidgetHitTestListener : public layer::HitTestListener
{
public:
    explicit WidgetHitTestListener(Widget* widget) { Bind(widget); }
    // Leaves the widget's layer when it is still that layer's listener.
    ~WidgetHitTestListener() override;

    // Routes for `widget` from now on (null: for none).
    void Bind(Widget* widget);

    LWResultEnum OnMouseDown(const math::Point3& point, int button) override;
    LWResultEnum OnMouseUp(const math::Point3& point, int button) override;
    LWResultEnum OnMouseMove(const math::Point3& point) override;
    LWResultEnum OnMouseDrag(const math::Point3& point) override;
    LWResultEnum OnMouseWheel(const math::Point3& point, int delta) override;

    // The capture record a press on the widget starts.
    virtual void GetCaptureInfo(const math::Point3& point, CaptureInfo& capture);

    // The widget-level events of an enabled widget.
    virtual LWResultEnum OnWidgetMouseDown(const math::Point3& point, int button);
    virtual LWResultEnum OnWidgetMouseUp(const math::Point3& point, int button);
    virtual LWResultEnum OnWidgetMouseMove(const math::Point3& point);
    virtual LWResultEnum OnWidgetMouseDrag(const math::Point3& point);
    virtual LWResultEnum OnWidgetMouseWheel(const math::Point3& point, int delta);

    Widget* GetWidget() const { return mWidget; }

protected:
    friend class Widget;

    // Makes the widget's frame the active one and, for an enabled widget that
    // captures on press, hands it the pointer.
    LWResultEnum PressWidget(const math::Point3& point, bool& enabled);
    LWResultEnum FocusWidget();

    Widget* mWidget = nullptr;
};
}
