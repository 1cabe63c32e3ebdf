// A DDS file as the DDS reader decodes it for a texture: the head, then
// level 0 with its hit mask and every further level, each into a buffer of
// the size the texture's level has.

#include "Core/Base/Stream.h"
#include "Core/Render/ImageDataDDS.h"

#include <algorithm>
#include <vector>

namespace
{
// A level's pitch and row count as the texture locks it: rows of pixels, or
// rows of 4x4 blocks for the compressed formats.
struct LevelShape
{
    int pitch;
    unsigned rows;
};

LevelShape ShapeOf(const render::ImageData& image, unsigned level)
{
    const unsigned width = std::max(1u, static_cast<unsigned>(image.mWidth) >> level);
    const unsigned height = std::max(1u, static_cast<unsigned>(image.mHeight) >> level);
    if (image.mCompression == render::CompressionNone)
        return {static_cast<int>(width * 4), height};
    const unsigned blockBytes = image.mCompression == render::CompressionDXT1 ? 8 : 16;
    return {static_cast<int>((width + 3) / 4 * blockBytes), (height + 3) / 4};
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    base::MemoryStream stream(data, static_cast<unsigned>(size));
    render::ImageDataDDS image;
    if (Failed(image.Load(stream, L".dds")))
        return 0;
    LevelShape shape = ShapeOf(image, 0);
    std::vector<unsigned char> bits(static_cast<size_t>(shape.pitch) * shape.rows);
    render::AlphaMask mask(static_cast<size_t>(image.mWidth) * image.mHeight);
    if (Failed(image.Fill(shape.pitch, bits.data(), mask)))
        return 0;
    for (unsigned level = 1; level < image.mLevelCount; ++level)
    {
        shape = ShapeOf(image, level);
        bits.assign(static_cast<size_t>(shape.pitch) * shape.rows, 0);
        (void)image.FillLevel(level, shape.pitch, bits.data()); // Error only past the levels read
    }
    return 0;
}
