#pragma once

// Writes small layered Photoshop documents for the tests: 8-bit RGB, with or
// without a transparency channel, raw or PackBits channel data, and folder
// records. Layers are given bottom first, as the file stores them: a folder is
// its closing divider, then its layers, then the record that names it.

#include <cstdint>
#include <string>
#include <vector>

namespace test
{
struct PsdLayerSpec
{
    enum Kind
    {
        Pixels,
        GroupStart,
        GroupEnd,
    };

    Kind kind = Pixels;
    std::string name;           // the stored name, bytes as given
    std::u16string unicodeName; // written as the Unicode name block when not empty
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    uint8_t opacity = 255;
    bool alpha = true;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, width * height
};

std::string WritePsd(int width, int height, const std::vector<PsdLayerSpec>& layers, bool rle);

// A layer of one colour, for tests that care about placement more than pixels.
PsdLayerSpec SolidLayer(const std::string& name, int left, int top, int width, int height, uint32_t color);
PsdLayerSpec GroupStart(const std::string& name);
PsdLayerSpec GroupEnd();
}
