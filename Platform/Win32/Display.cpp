/*
 * Answers monitor queries from SDL's display list. The handle that EnumDisplayMonitors passes to
 * its callback encodes a display index, which GetMonitorInfoA decodes and checks against the
 * current display count.
 */
#include "Platform/Win32/Display.h"

#include "Platform/Win32/WindowInternal.h"

#include <SDL2/SDL.h>

namespace
{
// Monitor handles are display indices plus one.
HMONITOR MonitorHandle(int index)
{
    // The offset keeps display 0 from becoming a null handle.
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index) + 1);
}

RECT ToRect(const SDL_Rect& r)
{
    // Right and bottom are exclusive: x 1920 with width 1280 gives right 3200.
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}
}

BOOL EnumDisplayMonitors(HDC, const RECT*, MONITORENUMPROC callback, LPARAM data)
{
    if (!callback || !win32::EnsureVideo())
        return FALSE;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i)
    {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            return FALSE;
        RECT rect = ToRect(bounds);
        // A callback that stops the enumeration early still yields TRUE.
        if (!callback(MonitorHandle(i), nullptr, &rect, data))
            break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    const int index = static_cast<int>(reinterpret_cast<uintptr_t>(monitor)) - 1;
    // A null handle decodes to index -1 and is refused here.
    if (!info || info->cbSize < sizeof(MONITORINFO) || index < 0 || index >= SDL_GetNumVideoDisplays())
        return FALSE;
    SDL_Rect bounds, usable;
    if (SDL_GetDisplayBounds(index, &bounds) != 0)
        return FALSE;
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0)
        usable = bounds;
    info->rcMonitor = ToRect(bounds);
    info->rcWork = ToRect(usable);
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
