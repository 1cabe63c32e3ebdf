/*
 * Checks animation envelopes by building small key lists, evaluating them at single times and
 * comparing the results with numbers worked out by hand. Key and Make assemble an envelope, Check
 * runs a table of such cases with one tolerance, and the tests go from shapes inside the key range
 * to behaviours outside it and then to extreme times. The tables rest on two rules: the shape of
 * an interval comes from the key that ends it, and the time before the first key and after the
 * last one follows two separately chosen behaviours.
 */
#include "Core/Animation/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using animation::Envelope;
using animation::EnvelopeKey;

// Shape parameters that are left out are 0, so a case spells out only the tangents, tension or
// handles its result depends on.
EnvelopeKey Key(float time, float value, uint32_t shape, float p0 = 0, float p1 = 0, float p2 = 0, float p3 = 0)
{
    EnvelopeKey key;
    key.time = time;
    key.value = value;
    key.shape = shape;
    key.p0 = p0;
    key.p1 = p1;
    key.p2 = p2;
    key.p3 = p3;
    return key;
}

// Both behaviours default to constant, so a case that names none holds its end values outside the
// keys. That is how the single key at 2 s with value 7 gives 7 at -5 s.
Envelope Make(std::vector<EnvelopeKey> keys, uint32_t pre = animation::BehaviourConstant,
              uint32_t post = animation::BehaviourConstant)
{
    Envelope envelope;
    envelope.keys = std::move(keys);
    envelope.preBehaviour = pre;
    envelope.postBehaviour = post;
    return envelope;
}

// One row of a table: the envelope is evaluated at the time and must come within the table's
// tolerance of the expected value.
struct Case
{
    const char* what;
    Envelope envelope;
    float time;
    float expected;
};

constexpr uint32_t kTCB = animation::ShapeTCB;
constexpr uint32_t kHermite = animation::ShapeHermite;
constexpr uint32_t kBezier = animation::ShapeBezier;
constexpr uint32_t kLinear = animation::ShapeLinear;
constexpr uint32_t kStepped = animation::ShapeStepped;
constexpr uint32_t kBezier2D = animation::ShapeBezier2D;

// The row's text is added to the failure message, because all rows share one assertion and its
// line alone would not tell which of them failed.
void Check(const std::vector<Case>& cases, float tolerance)
{
    for (const Case& c : cases)
        EXPECT_NEAR(c.envelope.Evaluate(c.time), c.expected, tolerance) << c.what;
}

