/*
 * Fills the list of displays from the system and answers lookups in it. Enumerate passes the
 * vector through the system call to AddMonitor, which runs for the displays in turn before the
 * call returns. The lookups return pointers into that vector, so a refill invalidates them.
 */
#include "Core/App/MonitorList.h"

#include "Platform/Win32/Display.h"

namespace app
{
namespace
{
BOOL AddMonitor(HMONITOR monitor, HDC, RECT*, LPARAM data)
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // Stopping here makes Enumerate return false, with the displays added so far left in the list.
    if (!GetMonitorInfoA(monitor, &info))
        return FALSE;
    MonitorInfo m;
    m.x = info.rcMonitor.left;
    m.y = info.rcMonitor.top;
    m.width = info.rcMonitor.right - info.rcMonitor.left;
    m.height = info.rcMonitor.bottom - info.rcMonitor.top;
    m.workX = info.rcWork.left;
    m.workY = info.rcWork.top;
    m.workWidth = info.rcWork.right - info.rcWork.left;
    m.workHeight = info.rcWork.bottom - info.rcWork.top;
    m.primary = info.dwFlags == MONITORINFOF_PRIMARY;
    reinterpret_cast<std::vector<MonitorInfo>*>(data)->push_back(m);
    return TRUE;
}
}

bool MonitorList::Enumerate()
{
    mMonitors.clear();
    return EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&mMonitors)) != FALSE;
}

const MonitorInfo* MonitorList::Get(size_t index) const
{
    return index < mMonitors.size() ? &mMonitors[index] : nullptr;
}

const MonitorInfo* MonitorList::GetLayoutDisplay() const
{
    for (const MonitorInfo& m : mMonitors)
        if (m.primary)
            return &m;
    return Get(0);
}
}
