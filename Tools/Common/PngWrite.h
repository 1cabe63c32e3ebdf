#pragma once

// Writes 8-bit RGBA pixels (straight alpha, rows from the top) as a PNG file
// with the same bytes for the same pixels: fixed compression, no time stamp.
// Shared by the build-time tools.

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
}
