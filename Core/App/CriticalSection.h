#pragma once

#include "Core/App/Win32/CriticalSectionWin32.h"

namespace app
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
