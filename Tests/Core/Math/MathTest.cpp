/*
 * Pins down the conventions of the math types that other code builds on: how far points may differ
 * and still be equal, in which order matrices and Euler angles apply, and how boxes behave when
 * empty. Matrix4 puts earlier operations on the left, so a product reads in the order in which a
 * point passes through it. EXPECT_EQ on points goes through their tolerant comparison, which
 * absorbs the rounding of quarter turns. The random number test depends on a counter shared by the
 * process, so the order of its calls matters.
 */
#include "Core/Math/BoundingBox.h"
#include "Core/Math/Math.h"
#include "Core/Math/Matrix.h"
#include "Core/Math/Point.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Point, EqualityAllowsTwoTenThousandths)
{
    const math::Point3 origin{0.0f, 0.0f, 0.0f};
    // The limit is inclusive and applies per component: 0.0002 still equals zero and 0.00021 does
    // not, in either direction.
    EXPECT_TRUE((origin == math::Point3{0.0f, 0.0002f, 0.0f}));
    EXPECT_FALSE((origin != math::Point3{0.0f, 0.0002f, 0.0f}));
    EXPECT_FALSE((origin == math::Point3{0.0f, 0.0f, 0.00021f}));
    EXPECT_TRUE((origin != math::Point3{-0.00021f, 0.0f, 0.0f}));

    math::Point3 p{1, 2, 3};
    p += math::Point3{1, 1, 1};
    EXPECT_EQ(p, (math::Point3{2, 3, 4}));
    EXPECT_EQ((p - math::Point3{2, 3, 4} + math::Point3{1, 0, 0}), (math::Point3{1, 0, 0}));
}

TEST(Point, FourFloatProductIsComponentWise)
{
    math::Point4 c = math::Point4{0.5f, 1.0f, 0.25f, 1.0f} * math::Point4{0.5f, 0.5f, 4.0f, 0.0f};
    EXPECT_FLOAT_EQ(c.x, 0.25f);
    EXPECT_FLOAT_EQ(c.y, 0.5f);
    EXPECT_FLOAT_EQ(c.z, 1.0f);
    EXPECT_FLOAT_EQ(c.w, 0.0f);
}

