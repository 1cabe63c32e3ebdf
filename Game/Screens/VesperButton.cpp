/*
 * Drives picture buttons whose look trails their state. A state change switches at once which
 * picture answers the pointer, while update moves progress values between 0 and 1 and derives
 * opacity and scale from them. The switch reuses the picture loading and adds a third progress for
 * being selected, which setSelected only gives a new target.
 */
#include "Game/Screens/VesperButton.h"

#include "Framework/GameApplication.h"

#include "Core/Math/Math.h"
#include "Core/Widget/TrapHitTestListener.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv
{
namespace
{
// Progress per second: a full hover fade takes about a third of a second, a full press or
// selection 0.2 seconds.
constexpr float kHoverSpeed = 3.0f;
constexpr float kPressSpeed = 5.0f;
constexpr float kSelectionSpeed = 5.0f;

// 0 at 0 and 1 at 1, easing in and out.
float ease(float progress)
{
    // Half a cosine wave: 0.25 gives about 0.15, 0.5 gives 0.5 and 0.75 gives about 0.85.
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * progress);
}

// The picture that gives way to the hover picture stays opaque until the
// very end of the fade.
float fadingOut(float hover)
{
    // At 0.95 the result is 0.5. Holding full opacity up to 0.9 keeps what lies behind from
    // shining through while the hover picture is still partly transparent.
    return hover <= 0.9f ? 1.0f : std::max(0.0f, 1.0f - (hover - 0.9f) * 10.0f);
}

void moveTowards(float& value, float step, bool up)
{
    (void)math::MoveTowards(value, step, up ? 1.0f : 0.0f); // whether it arrived does not matter here
}
}

widget::TypeId& VesperButton::ClassTypeId()
{
    static widget::TypeId id = widget::DeriveTypeId(widget::Button::ClassTypeId());
    return id;
}

LWResultEnum VesperButton::initPictures(file::ImageContainer* container, std::initializer_list<std::wstring> pictures,
                                        const std::wstring& backName)
{
    Attach(this, false);
    widget::Widget::SetLayer(static_cast<gui::GameControl*>(this), false, false);
    LWResultEnum result = InitWithFolder(container, framework::gGameApplication, this, static_cast<widget::WidgetHitTestListener*>(this));
    // Pictures are numbered in list order, and the numbers used in setState and update rely on it.
    // The check at the top of the loop covers InitWithFolder as well as the previous picture; the
    // last picture is checked after the loop.
    int index = 0;
    for (const std::wstring& name : pictures)
    {
        if (Failed(result))
            return result;
        result = SetImage(index++, name);
    }
    if (Failed(result))
        return result;
    LayoutImages();
    // The shadow behind the faces never takes the pointer itself.
    return backName.empty() ? LWResultEnum::Ok : CreateImageLayerAtBack(backName, gui::HitDisabled);
}

LWResultEnum VesperButton::init(file::ImageContainer* container, const std::wstring& inactiveName,
                                const std::wstring& activeName, const std::wstring& backName)
{
    LWResultEnum result = initPictures(container, {inactiveName, activeName}, backName);
    return Failed(result) ? result : setState(widget::ButtonNormal);
}

void VesperButton::followState(int state, int normalPicture, int hoverPicture)
{
    // Every state other than normal counts as hover. Just one of the two pictures takes hits, even
    // while both are visible during a fade.
    const bool normal = state == widget::ButtonNormal;
    if (layer::Layer* picture = GetImage(normalPicture))
        picture->SetHitEnabled(normal);
    if (layer::Layer* picture = GetImage(hoverPicture))
        picture->SetHitEnabled(!normal);
}

void VesperButton::setAlpha(int index, float alpha)
{
    if (layer::Layer* picture = GetImage(index))
        picture->SetAlpha(alpha);
}

void VesperButton::setScale(float scale)
{
    // update comes here each time, so an unchanged scale is not set again. The z scale is kept.
    if (GetScale().x != scale || GetScale().y != scale)
        SetScale({scale, scale, GetScale().z});
}

LWResultEnum VesperButton::setState(int state)
{
    followState(state, 0, 1);
    return LWResultEnum::Ok;
}

void VesperButton::update(float dt)
{
    // A pressed button is not in the normal state either, so its hover picture stays in while the
    // press progress runs.
    moveTowards(mHover, kHoverSpeed * dt, GetState() != widget::ButtonNormal);
    moveTowards(mPress, kPressSpeed * dt, GetState() == widget::ButtonPressed);
    setAlpha(1, mHover);
    setAlpha(0, fadingOut(mHover));
    // A full press shrinks the button to 0.95, and half of one to 0.975.
    setScale(1.0f - ease(mPress) * 0.05f);
}

widget::TypeId& VesperSwitchButton::ClassTypeId()
{
    static widget::TypeId id = widget::DeriveTypeId(widget::Button::ClassTypeId());
    return id;
}

LWResultEnum VesperSwitchButton::init(file::ImageContainer* container, const std::wstring& selectedName,
                                      const std::wstring& unselectedName, const std::wstring& activeName,
                                      const std::wstring& backName)
{
    LWResultEnum result = initPictures(container, {selectedName, unselectedName, activeName}, backName);
    if (Failed(result))
        return result;
    // A press on the selected face activates the dialog but presses nothing.
    if (layer::Layer* selected = GetImage(0))
        selected->SetListener(GetTrapListener());
    result = setState(widget::ButtonNormal);
    if (Failed(result))
        return result;
    // A step of zero moves no progress but applies the starting look: picture 1 opaque, pictures 0
    // and 2 transparent, scale 1.
    update(0.0f);
    return LWResultEnum::Ok;
}

void VesperSwitchButton::setSelected(bool selected)
{
    mSelected = selected;
    // While selected, the two unselected faces have no listener, so a click on them cannot reach
    // the button, even during the fade. Picture 0 keeps the trap listener from init in both cases.
    layer::HitTestListener* listener = selected ? nullptr : static_cast<widget::WidgetHitTestListener*>(this);
    for (int index : {1, 2})
    {
        if (layer::Layer* picture = GetImage(index))
            picture->SetListener(listener);
    }
}

LWResultEnum VesperSwitchButton::setState(int state)
{
    followState(state, 1, 2);
    return LWResultEnum::Ok;
}

void VesperSwitchButton::update(float dt)
{
    moveTowards(mHover, kHoverSpeed * dt, GetState() != widget::ButtonNormal);
    moveTowards(mPress, kPressSpeed * dt, GetState() == widget::ButtonPressed);
    moveTowards(mSelection, kSelectionSpeed * dt, mSelected);
    // Selection fades out both unselected faces together: at selection 0.5 and full hover, picture
    // 2 has opacity 0.5 and picture 1 has 0.
    setAlpha(2, (1.0f - mSelection) * mHover);
    setAlpha(1, (1.0f - mSelection) * fadingOut(mHover));
    // The selected face is opaque after the first tenth of the fade, with 0.05 giving 0.5, so it
    // covers the others while they are still fading. On the way back it stays opaque until the
    // last tenth.
    setAlpha(0, mSelection < 0.1f ? mSelection * 10.0f : 1.0f);
    setScale(1.0f + ease(mHover) * 0.1f);
}
}
