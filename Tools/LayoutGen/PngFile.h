#pragma once

// Writes a Cairo image surface (premultiplied) as an 8-bit RGBA PNG with
// straight alpha, the same bytes for the same pixels.

#include <cairo.h>

#include <string>

namespace layoutgen
{
bool WritePng(cairo_surface_t* surface, const std::string& path);
}
