#pragma once

// Angle constants, float wrappers of the runtime's functions, a step-towards
// helper and the hash-based random generator.

#include <cmath>

namespace math
{
inline constexpr float TwoPi = 6.28318530717958647692f;
inline constexpr double TwoPiD = 6.28318530717958647692;
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float DegToRad = Pi / 180.0f;
// From the float pi widened, so double and float conversions agree closely.
inline constexpr double DegToRadD = static_cast<double>(Pi) / 180.0;
inline constexpr float InvTwoPi = 1.0f / TwoPi;
inline constexpr double InvTwoPiD = 1.0 / TwoPiD;
inline constexpr float RadToDeg = 1.0f / DegToRad;
inline constexpr double RadToDegD = 1.0 / DegToRadD;

inline float Sin(float v) { return std::sin(v); }
inline double Sin(double v) { return std::sin(v); }
inline float Cos(float v) { return std::cos(v); }
inline double Cos(double v) { return std::cos(v); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Abs(float v) { return std::fabs(v); }
inline float Ceil(float v) { return std::ceil(v); }
inline double Ceil(double v) { return std::ceil(v); }
inline float Floor(float v) { return std::floor(v); }
inline double Floor(double v) { return std::floor(v); }
inline float Log10(float v) { return std::log10(v); }
inline double Pow(double base, double exponent) { return std::pow(base, exponent); }

// Moves value by at most step towards target. True when value already was at
// the target or the step overshoots it (value then lands on the target); a
// step exactly equal to the distance lands on the target and returns false.
bool MoveTowards(float& value, float step, float target);

// A float in [0, 1] hashed from the seed. Seed 0 takes the process-wide
// counter plus 1; the counter always becomes the seed used, so an unseeded
// sequence is the same in every run.
float Random(unsigned seed = 0);
// low + Random(seed) * (high - low).
float Random(float low, float high, unsigned seed = 0);
}
