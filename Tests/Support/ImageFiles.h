#pragma once

// Small image files written by the tests: PNG, TGA, BMP and GIF by tiny
// encoders of our own, JPEG through DevIL, DDS by hand. Pixels are given as
// 0xAARRGGBB, rows from the top.

#include <cstdint>
#include <string>
#include <vector>

namespace test
{
std::string EncodePng(int width, int height, const std::vector<uint32_t>& pixels);
// 32-bit TGA; bottomUp stores the rows from the bottom, as most files do.
std::string EncodeTga(int width, int height, const std::vector<uint32_t>& pixels, bool bottomUp);
// 24-bit BMP (opaque), rows stored from the bottom.
std::string EncodeBmp(int width, int height, const std::vector<uint32_t>& pixels);
// GIF over a palette of up to four colours; indices per pixel.
std::string EncodeGif(int width, int height, const std::vector<uint32_t>& palette,
                      const std::vector<uint8_t>& indices);
// Baseline JPEG at high quality; empty when the encoder is unavailable.
std::string EncodeJpeg(int width, int height, const std::vector<uint32_t>& pixels);

// Bit count and channel masks of uncompressed DDS pixels; an alpha mask of 0
// leaves the alpha flag out.
struct DdsPixelFormat
{
    uint32_t bits = 32;
    uint32_t red = 0x00FF0000;
    uint32_t green = 0x0000FF00;
    uint32_t blue = 0x000000FF;
    uint32_t alpha = 0xFF000000;
};

// A DDS file: fourCC empty for uncompressed pixels in the given format (by
// default 32-bit B, G, R, A bytes), else "DXT1", "DXT3" or "DXT5"; data holds
// every level, largest first.
std::string EncodeDds(int width, int height, unsigned levels, const std::string& fourCC, const std::string& data,
                      const DdsPixelFormat& format = {});

// Runs ImageMagick's convert (a standard tool of the machine) with the given
// arguments, its messages silenced; true when it succeeded.
bool RunConvert(const std::string& arguments);
}
