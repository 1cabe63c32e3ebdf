/*
 * Unpacks a Cairo surface pixel by pixel into tightly packed RGBA bytes and hands them, with the
 * surface's size, to the PNG writer, whose result is returned.
 */
#include "PngFile.h"

#include "PngWrite.h"

#include <cstdint>
#include <vector>

namespace layoutgen
{
namespace
{
// Cairo keeps premultiplied native-endian ARGB words; PNG wants straight RGBA bytes.
std::vector<uint8_t> StraightRgba(cairo_surface_t* surface)
{
    // Drawing still pending in Cairo must reach the memory before it is read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Rows are stride bytes apart, which may be more than width * 4.
            const uint32_t p = *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride + x * 4);
            const uint32_t a = p >> 24;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c)
            {
                const uint32_t v = (p >> (16 - 8 * c)) & 0xFFu;
                // Divides the alpha back out, rounded to nearest: v 64 with a 128 gives 16384 /
                // 128 = 128. Zero alpha would divide by zero, so it gives black.
                out[c] = a == 0 ? 0 : static_cast<uint8_t>((v * 255 + a / 2) / a);
            }
            out[3] = static_cast<uint8_t>(a);
        }
    return rgba;
}
}

bool WritePng(cairo_surface_t* surface, const std::string& path)
{
    return tools::WriteRgbaPng(path, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                               StraightRgba(surface));
}
}
