#pragma once

// Checks the marker segments of a JPEG file before a decoder sees them: the
// start marker, then segments that each lie inside the file up to the first
// scan, with a frame header before it whose picture size a texture can have.
// DevIL's JPEG reading spins for a very long time on some damaged files.

#include <cstddef>
#include <string>

namespace render
{
// Empty when the layout is sound, else what is wrong with it.
std::string CheckJpegLayout(const unsigned char* data, size_t size);
}
