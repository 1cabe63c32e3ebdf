/*
 * Writes the state of one animation record at a given time into its target layer. SetTime
 * evaluates the motion envelopes, sets position, rotation and scale only where they differ from
 * the layer's values, and then sets alpha and, for records with colour, the tint. Nothing is kept
 * between calls, so times may come in any order.
 */
#include "Core/Animation/LayerAnim.h"

#include "Core/Animation/AnimData.h"
#include "Core/Layer/Drawable.h"

#include <algorithm>

namespace animation
{
namespace
{
float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
}

void LayerAnim::SetTime(float time)
{
    const Envelope* motion = mRecord->motion;
    const math::Point3 position{motion[MotionPositionX].Evaluate(time), motion[MotionPositionY].Evaluate(time),
                                motion[MotionPositionZ].Evaluate(time)};
    // Stored in radians: pitch turns about x, heading about y, bank about z.
    const math::Point3 rotation{motion[MotionPitch].Evaluate(time), motion[MotionHeading].Evaluate(time),
                                motion[MotionBank].Evaluate(time)};
    const math::Point3 scale{motion[MotionScaleX].Evaluate(time), motion[MotionScaleY].Evaluate(time),
                             motion[MotionScaleZ].Evaluate(time)};

    // The setters mark the transform changed; only a real change calls them.
    if (position != mTarget->GetPosition())
        mTarget->SetPosition(position);
    if (rotation != mTarget->GetRotation())
        mTarget->SetRotation(rotation);
    if (scale != mTarget->GetScale())
        mTarget->SetScale(scale);

    // Dissolve is the opposite of alpha: 0.25 gives 0.75, and values outside 0..1 are clamped
    // first.
    mTarget->SetAlpha(1.0f - Clamp01(motion[MotionDissolve].Evaluate(time)));

    if (!mRecord->hasColor)
        return;
    const Envelope* color = mRecord->color;
    // Starts from the layer's present colour, so whatever the three assignments do not touch is
    // preserved.
    render::Color tint = mTarget->GetColor();
    tint.r = Clamp01(color[ColorRed].Evaluate(time));
    tint.g = Clamp01(color[ColorGreen].Evaluate(time));
    tint.b = Clamp01(color[ColorBlue].Evaluate(time));
    mTarget->SetColor(tint);
    mTarget->SetTintAmount(Clamp01(color[ColorTintAmount].Evaluate(time)));
}
}
