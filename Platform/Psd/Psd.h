#pragma once

// Reader of layered Photoshop documents: 8-bit RGB with or without a
// transparency channel, raw or PackBits (RLE) channel data, and the group
// records that open and close layer folders. Layers are decoded to 32-bit
// pixels 0xAARRGGBB (B, G, R, A in memory), the texture format of the renderer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace psd
{
enum class LayerType
{
    Pixels,     // any layer that is not a group record: pixel, adjustment or fill
    GroupStart, // the record that opens a folder: its name is the folder's
    GroupEnd,   // the divider that closes the folder opened last
};

struct Layer
{
    LayerType type = LayerType::Pixels;
    std::string name;           // as stored: UTF-8 from most tools, else bytes of the system code page
    std::u16string unicodeName; // from the layer's Unicode name block; empty without one
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    uint8_t opacity = 255;
    std::vector<uint32_t> pixels; // width * height, rows top to bottom
};

struct Document
{
    int width = 0;
    int height = 0;
    std::vector<Layer> layers; // bottom of the stack first, as stored
};

// False on a missing, damaged or unsupported file; error then says why.
[[nodiscard]] bool LoadDocument(const std::wstring& path, Document& document, std::string* error);
[[nodiscard]] bool ParseDocument(const uint8_t* data, size_t size, Document& document, std::string* error);
}
