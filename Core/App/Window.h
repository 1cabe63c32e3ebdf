#pragma once

#include "Core/App/Win32/WindowWin32.h"

namespace app
{
// The portable window; everything it does is the platform's.
class Window : public WindowWin32
{
public:
    using WindowWin32::WindowWin32;
};
}
