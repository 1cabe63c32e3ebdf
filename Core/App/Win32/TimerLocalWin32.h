/*
 * Keeps the last counter reading between ticks, so that one interval starts exactly where the
 * previous one ended.
 */
#pragma once

#include "Core/App/TimerBase.h"

#include <cstdint>

namespace app
{
// The high-resolution performance counter.
class TimerLocalWin32 : public TimerBase
{
public:
    void Init() override;
    float Tick() override;
    float LastSeconds() const { return mSeconds; }

private:
    int64_t mFrequency = 1;
    int64_t mLast = 0;
    float mSeconds = 0.0f;
};
}
