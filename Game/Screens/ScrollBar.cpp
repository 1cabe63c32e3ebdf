/*
 * Keeps a scroll position and the slider picture in step. A press inside the slider takes hold,
 * and drag then derives both the slider's place and the position from the pointer; syncSlider goes
 * the other way, for a position that was written directly.
 */
#include "Game/Screens/ScrollBar.h"

#include "Core/Layer/ImageLayer.h"
#include "Game/Screens/ScreenLayers.h"

#include <algorithm>

namespace zv
{
namespace
{
constexpr const wchar_t* kBarImage = L"scroll/bar";
constexpr const wchar_t* kSliderImage = L"scroll/slider_in";
}

ScrollBar::ScrollBar(file::ImageContainer& layout)
    : slider(layoutImage(layout, kSliderImage)), bar(layoutImage(layout, kBarImage)),
      container(std::make_unique<layer::Layer>())
{
    const math::Point2 size = layoutImageSize(layout, kSliderImage);
    mSliderWidth = size.x;
    mSliderHeight = size.y;
    // The bar goes in before the slider so that the slider is drawn over it. The members own these
    // layers; the container gets plain pointers.
    container->AddChild(bar.get());
    container->AddChild(slider.get());
    slider->SetY(kTop);
}

ScrollBar::~ScrollBar() = default;

float ScrollBar::sliderY() const
{
    return slider->GetPosition().y;
}

void ScrollBar::press(int x, int y)
{
    const math::Point3& at = slider->GetPosition();
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    if (at.x < px && px < at.x + mSliderWidth && at.y < py && py < at.y + mSliderHeight)
        grab = 0;
}

void ScrollBar::drag(int y)
{
    if (grab != 0)
        return;
    // The pointer counts from 292 to 526. At y 409 the slider's top goes to 379 and the position
    // becomes (409 - 262 - 30) / 234 = 0.5.
    const float held = std::clamp(static_cast<float>(y), kTop + kGrip, kTop + kGrip + kTravel);
    slider->SetY(held - kGrip);
    position = (held - kTop - kGrip) / kTravel;
}

void ScrollBar::reset()
{
    slider->SetY(kTop);
    position = 0.0f;
}

void ScrollBar::syncSlider()
{
    slider->SetY(position * kTravel + kTop);
}

void ScrollBar::draw(render::Graphics& graphics)
{
    drawLayerTree(graphics, *container);
}
}
