#pragma once

#include "Platform/Win32/Types.h"

// The debugger output. There is no debugger channel here, so the text goes to
// stderr as UTF-8, unbuffered, so that it survives a crash.
void OutputDebugStringW(LPCWSTR text);
