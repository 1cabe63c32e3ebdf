#pragma once

#include "Core/Base/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace base
{
class Stream;
}

namespace render
{
enum ImageCompression : uint32_t
{
    CompressionNone = 0,
    CompressionDXT1 = 1,
    CompressionDXT3 = 2,
    CompressionDXT5 = 3,
};

// One bit per texel, row-major: the per-pixel hit mask built while pixels
// are written.
using AlphaMask = std::vector<bool>;

// Base of the image decoders: what a texture needs to be created from a
// decoded image and to receive its pixels.
class ImageData
{
public:
    virtual ~ImageData() = default;
    virtual LWResultEnum Load(base::Stream& stream, const std::wstring& suffix) = 0;
    // Writes the pixels of level 0 at the given pitch and sets the mask bits.
    virtual LWResultEnum Fill(int pitch, void* bits, AlphaMask& mask) = 0;
    // Writes a further mip level (only images with several levels have any).
    virtual LWResultEnum FillLevel(unsigned level, int pitch, void* bits) { return LWResultEnum::Ok; }
    virtual unsigned SizeInBytes() const { return static_cast<unsigned>(mWidth * mHeight * 4); }

    int mWidth = 0;
    int mHeight = 0;
    int mBytesPerPixel = 4;
    unsigned mLevelCount = 1;
    uint32_t mCompression = CompressionNone;
};
}
