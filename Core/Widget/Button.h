#pragma once

#include "Core/Base/Delegate.h"
#include "Core/Base/MaybeOwned.h"
#include "Core/Widget/Widget.h"

namespace widget
{
class Button;
class ButtonMediator;

using ButtonClickDelegate = base::Delegate1<Button*, LWResultEnum>;
using ButtonClickDelegatePtr = base::DelegatePtr<ButtonClickDelegate>;

enum ButtonState : int
{
    ButtonNormal = 0,
    ButtonHover = 1,
    ButtonPressed = 2,
};

class ButtonListener
{
public:
    virtual ~ButtonListener() = default;
    virtual LWResultEnum OnClick(Button* button) { return LWResultEnum::Ok; }
};

// A widget clicked by a press and a release over it. Its mediator turns the
// pointer events into the visual state; the button takes the pointer on press.
class Button : public Widget
{
public:
    Button();

    TypeId GetTypeId() const override { return ClassTypeId(); }
    static TypeId& ClassTypeId();

    // The click delegate, then the listener; the first failure is returned.
    virtual LWResultEnum Click();

    void SetButtonListener(ButtonListener* listener) { mButtonListener = listener; }
    void SetClickDelegate(const ButtonClickDelegatePtr& delegate) { mClickDelegate = delegate; }
    ButtonMediator* GetMediator() const { return mMediator.Get(); }
    int GetState() const { return mState; }

private:
    friend class ButtonMediator;

    ButtonListener* mButtonListener = nullptr;
    ButtonClickDelegatePtr mClickDelegate;
    int mState = ButtonNormal;
    // Last, so an owned mediator goes first, while the button is whole.
    base::MaybeOwned<ButtonMediator> mMediator;
};

// Listens to a button's widget and layer events and keeps its visual state:
// hover while the pointer is over it, pressed while it is held over it.
class ButtonMediator : public WidgetListener, public WidgetHitTestListener
{
public:
    ButtonMediator() : WidgetHitTestListener(nullptr) {}

    // Becomes the button's listener (with draw hooks) and the hit listener of
    // its layer; the button deletes an owned mediator.
    virtual void Attach(Button* button, bool owned);
    // Called when the state changes, before the button stores it.
    virtual LWResultEnum SetState(int state) { return LWResultEnum::Ok; }

    Button* GetButton() const { return mButton; }

    LWResultEnum OnWidgetMouseDown(const math::Point3& point, int button) override;
    LWResultEnum OnFocusChanged(bool focused) override;
    LWResultEnum OnDisabledChanged(bool disabled) override;
    // Ends the capture and re-runs the hover test; a release that leaves the
    // pointer over the button clicks it.
    LWResultEnum OnCapturedMouseUp(CaptureInfo& capture, const math::Point3& point, int button) override;

protected:
    LWResultEnum ChangeState(int state);

    Button* mButton = nullptr;
};
}
