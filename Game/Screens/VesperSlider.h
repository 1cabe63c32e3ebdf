#pragma once

// The themed slider of the game's dialogs: a bar picture drawn up to the
// knob, a knob that shrinks while held, and a particle glint that plays while
// the slider is hovered or held. A press on the bar glides the knob there; a
// dragged value is only reported as final when the knob is let go.

#include "Core/Gui/GameControl.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Math/Rect.h"
#include "Core/Widget/Slider.h"

#include <string>

namespace file
{
class ImageContainer;
}

namespace layer
{
class ParticlesLayer;
}

namespace render
{
class ParticleEmitter;
}

namespace zv
{
// An image layer that draws only the left part of its picture.
class SliderLayer : public layer::ImageLayer
{
public:
    // Owns the picture; all of it is visible at first.
    explicit SliderLayer(std::unique_ptr<render::Image> image);

    void setVisibleWidth(float width);
    const math::RectF& getVisiblePart() const { return mVisible; }

    LWResultEnum DrawSelf(render::Graphics& graphics) override;

private:
    math::RectF mVisible;
};

class VesperSlider : public gui::GameControl,
                     public widget::Slider,
                     public widget::WidgetListener,
                     public widget::WidgetHitTestListener
{
public:
    VesperSlider();

    widget::TypeId GetTypeId() const override { return ClassTypeId(); }
    static widget::TypeId& ClassTypeId();

    // Either name may be empty; the first failure is returned.
    LWResultEnum init(file::ImageContainer* container, const std::wstring& barName, const std::wstring& knobName);

    // Shows the value: the knob at its place along the bar.
    LWResultEnum Refresh() override;
    void syncKnob();
    void moveKnob(float x);
    // The value at a knob position; the minimum when the knob cannot move.
    float valueAt(float x) const;

    LWResultEnum Update(float dt) override;
    void GetCaptureInfo(const math::Point3& point, widget::CaptureInfo& capture) override;
    LWResultEnum OnCapturedMouseDrag(widget::CaptureInfo& capture, const math::Point3& point) override;
    LWResultEnum OnCapturedMouseUp(widget::CaptureInfo& capture, const math::Point3& point, int button) override;

    // In the slider's own space.
    float getKnobX() const;
    float getMinimumX() const { return mMinimumX; }
    float getMaximumX() const { return mMaximumX; }
    bool isDragging() const { return mDragging; }
    bool isGliding() const { return mGlideDuration > 0.0f; }
    float getGlintLevel() const { return mGlintLevel; }
    SliderLayer* getBar() const { return mBar; }
    layer::Layer* getKnobHolder() const { return mKnobHolder; }

private:
    float clampX(float x) const;
    // A point of the slider's parent space in its own space.
    float localX(const math::Point3& parentPoint) const;
    // Moves the knob and reports the value: as changing while the knob is
    // held, as final otherwise.
    LWResultEnum settle(float x, bool held);

    // Table entries 0 and 1 (owned by the table).
    SliderLayer* mBar = nullptr;
    layer::Layer* mKnobHolder = nullptr;
    // Owned by the control helper (a created layer).
    layer::ParticlesLayer* mGlint = nullptr;
    render::ParticleEmitter* mEmitter = nullptr;
    float mMinimumX = 0.0f;
    float mMaximumX = 0.0f;
    float mHalfKnobWidth = 0.0f;
    float mGlintLevel = 0.0f;
    bool mEmitterPlaying = false;
    bool mDragging = false;
    // The knob's distance from the pointer while dragged.
    float mGripOffset = 0.0f;
    float mGlideStart = 0.0f;
    float mGlideTarget = 0.0f;
    float mGlideDuration = 0.0f;
    float mGlideElapsed = 0.0f;
};
}
