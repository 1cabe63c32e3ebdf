#pragma once

#include "Core/Math/Point.h"

namespace input
{
// Turns window positions into canvas positions.
class CoordConverter
{
public:
    virtual ~CoordConverter() = default;
    virtual math::Point2 WindowToGame(const math::Point2& window) = 0;
    // Orientation 1 and 3 turn the point a quarter for a rotated screen; any
    // other value leaves it as it is.
    virtual math::Point2 Rotate(const math::Point2& point, int orientation) = 0;
};
}
