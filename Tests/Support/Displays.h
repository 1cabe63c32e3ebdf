#pragma once

// Displays for the tests that lay out the screen or check the work area.

#include "Core/App/MonitorList.h"

namespace test
{
// The primary display of this size, all of it usable by windows.
inline app::MonitorInfo WholeDisplay(int width, int height)
{
    app::MonitorInfo display;
    display.width = display.workWidth = width;
    display.height = display.workHeight = height;
    display.primary = true;
    return display;
}
}
