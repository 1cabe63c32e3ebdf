/*
 * Holds a float and announces a new value before storing it. The setters call the listener first
 * and pass its result to StoreNotified, which stores and refreshes only on success. By default the
 * slider listens to itself and passes the call on to its delegates.
 */
#include "Core/Widget/Slider.h"

namespace widget
{
namespace
{
LWResultEnum Forward(const SliderValueDelegatePtr& delegate, Slider* slider, float value)
{
    SliderValueDelegate* target = delegate.Get();
    return target ? target->Invoke(slider, value) : LWResultEnum::Ok;
}
}

// Capturing on press keeps drags coming when the pointer leaves the slider.
Slider::Slider() : mSliderListener(this) { mCaptureOnPress = true; }

TypeId& Slider::ClassTypeId()
{
    static TypeId id = DeriveTypeId(Widget::ClassTypeId());
    return id;
}

LWResultEnum Slider::SetValueNoNotify(float value, bool refresh)
{
    // Stored as given, not clamped: 1.5 stays 1.5 with the default range 0 to 1.
    mValue = value;
    return refresh ? Refresh() : LWResultEnum::Ok;
}

LWResultEnum Slider::StoreNotified(LWResultEnum notified, float value, bool refresh)
{
    return Failed(notified) ? notified : SetValueNoNotify(value, refresh);
}

LWResultEnum Slider::SetValue(float value, bool refresh)
{
    LWResultEnum notified = mSliderListener ? mSliderListener->OnValueChanged(this, value) : LWResultEnum::Ok;
    return StoreNotified(notified, value, refresh);
}

LWResultEnum Slider::SetTrackingValue(float value, bool refresh)
{
    LWResultEnum notified = mSliderListener ? mSliderListener->OnValueChanging(this, value) : LWResultEnum::Ok;
    return StoreNotified(notified, value, refresh);
}

LWResultEnum Slider::OnValueChanged(Slider* slider, float value) { return Forward(mValueChanged, slider, value); }

LWResultEnum Slider::OnValueChanging(Slider* slider, float value) { return Forward(mValueChanging, slider, value); }
}
