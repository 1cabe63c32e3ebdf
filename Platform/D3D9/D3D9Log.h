#pragma once

// One log line of the Direct3D 9 layer (printf-style, narrow text).
namespace d3d9
{
void D3D9Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
}
