/*
 * Checks the curve helpers on shapes whose answers can be worked out by hand: a parabola arc, a
 * straight link of 100 px and curves shrunk to one point. The tests climb from single points and
 * normals to the length of a shifted curve, then to walking along it, and then to strips of
 * samples spaced by that length. Strip tests take their expected step from the length function, so
 * a fault there shows up in several tests. Random ring points and small float helpers follow.
 */
#include "Game/Content/Geometry.h"

#include "Core/Math/Math.h"
#include "Game/Content/OwnedVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using math::Point2;

// A parabola arc: x = 100 t, y = 200 t (1 - t); it turns by 2 * atan(2).
const Point2 kArc0{0.0f, 0.0f};
// The curve reaches only half this height: at t = 0.5 the control point's weight is 2 * 0.5 * 0.5,
// so the top is at y = 50.
const Point2 kArc1{50.0f, 100.0f};
const Point2 kArc2{100.0f, 0.0f};

// A straight link of length 100 whose parameter runs at 100 px per unit.
const Point2 kLine0{0.0f, 0.0f};
const Point2 kLine1{50.0f, 0.0f};
const Point2 kLine2{100.0f, 0.0f};

const Point2 kDot{7.0f, -3.0f};
// These coordinates have no exact float form, so weighted sums of equal points can differ in their
// last bits from one t to the next.
const Point2 kFar{913.7f, 701.3f};

// Owns the samples that buildBezierStrip allocates. Freeing them in the destructor also covers a
// failed ASSERT, which leaves the test at once.
struct Strip
{
    std::vector<zv::StripSample*> samples;
    ~Strip() { zv::clearOwnedVector(samples); }
};

float sampleSpacing(const zv::StripSample* a, const zv::StripSample* b)
{
    return zv::pointDistance(a->x, a->y, b->x, b->y);
}
}

TEST(GeometryTest, BezierPointTable)
{
    struct Case
    {
        float t;
        Point2 expected;
    };
    const Case cases[] = {
        {0.0f, {0.0f, 0.0f}},   {0.25f, {25.0f, 37.5f}}, {0.5f, {50.0f, 50.0f}},
        {1.0f, {100.0f, 0.0f}}, {1.5f, {150.0f, -150.0f}}, // beyond the end: same formula
    };
    for (const Case& c : cases)
    {
        // No case expects this value, so an output left unwritten fails.
        Point2 out{-1.0f, -1.0f};
        Point2& result = zv::bezierPoint(out, kArc0, kArc1, kArc2, c.t);
        EXPECT_EQ(&result, &out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-4f) << "t=" << c.t;
        EXPECT_NEAR(out.y, c.expected.y, 1e-4f) << "t=" << c.t;
    }

    // The output may be one of the inputs.
    Point2 p0 = kArc0;
    // The weights are 0.25, 0.5 and 0.25, so y = 0 + 50 + 0 = 50. Each coordinate of p0 must be
    // read before it is overwritten.
    zv::bezierPoint(p0, p0, kArc1, kArc2, 0.5f);
    EXPECT_NEAR(p0.x, 50.0f, 1e-4f);
    EXPECT_NEAR(p0.y, 50.0f, 1e-4f);
}

