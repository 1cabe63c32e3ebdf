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

// A DDS file: fourCC empty for uncompressed 32-bit pixels (B, G, R, A bytes),
// else "DXT1", "DXT3" or "DXT5"; data holds every level, largest first.
std::string EncodeDds(int width, int height, unsigned levels, const std::string& fourCC, const std::string& data);
}
