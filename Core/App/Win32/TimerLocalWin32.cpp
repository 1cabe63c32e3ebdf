/*
 * Measures seconds as the difference of two performance-counter readings divided by the counter's
 * frequency.
 */
#include "Core/App/Win32/TimerLocalWin32.h"

#include "Platform/Win32/Process.h"

namespace app
{
void TimerLocalWin32::Init()
{
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    mFrequency = value.QuadPart > 0 ? value.QuadPart : 1;
    QueryPerformanceCounter(&value);
    mLast = value.QuadPart;
    mSeconds = 0.0f;
}

float TimerLocalWin32::Tick()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The division is done in double before narrowing: 50,000 counts at 10,000,000 per second give
    // 0.005.
    mSeconds = static_cast<float>(static_cast<double>(now.QuadPart - mLast) / static_cast<double>(mFrequency));
    mLast = now.QuadPart;
    return mSeconds;
}
}
