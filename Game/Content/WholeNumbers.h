#pragma once

// Whole numbers from the data's floats: a damaged file's value (not a
// number, infinite, or beyond an int) must not make the conversion fault.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zv
{
// The value truncated toward zero and held to the int range; 0 for not a number.
inline int truncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, kLowest, kHighest));
}

// a + b held to the int range (wide arguments, so -b of any int is one).
inline int saturatingSum(int64_t a, int64_t b)
{
    return truncatedInt(static_cast<double>(a + b));
}
}
