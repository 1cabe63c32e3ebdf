/*
 * Ties a Win32 critical section to one object's lifetime; each Enter needs its own Leave on the
 * same thread.
 */
#include "Core/Base/Win32/CriticalSectionWin32.h"

namespace base
{
CriticalSectionWin32::CriticalSectionWin32()
{
    InitializeCriticalSection(&mSection);
}

CriticalSectionWin32::~CriticalSectionWin32()
{
    DeleteCriticalSection(&mSection);
}

void CriticalSectionWin32::Enter()
{
    EnterCriticalSection(&mSection);
}

void CriticalSectionWin32::Leave()
{
    LeaveCriticalSection(&mSection);
}
}
