#pragma once

// The program's lock type and the scope that holds it.

#include "Core/Base/Win32/CriticalSectionWin32.h"

namespace base
{
// The program's only lock type.
class CriticalSection : public CriticalSectionWin32
{
};

// Holds a critical section for one scope; a null section is no lock at all.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection* section) : mSection(section)
    {
        if (mSection)
            mSection->Enter();
    }
    ~CriticalSectionLock()
    {
        if (mSection)
            mSection->Leave();
    }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection* mSection;
};
}