// Values worked out by hand from the Hermite basis and the tangent rules.
TEST(Envelope, KeyShapesMatchHandComputedValues)
{
    const std::vector<EnvelopeKey> ramp = {Key(0, 0, kLinear), Key(1, 10, kLinear)};
    // In the middle of an interval the Hermite weights are 0.5 for each value, 0.125 for the
    // outgoing tangent and -0.125 for the incoming one. An outgoing tangent of 20 between 0 and 10
    // therefore gives 5 + 2.5 = 7.5, and the fall from the peak 10 to 0 with tangents 0 and -10
    // gives 5 + 1.25 = 6.25. The stepped case marks its second key, since that key decides the
    // shape of the interval.
    Check({
              {"no keys", Make({}), 3.0f, 0.0f},
              {"one key", Make({Key(2, 7, kTCB)}), -5.0f, 7.0f},
              {"linear middle", Make(ramp), 0.5f, 5.0f},
              {"exactly on the last key", Make(ramp), 1.0f, 10.0f},
              {"stepped holds the earlier value", Make({Key(0, 2, kLinear), Key(1, 10, kStepped)}), 0.5f, 2.0f},
              // Plain TCB tangents are the value step: the curve is a line.
              {"TCB without neighbours", Make({Key(0, 0, kTCB), Key(1, 10, kTCB)}), 0.25f, 2.5f},
              // Tension 0.5 halves both tangents: h2 10 + (h3 + h4) 5 at t 0.25.
              {"TCB tension", Make({Key(0, 0, kTCB, 0.5f), Key(1, 10, kTCB, 0.5f)}), 0.25f, 2.03125f},
              // The previous key makes the outgoing tangent at the peak 0.
              {"TCB with a previous key", Make({Key(0, 0, kTCB), Key(1, 10, kTCB), Key(2, 0, kTCB)}), 1.5f, 6.25f},
              {"Hermite outgoing tangent", Make({Key(0, 0, kHermite, 0, 20), Key(1, 10, kHermite)}), 0.5f, 7.5f},
              {"1D Bezier as Hermite", Make({Key(0, 0, kBezier, 0, 20), Key(1, 10, kBezier)}), 0.5f, 7.5f},
              // A previous key scales the tangent 4 by 1 / 2.
              {"Hermite tangent scaled by the previous key",
               Make({Key(0, 0, kHermite), Key(1, 10, kHermite, 0, 4), Key(2, 10, kHermite)}), 1.5f, 10.25f},
              // 2D Bezier handle (0.5 s, 10): outgoing tangent 20, incoming d.
              {"2D Bezier tangent into a TCB key", Make({Key(0, 0, kBezier2D, 0, 0, 0.5f, 10), Key(1, 10, kTCB)}),
               0.5f, 6.25f},
              // Handles at thirds of the time make the time curve linear.
              {"2D Bezier middle",
               Make({Key(0, 0, kBezier2D, 0, 0, 1.0f / 3, 0), Key(1, 10, kBezier2D, -1.0f / 3, 0)}), 0.5f, 5.0f},
              {"2D Bezier quarter",
               Make({Key(0, 0, kBezier2D, 0, 0, 1.0f / 3, 0), Key(1, 10, kBezier2D, -1.0f / 3, 0)}), 0.25f,
               1.5625f},
              {"unknown shape gives the offset only", Make({Key(0, 3, kLinear), Key(1, 10, 9)}), 0.5f, 0.0f},
          },
          1e-3f);
}

// Pins the choice of interval close to an inner key: slightly past 1 s the linear interval is
// still used and runs on beyond its end, while at 1.5 s the stepped one holds 10.
TEST(Envelope, TimeJustAfterAnInnerKeyStaysInTheIntervalEndingThere)
{
    // The next interval is stepped and would give exactly 10.
    const Envelope envelope = Make({Key(0, 0, kLinear), Key(1, 10, kLinear), Key(2, 0, kStepped)});
    // The linear interval gives 10 * 1.0001 = 10.001. The tolerance of 0.0002 is smaller than the
    // distance of 0.001 to the stepped value 10, so the wrong interval cannot pass.
    EXPECT_NEAR(envelope.Evaluate(1.0001f), 10.001f, 2e-4f);
    EXPECT_FLOAT_EQ(envelope.Evaluate(1.5f), 10.0f);
}

