/*
 * Turns the pointer, focus and enable events of a button into its visual state and, on a release
 * over it, into a click. The mediator's handlers go through ChangeState, which writes the state
 * kept in the button itself. Attach has to come first: without a button ChangeState does nothing
 * and a release reaches no Click.
 */
#include "Core/Widget/Button.h"

namespace widget
{
Button::Button() { mCaptureOnPress = true; }

TypeId& Button::ClassTypeId()
{
    static TypeId id = DeriveTypeId(Widget::ClassTypeId());
    return id;
}

LWResultEnum Button::Click()
{
    if (ButtonClickDelegate* delegate = mClickDelegate.Get())
    {
        LWResultEnum result = delegate->Invoke(this);
        if (Failed(result))
            return result;
    }
    return mButtonListener ? mButtonListener->OnClick(this) : LWResultEnum::Ok;
}

void ButtonMediator::Attach(Button* button, bool owned)
{
    mButton = button;
    Bind(button);
    button->SetListener(this, true);
    if (button->GetLayer())
        button->GetLayer()->SetListener(static_cast<WidgetHitTestListener*>(this));
    button->mMediator.Reset(this, owned);
}

LWResultEnum ButtonMediator::ChangeState(int state)
{
    // An unchanged state does not reach SetState. A new one is stored only after SetState
    // succeeds, so after a failure the old state stays and the next event can try again.
    if (!mButton || mButton->mState == state)
        return LWResultEnum::Ok;
    LWResultEnum result = SetState(state);
    if (Failed(result))
        return result;
    mButton->mState = state;
    return LWResultEnum::Ok;
}

LWResultEnum ButtonMediator::OnWidgetMouseDown(const math::Point3&, int)
{
    return ChangeState(ButtonPressed);
}

LWResultEnum ButtonMediator::OnFocusChanged(bool focused)
{
    if (!focused || !mButton || mButton->IsDisabled())
        return ChangeState(ButtonNormal);
    // A held button shows pressed again when the pointer comes back: press gives 2, leaving 0,
    // returning 2.
    return ChangeState(mButton->IsCaptured() ? ButtonPressed : ButtonHover);
}

LWResultEnum ButtonMediator::OnDisabledChanged(bool disabled)
{
    const bool hovered = !disabled && mButton && mButton->IsFocused();
    return ChangeState(hovered ? ButtonHover : ButtonNormal);
}

LWResultEnum ButtonMediator::OnCapturedMouseUp(CaptureInfo& capture, const math::Point3& point, int button)
{
    LWResultEnum result = WidgetListener::OnCapturedMouseUp(capture, point, button);
    if (Failed(result) || !mButton)
        return result;
    // Disabled while held: the release is no click.
    if (!mButton->IsFocused() || mButton->IsDisabled())
        return ChangeState(ButtonNormal);
    result = ChangeState(ButtonHover);
    return Failed(result) ? result : mButton->Click();
}
}
