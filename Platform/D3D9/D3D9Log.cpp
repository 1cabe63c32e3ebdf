#include "Platform/D3D9/D3D9Log.h"

#include <cstdarg>
#include <cstdio>

namespace platform
{
void D3D9Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}
}
