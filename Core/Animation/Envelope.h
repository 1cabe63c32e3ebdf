#pragma once

// LightWave-style envelopes: a value over time given by keys whose curve
// shapes (TCB, Hermite, Bezier, linear, stepped, 2D Bezier) join them, and
// behaviours that say what happens before the first and after the last key.

#include <cstdint>
#include <vector>

namespace animation
{
// The shape of the curve that ends at a key.
enum KeyShape : uint32_t
{
    ShapeTCB = 0,
    ShapeHermite = 1,
    ShapeBezier = 2,
    ShapeLinear = 3,
    ShapeStepped = 4,
    ShapeBezier2D = 5,
};

// What an envelope does outside its keys. Other values extend the curve of
// the first or last interval.
enum Behaviour : uint32_t
{
    BehaviourReset = 0,
    BehaviourConstant = 1,
    BehaviourRepeat = 2,
    BehaviourOscillate = 3,
    BehaviourOffsetRepeat = 4,
    BehaviourLinear = 5,
};

// One key. The four parameters depend on the shape: TCB tension, continuity,
// bias; Hermite and 1D Bezier incoming and outgoing tangents (p0, p1); 2D
// Bezier incoming time and value offsets (p0, p1) and outgoing time and value
// offsets (p2, p3).
struct EnvelopeKey
{
    float value = 0.0f;
    float time = 0.0f;
    uint32_t shape = ShapeTCB; // a KeyShape; kept raw, files may hold others
    float p0 = 0.0f;
    float p1 = 0.0f;
    float p2 = 0.0f;
    float p3 = 0.0f;
};

struct Envelope
{
    std::vector<EnvelopeKey> keys; // in time order
    uint32_t preBehaviour = BehaviourConstant;
    uint32_t postBehaviour = BehaviourConstant;

    float Evaluate(float time) const;
};
}
