/*
 * Compares the lazy transforms with plain matrix products. Transform2D and Transform3D keep
 * separate translation, scale and rotation fields for as long as those can express the calls made,
 * and switch to a matrix when they cannot. Hand-worked cases fix when that switch happens, and
 * long random call sequences check that the mapping is the same in either form. The references are
 * built one matrix per call, with a new Matrix3 multiplied on the left but a new Matrix4 on the
 * right, because the two types order their products oppositely.
 */
#include "Core/Math/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace
{
// The reference: every call as an explicit matrix applied after the ones before.
math::Matrix3 Translation(float x, float y)
{
    // A new Matrix3 is the identity, so only the entries that differ are written. Points are
    // columns, which puts the offset in the third column.
    math::Matrix3 m;
    m.m[0][2] = x;
    m.m[1][2] = y;
    return m;
}

math::Matrix3 Scaling(float x, float y)
{
    math::Matrix3 m;
    m.m[0][0] = x;
    m.m[1][1] = y;
    return m;
}

// A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1).
math::Matrix3 Rotation(float a)
{
    math::Matrix3 m;
    m.m[0][0] = std::cos(a);
    m.m[0][1] = -std::sin(a);
    m.m[1][0] = std::sin(a);
    m.m[1][1] = std::cos(a);
    return m;
}

void ExpectNear(const math::Point2& actual, const math::Point2& expected, const std::string& what)
{
    // The tolerance grows with the expected point because float errors do: near the origin it is
    // 0.001, at (100, 50) it is 0.151.
    float tolerance = 1e-3f * (1.0f + std::fabs(expected.x) + std::fabs(expected.y));
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Where the lazy fields alone put a point when there is no rotation: what the
// renderer does for such transforms without asking for the matrix.
math::Point2 ThroughLazyFields(const math::Transform2D& t, math::Point2 p)
{
    // The order is fixed: the pre-translation is scaled along with the point, the post-translation
    // is not. Swapping them would only go unnoticed at a scale of 1.
    p += t.GetPreTranslation();
    if (t.HasScale())
        p = {p.x * t.GetScale().x, p.y * t.GetScale().y};
    return p + t.GetPostTranslation();
}

math::Point2 Map(const math::Transform2D& t, math::Point2 p) { return t.GetMatrix().TransformPoint(p); }
}

// Of the three negative scales tried, only the mirror in x by exactly -1 fits the fields. A factor
// of -2, or -1 in y, moves the transform to its matrix, and the mapping must come out the same in
// either mode.
TEST(Transform2D, FlipStaysLazyOtherNegativeScalesUseTheMatrix)
{
    math::Transform2D flip;
    flip.Scale(-1.0f, 1.0f);
    EXPECT_FALSE(flip.IsMatrixMode());
    EXPECT_TRUE(flip.HasScale());
    ExpectNear(Map(flip, {3, 4}), {-3, 4}, "flip");

    math::Transform2D mirrorBig;
    mirrorBig.Scale(-2.0f, 1.0f);
    EXPECT_TRUE(mirrorBig.IsMatrixMode());
    ExpectNear(Map(mirrorBig, {3, 4}), {-6, 4}, "scale -2");

    math::Transform2D upsideDown;
    upsideDown.Scale(1.0f, -1.0f);
    EXPECT_TRUE(upsideDown.IsMatrixMode());
}

TEST(Transform2D, TranslateThenScaleScalesTheTranslation)
{
    math::Transform2D t;
    t.Translate(5.0f, 0.0f);
    t.Scale(2.0f, 2.0f);
    // The offset is already in place when the scale arrives: (1 + 5) * 2 = 12. Scaling first would
    // give 7.
    ExpectNear(Map(t, {1, 0}), {12, 0}, "translate then scale");
}

TEST(Transform2D, TranslationBetweenRotationsOrScalesIsNotFolded)
{
    const float quarter = 1.5707963f;
    math::Transform2D rotations;
    rotations.Rotate(quarter);
    rotations.Translate(10.0f, 0.0f);
    rotations.Rotate(quarter);
    // (1,0) -> (0,1) -> (10,1) -> (-1,10)
    ExpectNear(Map(rotations, {1, 0}), {-1, 10}, "rotate translate rotate");

    math::Transform2D scales;
    scales.Scale(2.0f, 2.0f);
    scales.Translate(1.0f, 1.0f);
    scales.Scale(3.0f, 3.0f);
    // (1,1) -> (2,2) -> (3,3) -> (9,9)
    ExpectNear(Map(scales, {1, 1}), {9, 9}, "scale translate scale");
    EXPECT_TRUE(scales.IsMatrixMode());
}

TEST(Transform2D, ResetAndCopyKeepTheirOwnState)
{
    math::Transform2D t;
    t.Scale(-3.0f, 2.0f);
    t.RotateDegrees(90.0f);
    // Copied while in matrix mode and before the reset, so shared state would show up in the copy.
    // The copy maps (1, 1) to (-3, 2) by the scale and then to (-2, -3) by the quarter turn.
    math::Transform2D copy = t;
    t.Reset();
    EXPECT_FALSE(t.IsMatrixMode());
    ExpectNear(Map(t, {7, 8}), {7, 8}, "reset");
    ExpectNear(Map(copy, {1, 1}), {-2, -3}, "copy");
}

// The lazy form must always equal the product of the calls' matrices.
TEST(Transform2D, LazyFormEqualsTheMatrixProductForRandomCalls)
{
    // A fixed seed repeats the same sequences on each run with one standard library, so a failure
    // can be reproduced.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pickCall(0, 3);
    std::uniform_int_distribution<int> pickLength(1, 6);
    std::uniform_real_distribution<float> offset(-50.0f, 50.0f);
    std::uniform_real_distribution<float> angle(-3.2f, 3.2f);
    // The first four factors are positive. The draw for y below relies on that order.
    const float factors[] = {1.0f, 2.0f, 0.5f, 3.0f, -1.0f, -2.0f, -0.5f};
    std::uniform_int_distribution<int> pickFactor(0, 6);
    const math::Point2 probes[] = {{0, 0}, {1, 0}, {0, 1}, {-7.5f, 3.25f}, {40, -25}};

    for (int sequence = 0; sequence < 3000; ++sequence)
    {
        math::Transform2D lazy;
        math::Matrix3 reference;
        std::ostringstream calls;
        int length = pickLength(rng);
        for (int i = 0; i < length; ++i)
        {
            // Two of the four outcomes scale, since the choice between fields and matrix depends
            // mostly on scales.
            switch (pickCall(rng))
            {
            case 0:
            {
                float x = offset(rng), y = offset(rng);
                lazy.Translate(x, y);
                reference = Translation(x, y) * reference;
                calls << "T(" << x << ',' << y << ") ";
                break;
            }
            case 1:
            case 2:
            {
                // The remainder keeps y within the first four, positive factors, and one time in
                // four its sign is then flipped. Negative y scales force the matrix, so drawing
                // them less often leaves more sequences in lazy form.
                float x = factors[pickFactor(rng)], y = factors[pickFactor(rng) % 4];
                if (rng() % 4 == 0)
                    y = -y;
                lazy.Scale(x, y);
                // The new matrix goes on the left: a Matrix3 product applies its right factor
                // first, so earlier calls must stay on the right.
                reference = Scaling(x, y) * reference;
                calls << "S(" << x << ',' << y << ") ";
                break;
            }
            default:
            {
                float a = angle(rng);
                lazy.Rotate(a);
                reference = Rotation(a) * reference;
                calls << "R(" << a << ") ";
                break;
            }
            }
        }
        for (const math::Point2& p : probes)
        {
            math::Point2 expected = reference.TransformPoint(p);
            ExpectNear(Map(lazy, p), expected, calls.str());
            // The fields describe the whole mapping only outside matrix mode, and
            // ThroughLazyFields does not handle rotation, so other sequences are checked through
            // the matrix alone.
            if (!lazy.IsMatrixMode() && !lazy.HasRotation())
                ExpectNear(ThroughLazyFields(lazy, p), expected, "lazy fields: " + calls.str());
        }
        // Stops at the first bad sequence, whose calls are already in the message, instead of
        // reporting thousands more.
        if (HasFailure())
            return;
    }
}

namespace
{
math::Point3 Map3(const math::Transform3D& t, const math::Point3& p)
{
    math::Point3 out;
    t.GetMatrix().TransformPoint(p, out);
    return out;
}

void ExpectNear3(const math::Point3& actual, const math::Point3& expected, const std::string& what)
{
    // As in two dimensions, the tolerance scales with the size of the expected point.
    float tolerance = 1e-3f * (1.0f + std::fabs(expected.x) + std::fabs(expected.y) + std::fabs(expected.z));
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
}

TEST(Transform3D, LazyFormAndCombineEqualTheMatrixProductForRandomCalls)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> offset(-20.0f, 20.0f);
    std::uniform_real_distribution<float> angle(-3.2f, 3.2f);
    // The range includes negative factors and lies mostly above zero, so sequences with and
    // without the matrix both occur.
    std::uniform_real_distribution<float> factor(-2.0f, 3.0f);
    const math::Point3 probes[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};

    // Applies n random calls to a transform and to its explicit reference matrix.
    auto randomCalls = [&](math::Transform3D& t, math::Matrix4& reference, int n, std::ostringstream& calls) {
        for (int i = 0; i < n; ++i)
        {
            math::Matrix4 op;
            switch (rng() % 3)
            {
            case 0:
            {
                // Braces evaluate their elements from left to right, so x, y and z are drawn in a
                // fixed order. Drawn as function arguments, their order would be up to the
                // compiler.
                math::Point3 v{offset(rng), offset(rng), offset(rng)};
                t.Translate(v.x, v.y, v.z);
                op.SetTranslation(v);
                calls << "T ";
                break;
            }
            case 1:
            {
                math::Point3 v{factor(rng), factor(rng), factor(rng)};
                t.Scale(v.x, v.y, v.z);
                op.SetScale(v);
                calls << "S ";
                break;
            }
            default:
            {
                math::Point3 v{angle(rng), angle(rng), angle(rng)};
                t.Rotate(v.x, v.y, v.z);
                op.SetRotation(v);
                calls << "R ";
                break;
            }
            }
            // A Matrix4 product applies its left factor first, so a later call goes on the right,
            // the reverse of the two-dimensional test.
            reference = reference * op;
        }
    };

    for (int sequence = 0; sequence < 1000; ++sequence)
    {
        math::Transform3D first, second;
        math::Matrix4 firstReference, secondReference;
        std::ostringstream calls;
        randomCalls(first, firstReference, 1 + rng() % 4, calls);
        calls << "| ";
        randomCalls(second, secondReference, 1 + rng() % 4, calls);
        // Combine applies the second transform after the first and changes the first in place. The
        // matching reference therefore has the first matrix on the left.
        first.Combine(second);
        math::Matrix4 reference = firstReference * secondReference;
        for (const math::Point3& p : probes)
        {
            math::Point3 expected;
            reference.TransformPoint(p, expected);
            ExpectNear3(Map3(first, p), expected, calls.str());
        }
        if (HasFailure())
            return;
    }
}

TEST(Transform3D, ScaleAfterRotationOrNegativeUsesTheMatrix)
{
    math::Transform3D lazy;
    lazy.Translate(1, 2, 3);
    lazy.Scale(2, 2, 2);
    lazy.Translate(1, 0, 0);
    EXPECT_FALSE(lazy.IsMatrixMode());
    // The origin goes to (1, 2, 3), is doubled to (2, 4, 6) and moved to (3, 4, 6). A translation
    // on each side of one scale still fits the lazy fields.
    ExpectNear3(Map3(lazy, {0, 0, 0}), {3, 4, 6}, "translate scale translate");

    math::Transform3D negative;
    negative.Scale(-1, 1, 1);
    // Here even a mirror in x by -1 goes to the matrix, while Transform2D keeps the same call
    // lazy.
    EXPECT_TRUE(negative.IsMatrixMode());

    math::Transform3D rotated;
    rotated.Rotate(0, 0, 1.5707963f);
    rotated.Scale(2, 1, 1);
    EXPECT_TRUE(rotated.IsMatrixMode());
    // The turn takes (1, 0, 0) to (0, 1, 0), where doubling x has no effect. Had the scale been
    // folded in before the rotation, the result would be (0, 2, 0).
    ExpectNear3(Map3(rotated, {1, 0, 0}), {0, 1, 0}, "rotate then scale x");
}
