/*
 * Turns pointer input and a numeric value into a knob position along a bar, and back. init() loads
 * the layers and derives the knob's travel range, on which the conversions between value and
 * position depend. A press is taken in GetCaptureInfo(), which either grips the knob or starts a
 * glide that Update() advances frame by frame; drag and release then go through settle(), which
 * moves the knob and sets the value. A glide is running exactly while mGlideDuration is above
 * zero.
 */
#include "Game/Screens/VesperSlider.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Layer/LayerDrawScope.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Math/Math.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv
{
namespace
{
constexpr float kGlideSpeed = 200.0f; // pixels per second
// Glint level per second: going from 0 to 1 takes 0.1 seconds.
constexpr float kGlintSpeed = 10.0f;
constexpr int kEmitterPlaying = 1;
constexpr int kEmitterInterrupted = 2;
}

SliderLayer::SliderLayer(std::unique_ptr<render::Image> image) : layer::ImageLayer(std::move(image))
{
    // The picture must not be null, as its size is read at once. It is fetched through GetImage()
    // because the parameter has been moved from.
    const render::Image* picture = GetImage();
    mVisible = {0.0f, 0.0f, static_cast<float>(picture->GetWidth()), static_cast<float>(picture->GetHeight())};
}

void SliderLayer::setVisibleWidth(float width)
{
    // A knob left of the bar gives 0, which draws nothing; one past its right end gives the full
    // picture.
    mVisible.width = std::clamp(width, 0.0f, static_cast<float>(GetImage()->GetWidth()));
}

LWResultEnum SliderLayer::DrawSelf(render::Graphics& graphics)
{
    if (!GetImage() || mVisible.width <= 0.0f)
        return LWResultEnum::Ok;
    layer::LayerDrawScope scope(graphics, *this, mAdditive ? render::BlendAdditive : render::BlendAlpha);
    graphics.DrawImagePart(GetImage(), mVisible).Anchor(mHAnchor, mVAnchor);
    return LWResultEnum::Ok;
}

VesperSlider::VesperSlider() : widget::WidgetHitTestListener(nullptr) {}

widget::TypeId& VesperSlider::ClassTypeId()
{
    static widget::TypeId id = widget::DeriveTypeId(widget::Slider::ClassTypeId());
    return id;
}

LWResultEnum VesperSlider::init(file::ImageContainer* container, const std::wstring& barName,
                                const std::wstring& knobName)
{
    Bind(this);
    widget::Widget::SetListener(this, false);
    widget::Widget::SetLayer(static_cast<gui::GameControl*>(this), false, false);
    LWResultEnum result = InitWithFolder(container, framework::gGameApplication, this, static_cast<widget::WidgetHitTestListener*>(this));
    if (Failed(result))
        return result;

    render::Render* renderer = framework::gGameApplication ? framework::gGameApplication->GetRender() : nullptr;
    if (!barName.empty())
    {
        // A bar cannot be loaded without a renderer, so naming one then fails.
        if (!renderer)
            return LWResultEnum::Error;
        std::unique_ptr<render::Image> picture;
        base::ImageInfo info;
        result = renderer->LoadImage(barName, container, picture, &info);
        if (Failed(result))
            return result;
        auto bar = std::make_unique<SliderLayer>(std::move(picture));
        // The plain pointer is taken before ownership passes to the layer table.
        mBar = bar.get();
        mBar->SetPosition({info.mRect.x, info.mRect.y, 0.0f});
        mBar->layer::Layer::SetListener(static_cast<widget::WidgetHitTestListener*>(this));
        SetImageLayer(0, std::move(bar));
        UniteRect({static_cast<int>(info.mRect.x), static_cast<int>(info.mRect.y),
                   static_cast<int>(info.mRect.width), static_cast<int>(info.mRect.height)});
    }
    float knobWidth = 0.0f;
    if (!knobName.empty())
    {
        math::RectF rect;
        std::unique_ptr<layer::ImageLayer> knob;
        result = LoadImageLayer(knobName, &rect, knob);
        if (Failed(result))
            return result;
        knobWidth = rect.width;
        auto holder = std::make_unique<layer::Layer>();
        mKnobHolder = holder.get();
        // The holder's origin lies 2 pixels left of the knob's centre, and the picture is shifted
        // back by the same amount. With x 10 and width 20 the holder is at 18 and the picture at
        // -8, so it still appears at 10. Scaling the holder thus shrinks the knob about a point
        // near its middle, not about its corner.
        mKnobHolder->SetPosition({rect.x + rect.width * 0.5f - 2.0f, rect.y + rect.height * 0.5f, 0.0f});
        knob->SetPosition({2.0f - rect.width * 0.5f, -rect.height * 0.5f, 0.0f});
        SetImageLayer(1, std::move(holder));
        AddLayer(std::move(knob), gui::HitKeep, mKnobHolder);
    }
    LayoutImages();

    mHalfKnobWidth = knobWidth * 0.5f;
    const float barX = mBar ? mBar->GetPosition().x : 0.0f;
    const float barWidth = mBar ? static_cast<float>(mBar->GetImage()->GetWidth()) : 0.0f;
    mMinimumX = barX + mHalfKnobWidth;
    // The range is for the holder's x. A bar at 10, 200 wide, with a knob 20 wide gives 20 to 198.
    mMaximumX = barWidth - knobWidth - 2.0f + mMinimumX;

    // The glint is optional: without an emitter the slider still works, and later uses of mEmitter
    // check for null.
    if (std::unique_ptr<render::ParticleEmitter> emitter = render::ParticleSystem::Instance()->CreateEmitter("blik_1"))
    {
        mEmitter = emitter.get();
        mEmitter->SetLoopMode(1);
        auto glint = std::make_unique<layer::ParticlesLayer>(std::move(emitter));
        mGlint = glint.get();
        AddLayer(std::move(glint), gui::HitDisabled);
    }
    // Comes last because placing the knob for a value needs the layers and the travel range set
    // above.
    result = SetValue(mValue, true);
    (void)UpdateBounds(); // whether the bounds changed does not matter here
    return result;
}

float VesperSlider::getKnobX() const { return mKnobHolder ? mKnobHolder->GetPosition().x : mMinimumX; }

// std::clamp needs its upper bound not to be below the lower one. On a bar too narrow for the
// knob, mMaximumX can be below mMinimumX, and x then becomes mMinimumX.
float VesperSlider::clampX(float x) const { return std::clamp(x, mMinimumX, std::max(mMinimumX, mMaximumX)); }

float VesperSlider::localX(const math::Point3& parentPoint) const { return ToLocal(parentPoint).x; }

float VesperSlider::valueAt(float x) const
{
    // A bar no wider than the knob and its margin leaves the knob no room.
    const float span = mMaximumX - mMinimumX;
    if (span <= 0.0f)
        return mMinimum;
    // With travel from 20 to 198 and values from 0 to 1, x 109 gives 89 / 178 = 0.5. x is not
    // clamped here, so callers pass one within the travel.
    return mMinimum + (mMaximum - mMinimum) * (x - mMinimumX) / span;
}

LWResultEnum VesperSlider::Refresh()
{
    syncKnob();
    return LWResultEnum::Ok;
}

void VesperSlider::syncKnob()
{
    const float range = mMaximum - mMinimum;
    // The inverse of valueAt(). An empty value range puts the knob at the left end instead of
    // dividing by zero.
    const float fraction = range > 0.0f ? (mValue - mMinimum) / range : 0.0f;
    moveKnob(mMinimumX + (mMaximumX - mMinimumX) * fraction);
}

void VesperSlider::moveKnob(float x)
{
    if (mKnobHolder)
        mKnobHolder->SetX(x);
    // The width counts from the bar's left edge: a knob at 109 over a bar at 10 shows 99 pixels.
    if (mBar)
        mBar->setVisibleWidth(x - mBar->GetPosition().x);
    if (mEmitter)
        mEmitter->SetPosition({x, 0.0f}, 0);
}

LWResultEnum VesperSlider::settle(float x, bool held)
{
    moveKnob(x);
    return held ? SetTrackingValue(valueAt(x), false) : SetValue(valueAt(x), false);
}

LWResultEnum VesperSlider::Update(float dt)
{
    if (mEmitter)
        mEmitter->Update(dt);
    const bool active = IsFocused() || IsCaptured() || isGliding();
    // The state is set just when activity changes, not on each frame.
    if (mEmitter && active != mEmitterPlaying)
        mEmitter->SetState(active ? kEmitterPlaying : kEmitterInterrupted);
    mEmitterPlaying = active;

    (void)math::MoveTowards(mGlintLevel, kGlintSpeed * dt, mDragging && !isGliding() ? 1.0f : 0.0f);
    if (mKnobHolder)
    {
        // At full level the knob is drawn at 95% of its size. The level rises once a held knob has
        // stopped gliding and falls back after release.
        const float scale = 1.0f - mGlintLevel * 0.05f;
        mKnobHolder->SetScale({scale, scale, 1.0f});
    }

    if (!isGliding())
        return LWResultEnum::Ok;
    (void)math::MoveTowards(mGlideElapsed, dt, mGlideDuration); // arrival is read from the values below
    if (mGlideElapsed >= mGlideDuration)
    {
        // Zeroing the duration is what ends the glide. If the button was let go on the way,
        // mDragging is already false and the value is set as final here; otherwise it stays a
        // tracking value.
        mGlideDuration = 0.0f;
        mGlideElapsed = 0.0f;
        return settle(mGlideTarget, mDragging);
    }
    // Cosine easing, slow at both ends. A glide from 20 to 120 lasts 0.5 seconds; after 0.125
    // seconds progress is about 0.146 and the knob is near 34.6.
    const float progress = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * mGlideElapsed / mGlideDuration);
    // Values on the way count as held even after the button is released, so the final one is set
    // on arrival.
    return settle(mGlideStart + (mGlideTarget - mGlideStart) * progress, true);
}

