/*
 * Gives TimerLocalWin32 a platform-neutral name, with no state added.
 */
#pragma once

#include "Core/App/Win32/TimerLocalWin32.h"

namespace app
{
class TimerLocal : public TimerLocalWin32
{
};
}
