#pragma once

// Checks the headers of a BMP file before a decoder sees it: the file and
// info headers, a picture size a texture can have, a pixel format the format
// knows, a palette inside the file, and pixel data that starts after the
// headers and, uncompressed, ends inside the file. DevIL's BMP decoder trusts
// these fields and reads outside the file on damaged ones.

#include <cstddef>
#include <string>
#include <vector>

namespace render
{
// Empty when the headers are sound, else what is wrong with them.
std::string CheckBmpLayout(const unsigned char* data, size_t size);

// For a file whose layout is sound: a palette of fewer entries than the bit
// count can index is filled up with black ones (the pixels move along), since
// DevIL looks pixel values up without checking them against the palette.
void FillBmpPalette(std::vector<unsigned char>& file);
}
