#pragma once

namespace math
{
struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The rectangle of all drawing calls.
struct RectF
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
}
