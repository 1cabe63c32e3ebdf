#pragma once

namespace app
{
// A frame timer: Tick returns the seconds since the previous tick, or since
// Init for the first one.
class TimerBase
{
public:
    virtual ~TimerBase() = default;
    virtual void Init() = 0;
    virtual float Tick() = 0;
};
}
