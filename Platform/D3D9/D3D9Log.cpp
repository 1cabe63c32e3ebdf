/*
 * Measures a printf-style line, formats it into a string of that size and logs it as wide text.
 */
#include "Platform/D3D9/D3D9Log.h"

#include "Platform/Win32/LogSink.h"
#include "Platform/Win32/Utf8.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace d3d9
{
void D3D9Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its list, so args is kept for the second.
    va_list count;
    va_copy(count, args);
    const int length = std::vsnprintf(nullptr, 0, format, count);
    va_end(count);
    std::string text(size_t(length > 0 ? length : 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    win32::PlatformLog(win32::Utf8ToWide(text));
}
}
