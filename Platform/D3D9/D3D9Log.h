#pragma once

// One log line of the Direct3D 9 layer (printf-style, narrow text).
namespace platform
{
void D3D9Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
}
