/*
 * Steps a value towards a target and hashes seeds into floats. Both Random overloads share one
 * counter, so a seeded call changes what later unseeded calls return.
 */
#include "Core/Math/Math.h"

#include <cstdint>

namespace math
{
namespace
{
// The seed the last Random call used; seed 0 continues from it.
uint32_t gSeedCounter = 0;

uint32_t HashSeed(unsigned seed)
{
    // After Random(7), a call without a seed uses 8.
    if (seed == 0)
        seed = gSeedCounter + 1;
    gSeedCounter = seed;
    uint32_t h = (seed ^ 0xBC602Fu) * 0x9E3779B9u;
    h = h ^ (h >> 26) ^ (h << 6);
    h = h * 0x9E3779B9u;
    return h + ((h >> 12) ^ (h << 5));
}

constexpr float kTwoPowMinus32 = 1.0f / 4294967296.0f;
}

bool MoveTowards(float& value, float step, float target)
{
    if (value == target)
        return true;
    if (step > Abs(value - target))
    {
        value = target;
        return true;
    }
    value += value > target ? -step : step;
    return false;
}

float Random(unsigned seed)
{
    // The largest hashes round up to 2^32 as floats, which is why 1 can come out.
    return static_cast<float>(HashSeed(seed)) * kTwoPowMinus32;
}

float Random(float low, float high, unsigned seed)
{
    return low + static_cast<float>(HashSeed(seed)) * (high - low) * kTwoPowMinus32;
}
}