TEST(BoundingBox, ExtendMergeAndCorners)
{
    math::BoundingBox box;
    // The first point sets both limits at once, because an untouched box starts inverted.
    box.Extend({1, 2, 3});
    EXPECT_EQ(box.min, (math::Point3{1, 2, 3}));
    EXPECT_EQ(box.max, (math::Point3{1, 2, 3}));

    math::BoundingBox other;
    other.Extend({-1, 5, 0});
    box.Merge(other);
    box.Merge(math::BoundingBox()); // an empty box changes nothing
    EXPECT_EQ(box.min, (math::Point3{-1, 2, 0}));
    EXPECT_EQ(box.max, (math::Point3{1, 5, 3}));

    // Corners 0 to 3 go around the low y side in the order z low, z high, x high, z low again; 4
    // to 7 repeat that on the high y side. For example corner 2 is x high, y low, z high: (1, 2,
    // 3).
    const math::Point3 corners[] = {{-1, 2, 0}, {-1, 2, 3}, {1, 2, 3}, {1, 2, 0},
                                    {-1, 5, 0}, {-1, 5, 3}, {1, 5, 3}, {1, 5, 0}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(box.GetCorner(i), corners[i]) << i;
    // An index past the last corner yields the zero point rather than reading further.
    EXPECT_EQ(box.GetCorner(8), (math::Point3{0, 0, 0}));

    box.Reset();
    // The limits are inverted as far as they go, so whatever point comes next replaces both of
    // them.
    EXPECT_EQ(box.min.x, FLT_MAX);
    EXPECT_EQ(box.max.z, -FLT_MAX);
}

TEST(Matrix4, RotationTurnsByZThenXThenY)
{
    const float quarter = 1.5707963f;
    struct Case
    {
        math::Point3 euler;
        math::Point3 in;
        math::Point3 expected;
    };
    // The first three cases fix the direction of each single turn. The last one depends on the
    // order: with x first, the x axis would stay put and the z turn would end at (0, 1, 0) instead
    // of (0, 0, 1).
    const Case cases[] = {
        {{0, 0, quarter}, {1, 0, 0}, {0, 1, 0}},
        {{quarter, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, quarter, 0}, {0, 0, 1}, {1, 0, 0}},
        // z first: x axis -> y axis, then x turns the y axis into z.
        {{quarter, 0, quarter}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        math::Matrix4 m;
        m.SetRotation(c.euler);
        math::Point3 out;
        m.TransformPoint(c.in, out);
        EXPECT_EQ(out, c.expected) << out.x << ' ' << out.y << ' ' << out.z;
    }
}

TEST(Matrix4, OperationsApplyAfterWhatIsThere)
{
    math::Matrix4 m;
    m.Translate({1, 0, 0});
    m.Scale({2, 3, 4});
    m.Rotate({0, 0, 1.5707963f});
    math::Point3 p{1, 1, 1};
    m.TransformPoint(p);
    // (1,1,1) + (1,0,0) = (2,1,1); scaled (4,3,4); turned about z: (-3,4,4).
    EXPECT_EQ(p, (math::Point3{-3, 4, 4}));

    math::Matrix4 t, s;
    t.SetTranslation({1, 2, 3});
    s.SetScale({2, 2, 2});
    // The left factor acts first: the origin is moved to (1, 2, 3) and then doubled to (2, 4, 6).
    // The other order would give (1, 2, 3).
    math::Matrix4 product = t * s;
    math::Point3 q;
    product.TransformPoint({0, 0, 0}, q);
    EXPECT_EQ(q, (math::Point3{2, 4, 6}));
    t *= s;
    // A bitwise comparison, so the in-place product must give exactly the floats of the plain one,
    // not merely close values.
    EXPECT_EQ(std::memcmp(t.m, product.m, sizeof(t.m)), 0);
}

TEST(MoveTowards, StepsAndLandsOnTheTarget)
{
    float v = 1.0f;
    // The result tells whether less than a full step was left, not whether the target was touched.
    // From 1.5 a step of 0.5 lands on 2.0 and still returns false; the next call, with no distance
    // left, returns true.
    EXPECT_FALSE(math::MoveTowards(v, 0.5f, 2.0f));
    EXPECT_FLOAT_EQ(v, 1.5f);
    EXPECT_FALSE(math::MoveTowards(v, 0.5f, 2.0f));
    EXPECT_FLOAT_EQ(v, 2.0f);
    EXPECT_TRUE(math::MoveTowards(v, 0.5f, 2.0f));

    float down = 1.0f;
    // The remaining distance of 2 is shorter than the step of 5, so the value is set to the target
    // instead of overshooting to -4.
    EXPECT_TRUE(math::MoveTowards(down, 5.0f, -1.0f));
    EXPECT_FLOAT_EQ(down, -1.0f);
    float back = 0.4f;
    EXPECT_FALSE(math::MoveTowards(back, 0.1f, 0.0f));
    EXPECT_FLOAT_EQ(back, 0.3f);
}

TEST(AngleConstants, DoubleDegreeFactorIsTheWidenedFloat)
{
    // The expected number is the float constant widened to double; computed in double it would
    // begin 0.0174532925. The reverse factor is the reciprocal of this widened value, hence
    // 57.2957779 and not 57.2957795.
    EXPECT_EQ(math::DegToRadD, 0.017453293005625408);
    EXPECT_NEAR(math::RadToDegD, 57.295777918, 1e-9);
    EXPECT_FLOAT_EQ(math::TwoPi * math::InvTwoPi, 1.0f);
}

// Random's counter is process-wide, so the unseeded sequence is checked first
// in its own test program run order: this is the only test that calls it.
TEST(Random, GoldenValuesAndTheUnseededSequence)
{
    // This is 2 to the power of -32, which maps a 32-bit integer onto 0..1.
    const float scale = 1.0f / 4294967296.0f;
    const float one = static_cast<float>(548517411u) * scale;
    const float two = static_cast<float>(1909112175u) * scale;
    EXPECT_EQ(math::Random(0u), one); // a fresh process: counter 0, so seed 1
    EXPECT_EQ(math::Random(0u), two);
    EXPECT_EQ(math::Random(1u), one);
    EXPECT_EQ(math::Random(2u), two);
    const float next = math::Random(0u); // continues after seed 2
    EXPECT_EQ(next, math::Random(3u));
    EXPECT_FLOAT_EQ(math::Random(10.0f, 20.0f, 1u), 10.0f + static_cast<float>(548517411u) * 10.0f * scale);
    for (unsigned seed = 1; seed < 200; ++seed)
    {
        float r = math::Random(seed);
        EXPECT_GE(r, 0.0f);
        // One is included: an integer near 2^32 rounds up to 4294967296 when converted to float,
        // and the scale turns that into exactly 1.
        EXPECT_LE(r, 1.0f);
    }
}
