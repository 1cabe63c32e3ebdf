/*
 * Computes points, normals and lengths on quadratic Bezier curves and samples strips from them,
 * next to a few scalar helpers. The curve functions build on each other: offsetPoint joins
 * bezierPoint and bezierNormal, offsetCurveLength and advanceOnOffsetCurve sum chords between
 * offset points, and buildBezierStrip divides the measured length and walks it.
 */
#include "Game/Content/Geometry.h"

#include "Core/Math/Math.h"
#include "Game/Content/WholeNumbers.h"

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
// Shared by measuring and walking, so that the distances both arrive at agree.
constexpr float kParamStep = 0.0001f;
// 16 parameter units: far beyond the end of any curve a caller walks.
constexpr int kMaxAdvanceSteps = 160000;
// Three equal points still give chords of rounding noise; shorter than these
// a chord has no direction and a curve has no length.
constexpr float kMinChord = 0.001f;
constexpr float kMinStripLength = 0.01f;

// Beyond t = 1 the point runs on past p2, while the normal stays that of the end.
math::Point2 offsetPoint(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2,
                         float t, float width)
{
    math::Point2 point;
    math::Point2 normal;
    bezierPoint(point, p0, p1, p2, t);
    bezierNormal(normal, p0, p1, p2, t);
    return {point.x + width * normal.x, point.y + width * normal.y};
}

float distance(const math::Point2& a, const math::Point2& b)
{
    return pointDistance(a.x, a.y, b.x, b.y);
}
}

math::Point2& bezierPoint(math::Point2& out, const math::Point2& p0, const math::Point2& p1,
                          const math::Point2& p2, float t)
{
    // The weights sum to 1: at t = 0.5 they are 0.25, 0.5 and 0.25, so x values 0, 40 and 100 give
    // 45.
    const float s = 1.0f - t;
    const float x = t * 2.0f * s * p1.x + s * s * p0.x + t * t * p2.x;
    const float y = t * 2.0f * s * p1.y + s * s * p0.y + t * t * p2.y;
    // Written after both coordinates are computed, so out may be the same object as one of the
    // points.
    out = {x, y};
    return out;
}

math::Point2& bezierNormal(math::Point2& out, const math::Point2& p0, const math::Point2& p1,
                           const math::Point2& p2, float t)
{
    if (t > 1.0f)
        t = 1.0f;
    float ahead = t + 0.01f;
    // For t = 0.995 the look-ahead would be 1.005, past the end, so the chord runs back to 0.98
    // instead.
    const bool lookBack = ahead >= 1.0f;
    if (lookBack)
        ahead = 0.98f;

    math::Point2 from;
    math::Point2 to;
    bezierPoint(from, p0, p1, p2, t);
    bezierPoint(to, p0, p1, p2, ahead);
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = math::Sqrt(dx * dx + dy * dy);
    float ux = 0.0f;
    float uy = 0.0f;
    // Otherwise ux and uy stay 0, which avoids a division by zero and makes offsetPoint return the
    // unshifted point.
    if (length > kMinChord)
    {
        ux = dx / length;
        uy = dy / length;
    }
    // A backward chord needs the opposite turn: on a line along +x, (1, 0) ahead and (-1, 0) back
    // both give (0, 1).
    out = lookBack ? math::Point2{uy, -ux} : math::Point2{-uy, ux};
    return out;
}

float offsetCurveLength(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2,
                        float width)
{
    math::Point2 prev = offsetPoint(p0, p1, p2, 0.0f, width);
    float total = 0.0f;
    for (float s = 0.0f; s <= 1.0f; s += kParamStep)
    {
        const math::Point2 point = offsetPoint(p0, p1, p2, s, width);
        total += distance(prev, point);
        prev = point;
    }
    return total;
}

float advanceOnOffsetCurve(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2,
                           float t, float step, float width)
{
    math::Point2 prev = offsetPoint(p0, p1, p2, t, width);
    float g = t;
    float walked = 0.0f;
    for (int i = 0; i < kMaxAdvanceSteps; ++i)
    {
        const math::Point2 point = offsetPoint(p0, p1, p2, g, width);
        // Zero on the first pass, where point equals prev, so a step of zero or less returns t
        // itself.
        walked += distance(prev, point);
        if (walked >= step)
            return g;
        prev = point;
        g += kParamStep;
    }
    return g;
}

void buildBezierStrip(const math::Point2& p0, const math::Point2& p1, const math::Point2& p2,
                      float width, int count, std::vector<StripSample*>& out)
{
    if (count <= 0)
        return;
    const float length = offsetCurveLength(p0, p1, p2, width);
    const float step = length / static_cast<float>(count);
    const auto append = [&](float t) {
        math::Point2 normal;
        bezierNormal(normal, p0, p1, p2, t);
        const math::Point2 point = offsetPoint(p0, p1, p2, t, width);
        out.push_back(new StripSample{normal.x, normal.y, point.x, point.y});
    };
    // A zero step would never move past the start.
    if (!(length >= kMinStripLength))
    {
        // A NaN length ends here too, because the negated test is true for it.
        append(0.0f);
        return;
    }
    // On a straight 100 px curve with p1 halfway and count 4, t is about 0, 0.25, 0.5 and 0.75.
    // Whether a last sample near 1 still fits depends on rounding, so do not rely on an exact
    // number of records.
    for (float t = 0.0f; t <= 1.0f; t = advanceOnOffsetCurve(p0, p1, p2, t, step, width))
        append(t);
}

math::Point2& randomPointInRing(math::Point2& out, float centreX, float centreY, float outerRadius,
                                float innerRadius)
{
    // Two statements fix the order of the draws, which a single expression would leave open.
    const float angleDraw = math::Random();
    const float radiusDraw = math::Random();
    const float angle = angleDraw * 360.0f * math::DegToRad;
    // A draw of 0.5 between radii 30 and 50 gives 40.
    const float radius = radiusDraw * (outerRadius - innerRadius) + innerRadius;
    out = {centreX + math::Cos(angle) * radius, centreY + math::Sin(angle) * radius};
    return out;
}

float angleToFacing(float a)
{
    // Headings from 0 up to 360 stay in that range: 90 gives 0, 45 gives 315 and 0 gives 270.
    return a >= 90.0f ? a - 90.0f : a + 270.0f;
}

float clampNonNegative(float x)
{
    return x < 0.0f ? 0.0f : x;
}

float minFloat(float a, float b)
{
    return a > b ? b : a;
}

float pointDistance(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return math::Sqrt(dx * dx + dy * dy);
}

int trackForY(float y)
{
    // For y = -100 this is 35 / 65 * 20, about 10.8, which is cut to 10.
    const float track = (-y - 65.0f) / 65.0f * 20.0f;
    if (!std::isfinite(track))
        return 0;
    return std::clamp(truncatedInt(track), -kMaxTrack, kMaxTrack);
}
}
