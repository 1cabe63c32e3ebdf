#pragma once

#include <cstdint>

namespace render
{
// A colour as four floats in 0..1. Packed for the device as ARGB bytes, each
// channel trunc(c * 255); channels outside 0..1 are clamped first so that a
// slightly negative alpha from a fade does not wrap to opaque.
struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    Color() = default;
    Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    static uint32_t PackChannel(float c)
    {
        if (!(c > 0.0f))
            return 0; // also catches NaN
        if (c >= 1.0f)
            return 255;
        return static_cast<uint32_t>(c * 255.0f);
    }

    uint32_t ToARGB() const
    {
        return (PackChannel(a) << 24) | (PackChannel(r) << 16) | (PackChannel(g) << 8) | PackChannel(b);
    }
};
}