TEST(Envelope, BehavioursBeforeAndAfterTheKeys)
{
    using namespace animation;
    // Keys (0 s, 2) and (1 s, 10), linear.
    const std::vector<EnvelopeKey> ramp = {Key(0, 2, kLinear), Key(1, 10, kLinear)};
    // Each helper varies one side and keeps the other constant, so a behaviour applied to the
    // wrong side shows up as a held end value.
    const auto pre = [&](uint32_t behaviour) { return Make(ramp, behaviour, BehaviourConstant); };
    const auto post = [&](uint32_t behaviour) { return Make(ramp, BehaviourConstant, behaviour); };
    // Keys from 1 s to 3 s, 0 to 10: a ping-pong that does not start at 0 s.
    const Envelope late = Make({Key(1, 0, kLinear), Key(3, 10, kLinear)}, BehaviourOscillate, BehaviourOscillate);
    // The ramp rises by 8 per second. Repeat maps 1.5 s to 0.5 s, which gives 6, and offset repeat
    // adds the rise of 8 for each full cycle: 14 at 1.5 s and 22 at 2.5 s. Oscillate runs
    // backwards in odd cycles, so 1.25 s becomes 0.75 s. For the late keys the mirror is the key
    // at 3 s, so 3.5 s becomes 2.5 s and gives 7.5. Two keys at one time leave no cycle length to
    // divide by, and the first value is expected.
    Check({
              {"pre reset", pre(BehaviourReset), -0.5f, 0.0f},
              {"pre constant", pre(BehaviourConstant), -0.5f, 2.0f},
              {"pre repeat", pre(BehaviourRepeat), -0.25f, 8.0f},
              {"pre oscillate", pre(BehaviourOscillate), -0.25f, 4.0f},
              {"pre offset repeat", pre(BehaviourOffsetRepeat), -0.25f, 0.0f},
              {"pre linear", pre(BehaviourLinear), -0.5f, -2.0f},
              {"pre unknown extends the first interval", pre(17), -0.5f, -2.0f},
              {"post reset", post(BehaviourReset), 1.5f, 0.0f},
              {"post constant", post(BehaviourConstant), 1.5f, 10.0f},
              {"post repeat", post(BehaviourRepeat), 1.5f, 6.0f},
              {"post oscillate, odd cycle", post(BehaviourOscillate), 1.25f, 8.0f},
              {"post oscillate, even cycle", post(BehaviourOscillate), 2.25f, 4.0f},
              {"post offset repeat", post(BehaviourOffsetRepeat), 1.5f, 14.0f},
              {"post offset repeat, two cycles", post(BehaviourOffsetRepeat), 2.5f, 22.0f},
              {"post linear", post(BehaviourLinear), 1.5f, 14.0f},
              {"post unknown extends the last interval", post(17), 1.5f, 14.0f},
              {"oscillate mirrors inside a late key range", late, 3.5f, 7.5f},
              {"oscillate even cycle of a late key range", late, 5.5f, 2.5f},
              {"oscillate before a late key range", late, 0.5f, 2.5f},
              {"repeat over keys at one time", Make({Key(1, 4, kLinear), Key(1, 6, kLinear)}, BehaviourRepeat,
                                                    BehaviourRepeat),
               5.0f, 4.0f},
          },
          1e-4f);
}

// The same ramp at one time under several behaviours: at 1.5 s linear and offset repeat both give
// 15 while repeat gives 5. Oscillate folds 1.25 s back to 0.75 s, hence 7.5.
TEST(Envelope, ZeroToTenRampInsideAndOutsideItsKeys)
{
    using namespace animation;
    const std::vector<EnvelopeKey> ramp = {Key(0, 0, kLinear), Key(1, 10, kLinear)};
    EXPECT_FLOAT_EQ(Make(ramp).Evaluate(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(Make(ramp, BehaviourConstant, BehaviourLinear).Evaluate(1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Make(ramp, BehaviourConstant, BehaviourRepeat).Evaluate(1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Make(ramp, BehaviourConstant, BehaviourOffsetRepeat).Evaluate(1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Make(ramp, BehaviourOscillate, BehaviourOscillate).Evaluate(1.25f), 7.5f);
}

TEST(Envelope, FarAwayAndBrokenTimesStayFinite)
{
    using namespace animation;
    // The first and the last value are equal, so the step that offset repeat adds per cycle is 0
    // and even a huge number of cycles leaves the result finite.
    const Envelope envelope =
        Make({Key(0, 0, kTCB), Key(1, 10, kBezier2D, 0, 0), Key(2, 0, kBezier2D)}, BehaviourOffsetRepeat,
             BehaviourOscillate);
    // The keys span 2 s, so 1e30 lies about 5e29 cycles away, more than a 64-bit integer can hold.
    // The two small times inside the range cover the intervals that end in 2D Bezier keys.
    for (float time : {-1e30f, -3.5f, 0.3f, 1.7f, 1e12f, 1e30f})
        EXPECT_TRUE(std::isfinite(envelope.Evaluate(time))) << time;
    // A time that is not a number reaches no integer conversion.
    envelope.Evaluate(std::nanf(""));
}
}
