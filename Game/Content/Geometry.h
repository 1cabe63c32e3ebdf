#pragma once

// Quadratic Bezier curves (the route links, bullet arcs) and the small
// geometry helpers the battlefield and the combat code share. No state.

#include "Core/Math/Point.h"

#include <vector>

namespace zv
{
// The battlefield's canvas, in its own pixels.
constexpr float kFieldWidth = 1024.0f;
constexpr float kFieldHeight = 768.0f;

// One sample of a strip: the unit normal and the point of the shifted curve.
struct StripSample
{
    float normalX = 0.0f;
    float normalY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// B(t) = (1-t)^2 p0 + 2t(1-t) p1 + t^2 p2.
math::Point2& bezierPoint(math::Point2& out, const math::Point2& p0, const math::Point2& p1,
                          const math::Point2& p2, float t);

// Unit normal for sideways offsets, from the chord to t + 0.01 (t clamped to
// at most 1); near the end it looks back and keeps pointing to the same side.
// (0, 0) where the curve does not move (its three points equal).
math::Point2& bezierNormal(math::Point2& out, const math::Point2& p0, const math::Point2& p1,
                           const math::Point2& p2, float t);

// Length of the curve shifted sideways by width, from 10,000 chords.
float offsetCurveLength(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2,
                        float width);

// The parameter at which the shifted curve, followed from t in steps of
// 0.0001, has covered step; it may pass 1 (the curve is extended beyond p2).
// A walk that cannot cover step (a curve of zero length) gives up after 16
// parameter units, so the result is then past 1 and never hangs.
float advanceOnOffsetCurve(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2,
                           float t, float step, float width);

// Appends samples of the curve shifted by width, a count-th of its length
// apart, from t = 0 up to the last one that does not pass t = 1. The caller
// owns the appended records. A count of zero or less appends nothing; a curve
// without length (shorter than 0.01 px) gives one sample at its start.
void buildBezierStrip(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2,
                      float width, int count, std::vector<StripSample*>& out);

// A point between innerRadius and outerRadius from the centre, drawn from the
// unseeded random sequence (angle first, then radius).
math::Point2& randomPointInRing(math::Point2& out, float centreX, float centreY, float outerRadius,
                                float innerRadius);

// A heading in degrees (0 along the x axis) as the facing angle of the
// sprite sheets.
float angleToFacing(float a);

float clampNonNegative(float x);
float minFloat(float a, float b);
float pointDistance(float x1, float y1, float x2, float y2);

// The sideways track of a wave entry's "y", in whole pixels: -65 is the
// centre line (0), 0 gives -20 and -130 gives 20 (truncated toward zero).
// A y that is not a number or infinite walks the centre line; tracks end
// kMaxTrack pixels out, far beyond any canvas.
constexpr int kMaxTrack = 10000;
int trackForY(float y);
}