void VesperSlider::GetCaptureInfo(const math::Point3& point, widget::CaptureInfo& capture)
{
    widget::WidgetHitTestListener::GetCaptureInfo(point, capture);
    // The press in the slider's own space, from the pointer on the canvas.
    widget::Frame* frame = GetFrame();
    widget::FrameManager* manager = frame ? frame->GetManager() : nullptr;
    const math::Point2 pointer = manager ? manager->GetPointer() : math::Point2{point.x, point.y};
    const float x = layer::Layer::CanvasToLocal(this, {pointer.x, pointer.y, 0.0f}).x;

    mDragging = true;
    mGlideElapsed = 0.0f;
    const float knobX = getKnobX();
    if (mKnobHolder && std::abs(x - knobX) <= mHalfKnobWidth)
    {
        // The knob keeps its grip while dragged.
        mGripOffset = x - knobX;
        mGlideDuration = 0.0f;
        return;
    }
    mGripOffset = 0.0f;
    mGlideStart = knobX;
    mGlideTarget = clampX(x);
    // Time follows distance: 100 pixels take 0.5 seconds. A press whose target is the knob's
    // present place gives 0, so no glide starts and dragging acts at once.
    mGlideDuration = std::abs(mGlideTarget - mGlideStart) / kGlideSpeed;
}

LWResultEnum VesperSlider::OnCapturedMouseDrag(widget::CaptureInfo& capture, const math::Point3& point)
{
    LWResultEnum result = widget::WidgetListener::OnCapturedMouseDrag(capture, point);
    if (Failed(result) || !mDragging)
        return result;
    const float x = clampX(localX(point) - mGripOffset);
    if (isGliding())
    {
        // Start, elapsed time and duration stay as they are, so the glide heads for the new place
        // but arrives at the same moment.
        mGlideTarget = x;
        return LWResultEnum::Ok;
    }
    return settle(x, true);
}

LWResultEnum VesperSlider::OnCapturedMouseUp(widget::CaptureInfo& capture, const math::Point3& point, int button)
{
    LWResultEnum result = widget::WidgetListener::OnCapturedMouseUp(capture, point, button);
    // Read before mDragging is cleared. A release during a glide sets no value here; Update() does
    // so on arrival.
    const bool dragged = mDragging && !isGliding();
    mDragging = false;
    if (Failed(result) || !dragged)
        return result;
    return settle(clampX(localX(point) - mGripOffset), false);
}
}
