#pragma once

// Checks the chunk layout of a PNG file before a decoder sees it: the
// signature, every chunk's length and CRC, a sound IHDR first, PLTE before
// the image data where the colour type needs one, IDAT chunks in one run,
// IEND at the end. Damaged files are refused here because some of them make
// DevIL's PNG decoder loop forever.

#include <cstddef>
#include <string>

namespace render
{
// Empty when the layout is sound, else what is wrong with it.
std::string CheckPngLayout(const unsigned char* data, size_t size);
}
