#pragma once

#include "Core/Base/Delegate.h"
#include "Core/Widget/Widget.h"

namespace widget
{
class Slider;

using SliderValueDelegate = base::Delegate2<Slider*, float, LWResultEnum>;
using SliderValueDelegatePtr = base::DelegatePtr<SliderValueDelegate>;

// Told before a slider takes a new value: changed for a final value,
// changing while the value is still being dragged. A failure keeps the old value.
class SliderListener
{
public:
    virtual ~SliderListener() = default;
    virtual LWResultEnum OnValueChanged(Slider* slider, float value) = 0;
    virtual LWResultEnum OnValueChanging(Slider* slider, float value) = 0;
};

// A float value with change notifications. Its own listener forwards them
// to the delegates; subclasses show the value in Refresh.
class Slider : public Widget, public SliderListener
{
public:
    Slider();

    TypeId GetTypeId() const override { return ClassTypeId(); }
    static TypeId& ClassTypeId();

    // Shows the current value.
    virtual LWResultEnum Refresh() { return LWResultEnum::Ok; }

    LWResultEnum SetValueNoNotify(float value, bool refresh);
    // The listener hears the new value while the slider still holds the old one.
    LWResultEnum SetValue(float value, bool refresh);
    LWResultEnum SetTrackingValue(float value, bool refresh);

    LWResultEnum OnValueChanged(Slider* slider, float value) override;
    LWResultEnum OnValueChanging(Slider* slider, float value) override;

    void SetSliderListener(SliderListener* listener) { mSliderListener = listener; }
    void SetValueChangedDelegate(const SliderValueDelegatePtr& delegate) { mValueChanged = delegate; }
    void SetValueChangingDelegate(const SliderValueDelegatePtr& delegate) { mValueChanging = delegate; }
    float GetValue() const { return mValue; }

protected:
    SliderListener* mSliderListener;
    SliderValueDelegatePtr mValueChanged;
    SliderValueDelegatePtr mValueChanging;
    // For subclasses: a step and the value range.
    float mStep = 0.0f;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    float mValue = 0.0f;

private:
    LWResultEnum StoreNotified(LWResultEnum notified, float value, bool refresh);
};
}
