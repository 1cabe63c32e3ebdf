#include "Core/Animation/Envelope.h"

#include <cmath>

namespace animation
{
namespace
{
// Keys this close after a key's time still belong to the interval ending there.
constexpr float kIntervalTolerance = 0.0002f;
// 2D Bezier: parameter search precision and a bound on its halvings.
constexpr float kBezierTimePrecision = 0.0001f;
constexpr int kBezierMaxSteps = 64;
// A 2D Bezier handle this short in time counts as vertical.
constexpr float kFlatHandle = 0.00001f;
constexpr float kVerticalSlope = 100000.0f;

bool IsHermiteLike(uint32_t shape)
{
    return shape == ShapeTCB || shape == ShapeHermite || shape == ShapeBezier;
}

// The tangent leaving a towards b; prev is the key before a, if any.
float Outgoing(const EnvelopeKey* prev, const EnvelopeKey& a, const EnvelopeKey& b)
{
    const float d = b.value - a.value;
    const float span = b.time - a.time;
    switch (a.shape)
    {
    case ShapeTCB:
    {
        const float towardB = (1.0f - a.p0) * (1.0f - a.p1) * (1.0f - a.p2);
        if (!prev)
            return towardB * d;
        const float fromPrev = (1.0f - a.p0) * (1.0f + a.p1) * (1.0f + a.p2);
        return span / (b.time - prev->time) * (fromPrev * (a.value - prev->value) + towardB * d);
    }
    case ShapeLinear:
        if (!prev)
            return d;
        return span / (b.time - prev->time) * (a.value - prev->value + d);
    case ShapeHermite:
    case ShapeBezier:
        return prev ? a.p1 * span / (b.time - prev->time) : a.p1;
    case ShapeBezier2D:
        return std::fabs(a.p2) <= kFlatHandle ? a.p3 * span * kVerticalSlope : a.p3 * span / a.p2;
    default:
        return 0.0f;
    }
}

// The tangent arriving at b from a; next is the key after b, if any.
float Incoming(const EnvelopeKey& a, const EnvelopeKey& b, const EnvelopeKey* next)
{
    const float d = b.value - a.value;
    const float span = b.time - a.time;
    switch (b.shape)
    {
    case ShapeTCB:
    {
        const float fromA = (1.0f - b.p0) * (1.0f - b.p1) * (1.0f + b.p2);
        if (!next)
            return fromA * d;
        const float towardNext = (1.0f - b.p0) * (1.0f + b.p1) * (1.0f - b.p2);
        return span / (next->time - a.time) * (towardNext * (next->value - b.value) + fromA * d);
    }
    case ShapeLinear:
        if (!next)
            return d;
        return span / (next->time - a.time) * (next->value - b.value + d);
    case ShapeHermite:
    case ShapeBezier:
        return next ? b.p0 * span / (next->time - a.time) : b.p0;
    case ShapeBezier2D:
        return std::fabs(b.p0) <= kFlatHandle ? b.p1 * span * kVerticalSlope : b.p1 * span / b.p0;
    default:
        return 0.0f;
    }
}

float CubicBezier(float x0, float x1, float x2, float x3, float s)
{
    const float r = 1.0f - s;
    return r * r * r * x0 + 3.0f * r * r * s * x1 + 3.0f * r * s * s * x2 + s * s * s * x3;
}

// The value of the 2D Bezier interval a..b at a time: the curve parameter is
// found by bisection on the time curve, then the value curve is read there.
float Bezier2D(const EnvelopeKey& a, const EnvelopeKey& b, float time)
{
    const bool a2D = a.shape == ShapeBezier2D;
    const float x1 = a.time + (a2D ? a.p2 : (b.time - a.time) / 3.0f);
    const float y1 = a.value + (a2D ? a.p3 : a.p1 / 3.0f);
    const float x2 = b.time + b.p0;
    const float y2 = b.value + b.p1;

    float low = 0.0f;
    float high = 1.0f;
    float s = 0.5f;
    for (int step = 0; step < kBezierMaxSteps; ++step)
    {
        s = low + (high - low) * 0.5f;
        const float x = CubicBezier(a.time, x1, x2, b.time, s);
        if (std::fabs(time - x) <= kBezierTimePrecision)
            break;
        if (x > time)
            high = s;
        else
            low = s;
    }
    return CubicBezier(a.value, y1, y2, b.value, s);
}

// Brings a time outside the keys into first..last; cycles is how many key
// ranges it was moved by (negative before the first key). Kept as a float so
// that far-away times cannot overflow an integer.
float WrapTime(float time, float first, float last, float& cycles)
{
    const float range = last - first;
    if (range == 0.0f)
    {
        cycles = 0.0f;
        return first;
    }
    const float wrapped = time - range * std::floor((time - first) / range);
    cycles = -std::trunc((wrapped - time) / range + (time < wrapped ? 0.5f : -0.5f));
    return wrapped;
}

bool IsOdd(float cycles)
{
    return std::fmod(cycles, 2.0f) != 0.0f;
}

enum class Outside
{
    Evaluate, // time (possibly wrapped) and offset are to be evaluated
    Done,     // result holds the value
};

// Applies the pre-behaviour (before) or the post-behaviour to a time outside
// the keys.
Outside ApplyBehaviour(const std::vector<EnvelopeKey>& keys, uint32_t behaviour, bool before, float& time,
                       float& offset, float& result)
{
    const EnvelopeKey& first = keys.front();
    const EnvelopeKey& last = keys.back();
    const EnvelopeKey& edge = before ? first : last;
    float cycles = 0.0f;
    switch (behaviour)
    {
    case BehaviourReset:
        result = 0.0f;
        return Outside::Done;
    case BehaviourConstant:
        result = edge.value;
        return Outside::Done;
    case BehaviourRepeat:
        time = WrapTime(time, first.time, last.time, cycles);
        return Outside::Evaluate;
    case BehaviourOscillate:
        time = WrapTime(time, first.time, last.time, cycles);
        // Odd cycles run backwards: mirror inside the key range.
        if (IsOdd(cycles))
            time = first.time + last.time - time;
        return Outside::Evaluate;
    case BehaviourOffsetRepeat:
        time = WrapTime(time, first.time, last.time, cycles);
        offset = cycles * (last.value - first.value);
        return Outside::Evaluate;
    case BehaviourLinear:
        if (before)
        {
            const EnvelopeKey& next = keys[1];
            result = Outgoing(nullptr, first, next) / (next.time - first.time) * (time - first.time) + first.value;
        }
        else
        {
            const EnvelopeKey& prev = keys[keys.size() - 2];
            result = Incoming(prev, last, nullptr) / (last.time - prev.time) * (time - last.time) + last.value;
        }
        return Outside::Done;
    default:
        return Outside::Evaluate; // the edge interval's curve, extended
    }
}
}

float Envelope::Evaluate(float time) const
{
    if (keys.empty())
        return 0.0f;
    if (keys.size() == 1)
        return keys.front().value;

    float offset = 0.0f;
    float result = 0.0f;
    if (time < keys.front().time &&
        ApplyBehaviour(keys, preBehaviour, true, time, offset, result) == Outside::Done)
        return result;
    if (time > keys.back().time &&
        ApplyBehaviour(keys, postBehaviour, false, time, offset, result) == Outside::Done)
        return result;

    // The first interval that reaches the time; past every key (a curve
    // extended after the last key) the last one.
    size_t b = keys.size() - 1;
    for (size_t i = 1; i < keys.size(); ++i)
    {
        if (time <= keys[i].time + kIntervalTolerance)
        {
            b = i;
            break;
        }
    }
    const EnvelopeKey& keyA = keys[b - 1];
    const EnvelopeKey& keyB = keys[b];
    const EnvelopeKey* prev = b >= 2 ? &keys[b - 2] : nullptr;
    const EnvelopeKey* next = b + 1 < keys.size() ? &keys[b + 1] : nullptr;

    if (time == keyA.time)
        return keyA.value + offset;
    if (time == keyB.time)
        return keyB.value + offset;

    const float t = (time - keyA.time) / (keyB.time - keyA.time);
    if (IsHermiteLike(keyB.shape))
    {
        const float t2 = t * t;
        const float t3 = t2 * t;
        const float h2 = 3.0f * t2 - 2.0f * t3;
        const float h1 = 1.0f - h2;
        const float h3 = t3 - 2.0f * t2 + t;
        const float h4 = t3 - t2;
        return h1 * keyA.value + h2 * keyB.value + h3 * Outgoing(prev, keyA, keyB) +
               h4 * Incoming(keyA, keyB, next) + offset;
    }
    switch (keyB.shape)
    {
    case ShapeLinear:
        return keyA.value + t * (keyB.value - keyA.value) + offset;
    case ShapeStepped:
        return keyA.value + offset;
    case ShapeBezier2D:
        return Bezier2D(keyA, keyB, time) + offset;
    default:
        return offset;
    }
}
}
