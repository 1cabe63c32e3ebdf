#pragma once

// Displays of the window layer: one monitor per SDL display, in SDL's order,
// which puts the primary display first. The work area is SDL's usable bounds.

#include "Platform/Win32/Messages.h"

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
