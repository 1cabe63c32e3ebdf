#pragma once

// The critical section over the platform's threads.

#include "Platform/Win32/Thread.h"

namespace base
{
// One re-entrant critical section: the owning thread may enter it again.
class CriticalSectionWin32
{
public:
    CriticalSectionWin32();
    virtual ~CriticalSectionWin32();
    CriticalSectionWin32(const CriticalSectionWin32&) = delete;
    CriticalSectionWin32& operator=(const CriticalSectionWin32&) = delete;

    virtual void Enter();
    virtual void Leave();

private:
    CRITICAL_SECTION mSection;
};
}