TEST(GeometryTest, BezierNormalTable)
{
    struct Case
    {
        Point2 p0, p1, p2;
        float t;
        Point2 expected;
    };
    const Point2 down0{0.0f, 0.0f}, down1{0.0f, 50.0f}, down2{0.0f, 100.0f};
    // Travel (dx, dy) gives the normal (-dy, dx), scaled to length 1. The case at 0.495 fits a
    // look-ahead of 0.01: y is 200 * 0.495 * 0.505 = 49.995 at both ends of that chord, so it is
    // level.
    const Case cases[] = {
        {kLine0, kLine1, kLine2, 0.0f, {0.0f, 1.0f}},
        {kLine0, kLine1, kLine2, 0.5f, {0.0f, 1.0f}},
        // Near and at the end it looks back yet keeps the same side.
        {kLine0, kLine1, kLine2, 0.995f, {0.0f, 1.0f}},
        {kLine0, kLine1, kLine2, 1.0f, {0.0f, 1.0f}},
        {kLine0, kLine1, kLine2, 3.0f, {0.0f, 1.0f}}, // clamped to 1
        {down0, down1, down2, 0.3f, {-1.0f, 0.0f}},
        {down0, down1, down2, 1.0f, {-1.0f, 0.0f}},
        // Top of the arc: moving along +x, normal to +y (away from the bend's centre).
        {kArc0, kArc1, kArc2, 0.495f, {0.0f, 1.0f}},
        {kDot, kDot, kDot, 0.0f, {0.0f, 0.0f}},
        {kDot, kDot, kDot, 0.5f, {0.0f, 0.0f}},
        {kDot, kDot, kDot, 1.0f, {0.0f, 0.0f}},
        // Equal points far from the origin: their chords are pure rounding noise.
        {kFar, kFar, kFar, 0.37f, {0.0f, 0.0f}},
        {kFar, kFar, kFar, 0.73f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        Point2 out;
        Point2& result = zv::bezierNormal(out, c.p0, c.p1, c.p2, c.t);
        EXPECT_EQ(&result, &out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << "t=" << c.t;
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << "t=" << c.t;
    }
}

TEST(GeometryTest, BezierNormalIsUnitAndPerpendicularAlongACurve)
{
    for (float t = 0.0f; t <= 1.0f; t += 0.05f)
    {
        Point2 normal;
        zv::bezierNormal(normal, kArc0, kArc1, kArc2, t);
        EXPECT_NEAR(std::hypot(normal.x, normal.y), 1.0f, 1e-5f) << "t=" << t;
        // The tangent is B'(t) = (100, 200 - 400 t); the chord normal is off by
        // half the look-ahead step at most.
        const float tx = 100.0f;
        const float ty = 200.0f - 400.0f * t;
        // Zero means a right angle. The error is largest at the top of the arc, where a look-ahead
        // of 0.01 tilts the chord by about 0.02.
        const float cosine = (normal.x * tx + normal.y * ty) / std::hypot(tx, ty);
        EXPECT_NEAR(cosine, 0.0f, 0.03f) << "t=" << t;
        // Always on the outer side of the bend, which curves towards -y.
        EXPECT_GT(normal.y, 0.0f) << "t=" << t;
    }
}

TEST(GeometryTest, OffsetCurveLength)
{
    EXPECT_NEAR(zv::offsetCurveLength(kLine0, kLine1, kLine2, 0.0f), 100.0f, 0.05f);
    // Shifting a straight link sideways keeps its length.
    EXPECT_NEAR(zv::offsetCurveLength(kLine0, kLine1, kLine2, 12.0f), 100.0f, 0.05f);
    EXPECT_NEAR(zv::offsetCurveLength(kLine0, kLine1, kLine2, -12.0f), 100.0f, 0.05f);
    EXPECT_NEAR(zv::offsetCurveLength(kDot, kDot, kDot, 5.0f), 0.0f, 0.01f);

    // The arc: reference length from a fine double-precision chord sum.
    double reference = 0.0;
    for (int i = 0; i < 100000; ++i)
    {
        const double a = i / 100000.0, b = (i + 1) / 100000.0;
        reference += std::hypot(100.0 * (b - a), 200.0 * (b * (1 - b) - a * (1 - a)));
    }
    const float centre = zv::offsetCurveLength(kArc0, kArc1, kArc2, 0.0f);
    EXPECT_NEAR(centre, reference, 0.05);
    // An offset curve is longer or shorter by width times the angle turned.
    const float turned = 2.0f * std::atan(2.0f);
    // The angle is about 2.214 radians, so a shift of 8 changes the length of about 147.9 by 17.7.
    // This holds only while an inward shift stays below the tightest bend radius, 100 * 100 / 400
    // = 25 at the top; beyond it the shifted curve folds back.
    const float width = 8.0f;
    EXPECT_NEAR(zv::offsetCurveLength(kArc0, kArc1, kArc2, width) - centre, width * turned, 0.3f);
    EXPECT_NEAR(zv::offsetCurveLength(kArc0, kArc1, kArc2, -width) - centre, -width * turned, 0.3f);
}

TEST(GeometryTest, AdvanceOnOffsetCurveTable)
{
    struct Case
    {
        float t, step, width, expected;
    };
    // On this link t grows by step / 100 whatever the width, and it is not clamped at 1. A step of
    // zero or less returns t unchanged.
    const Case cases[] = {
        {0.0f, 25.0f, 0.0f, 0.25f},
        {0.0f, 25.0f, 10.0f, 0.25f},
        {0.5f, 10.0f, 0.0f, 0.6f},
        {0.9f, 30.0f, 0.0f, 1.2f}, // passes the end and follows the extended line
        {0.3f, 0.0f, 0.0f, 0.3f},  // nothing to walk
        {0.3f, -5.0f, 0.0f, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(zv::advanceOnOffsetCurve(kLine0, kLine1, kLine2, c.t, c.step, c.width),
                    c.expected, 0.0003f)
            << "t=" << c.t << " step=" << c.step;

    // A curve that does not move cannot cover any step: the walk gives up past the end.
    const Point2 origin;
    // At the origin the weighted sums are exactly zero, so no distance builds up and the walk has
    // to end by itself.
    EXPECT_GT(zv::advanceOnOffsetCurve(origin, origin, origin, 0.0f, 5.0f, 3.0f), 1.0f);
    // Away from the origin, rounding noise can count as distance, so where the walk stops is left
    // open.
    const float noise = zv::advanceOnOffsetCurve(kDot, kDot, kDot, 0.0f, 5.0f, 3.0f);
    EXPECT_TRUE(std::isfinite(noise));
}

TEST(GeometryTest, StraightStripIsEvenlySpacedFromStartToEnd)
{
    for (float width : {0.0f, 6.0f})
    {
        Strip strip;
        zv::buildBezierStrip(kLine0, kLine1, kLine2, width, 10, strip.samples);
        // Ten steps make 11 samples with both ends, but the last falls right on the end of the
        // curve, where rounding decides whether it is kept.
        ASSERT_GE(strip.samples.size(), 10u);
        ASSERT_LE(strip.samples.size(), 11u);
        for (size_t i = 0; i < strip.samples.size(); ++i)
        {
            const zv::StripSample& s = *strip.samples[i];
            EXPECT_NEAR(s.x, 10.0f * static_cast<float>(i), 0.05f) << "sample " << i;
            EXPECT_NEAR(s.y, width, 1e-4f) << "sample " << i;
            EXPECT_NEAR(s.normalX, 0.0f, 1e-5f);
            EXPECT_NEAR(s.normalY, 1.0f, 1e-5f);
        }
    }
}

TEST(GeometryTest, CurvedStripSamplesLieOnTheCurveOneStepApart)
{
    Strip strip;
    zv::buildBezierStrip(kArc0, kArc1, kArc2, 0.0f, 20, strip.samples);
    ASSERT_GE(strip.samples.size(), 20u);
    ASSERT_LE(strip.samples.size(), 21u);

    const zv::StripSample& first = *strip.samples.front();
    EXPECT_FLOAT_EQ(first.x, 0.0f);
    EXPECT_FLOAT_EQ(first.y, 0.0f);
    const zv::StripSample& last = *strip.samples.back();
    // If the end sample is dropped, the last one lies a step of about 7.4 px before the end. With
    // a slope near -2 that is only 3 to 4 px in x.
    EXPECT_GT(last.x, 90.0f);
    EXPECT_LE(last.x, 100.0f + 1e-3f);

    const float step = zv::offsetCurveLength(kArc0, kArc1, kArc2, 0.0f) / 20.0f;
    for (size_t i = 0; i < strip.samples.size(); ++i)
    {
        const zv::StripSample& s = *strip.samples[i];
        const float u = s.x / 100.0f;
        EXPECT_NEAR(s.y, 200.0f * u * (1.0f - u), 1e-3f) << "sample " << i;
        EXPECT_NEAR(std::hypot(s.normalX, s.normalY), 1.0f, 1e-5f);
        if (i > 0)
        {
            // The spacing is a straight chord, slightly shorter than the walk along the curve:
            // about 0.4 percent at the top, where the radius is 25.
            EXPECT_NEAR(sampleSpacing(strip.samples[i - 1], &s), step, 0.02f * step) << "sample " << i;
        }
    }
    // The midpoint of the arc is the tenth step.
    const zv::StripSample& middle = *strip.samples[10];
    // Ten of 20 steps are half the length, which by symmetry is t = 0.5.
    EXPECT_NEAR(middle.x, 50.0f, 0.1f);
    EXPECT_NEAR(middle.y, 50.0f, 0.1f);
}

TEST(GeometryTest, ShiftedStripPointsAreCurvePointsMovedAlongTheNormal)
{
    // A negative width shifts to the inner side of the bend. With 15 against a tightest radius of
    // 25 the curve does not fold, and its length is about 147.9 - 15 * 2.214 = 114.7.
    const float width = -15.0f;
    Strip strip;
    zv::buildBezierStrip(kArc0, kArc1, kArc2, width, 20, strip.samples);
    ASSERT_GE(strip.samples.size(), 20u);
    const float step = zv::offsetCurveLength(kArc0, kArc1, kArc2, width) / 20.0f;
    for (size_t i = 0; i < strip.samples.size(); ++i)
    {
        const zv::StripSample& s = *strip.samples[i];
        // Undoes the shift with the stored normal, so a normal that differs from the one used for
        // the shift would miss the parabola.
        const Point2 onCurve{s.x - width * s.normalX, s.y - width * s.normalY};
        const float u = onCurve.x / 100.0f;
        EXPECT_NEAR(onCurve.y, 200.0f * u * (1.0f - u), 0.02f) << "sample " << i;
        if (i > 0)
        {
            EXPECT_NEAR(sampleSpacing(strip.samples[i - 1], &s), step, 0.02f * step) << "sample " << i;
        }
    }
}

TEST(GeometryTest, StripAppendsAndHandlesDegenerateInput)
{
    Strip strip;
    // Shows that the builder appends rather than clears. It must come from new, because Strip
    // deletes it.
    strip.samples.push_back(new zv::StripSample{1.0f, 2.0f, 3.0f, 4.0f});

    for (int count : {0, -3})
        zv::buildBezierStrip(kLine0, kLine1, kLine2, 0.0f, count, strip.samples);
    ASSERT_EQ(strip.samples.size(), 1u);
    EXPECT_FLOAT_EQ(strip.samples[0]->y, 4.0f);

    // Zero length: one sample at the start, no normal.
    const Point2 origin;
    for (const Point2& p : {kDot, origin})
    {
        const size_t before = strip.samples.size();
        // With a zero normal, the width of 4 cannot move the sample.
        zv::buildBezierStrip(p, p, p, 4.0f, 20, strip.samples);
        ASSERT_EQ(strip.samples.size(), before + 1);
        const zv::StripSample& dot = *strip.samples.back();
        EXPECT_NEAR(dot.x, p.x, 1e-5f);
        EXPECT_NEAR(dot.y, p.y, 1e-5f);
        EXPECT_FLOAT_EQ(dot.normalX, 0.0f);
        EXPECT_FLOAT_EQ(dot.normalY, 0.0f);
    }
}

TEST(GeometryTest, RandomPointInRingDrawsAngleThenRadius)
{
    const unsigned seed = 4242;
    // The draws follow the order the function must use: the angle in degrees, then the radius. A
    // draw of 0.5 would give 180 degrees and 0.5 * 25 + 25 = 37.5.
    math::Random(seed);
    const float angle = math::Random(seed + 1) * 360.0f * math::DegToRad;
    const float radius = math::Random(seed + 2) * (50.0f - 25.0f) + 25.0f;

    // Repeats the opening call so that the function's own two draws match those made above.
    math::Random(seed);
    Point2 out;
    Point2& result = zv::randomPointInRing(out, 200.0f, 100.0f, 50.0f, 25.0f);
    EXPECT_EQ(&result, &out);
    EXPECT_FLOAT_EQ(out.x, 200.0f + std::cos(angle) * radius);
    EXPECT_FLOAT_EQ(out.y, 100.0f + std::sin(angle) * radius);
}

TEST(GeometryTest, RandomPointInRingStaysInTheRing)
{
    for (int i = 0; i < 200; ++i)
    {
        Point2 ring;
        zv::randomPointInRing(ring, -10.0f, 30.0f, 100.0f, 50.0f);
        const float d = zv::pointDistance(-10.0f, 30.0f, ring.x, ring.y);
        EXPECT_GE(d, 50.0f - 1e-3f);
        EXPECT_LE(d, 100.0f + 1e-3f);

        Point2 circle;
        // Equal radii leave a span of 0, so the radius draw drops out.
        zv::randomPointInRing(circle, 5.0f, 5.0f, 30.0f, 30.0f);
        EXPECT_NEAR(zv::pointDistance(5.0f, 5.0f, circle.x, circle.y), 30.0f, 1e-3f);
    }
}

TEST(GeometryTest, SmallFloatFunctionTables)
{
    struct Facing
    {
        float heading, facing;
    };
    // Facing is the heading minus 90, plus 360 if that is negative: 0 gives -90 and so 270.
    for (const Facing& c : {Facing{90, 0}, Facing{0, 270}, Facing{-90, 180}, Facing{180, 90},
                            Facing{359, 269}, Facing{89.5f, 359.5f}})
        EXPECT_FLOAT_EQ(zv::angleToFacing(c.heading), c.facing) << c.heading;

    struct Unary
    {
        float in, out;
    };
    for (const Unary& c : {Unary{-1, 0}, Unary{-0.001f, 0}, Unary{0, 0}, Unary{2.5f, 2.5f}})
        EXPECT_FLOAT_EQ(zv::clampNonNegative(c.in), c.out) << c.in;

    struct Binary
    {
        float a, b, min;
    };
    for (const Binary& c : {Binary{1, 2, 1}, Binary{3, 2, 2}, Binary{2, 2, 2}, Binary{-4, 1, -4}})
        EXPECT_FLOAT_EQ(zv::minFloat(c.a, c.b), c.min) << c.a << ", " << c.b;

    struct Distance
    {
        float x1, y1, x2, y2, d;
    };
    for (const Distance& c : {Distance{0, 0, 3, 4, 5}, Distance{1, 1, 1, 1, 0},
                              Distance{-1, -2, 2, 2, 5}, Distance{10, 0, 0, 0, 10}})
        EXPECT_FLOAT_EQ(zv::pointDistance(c.x1, c.y1, c.x2, c.y2), c.d);
}
