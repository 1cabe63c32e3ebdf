#pragma once

// The fade in and out of enemies and towers: an opacity moved by a rate that
// stops at either end.

#include <algorithm>

namespace zv
{
// fade += rate * step, kept in [0, 1]; the rate becomes 0 at either end.
inline void advanceFade(float& fade, float& rate, float step)
{
    if (rate == 0.0f)
        return;
    fade += rate * step;
    if (fade > 1.0f || fade < 0.0f)
    {
        fade = std::clamp(fade, 0.0f, 1.0f);
        rate = 0.0f;
    }
}
}
