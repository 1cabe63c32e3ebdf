#pragma once

// DDS files read by our own code: a 128-byte head ("DDS " and the header),
// then the levels of 24- or 32-bit pixels (a byte per channel, any order) or
// of DXT1/3/5 blocks, largest first.

#include "Core/Render/ImageData.h"

#include <vector>

namespace render
{
class ImageDataDDS : public ImageData
{
public:
    LWResultEnum Load(base::Stream& stream, const std::wstring& suffix) override;
    // Reads all levels, writes level 0 and builds the mask from it.
    LWResultEnum Fill(int pitch, void* bits, AlphaMask& mask) override;
    LWResultEnum FillLevel(unsigned level, int pitch, void* bits) override;

private:
    LWResultEnum Fail();
    // Bytes of one row (of pixels of pixelBytes each, or of 4x4 blocks) and
    // the row count of a level.
    unsigned RowBytes(unsigned level, unsigned pixelBytes) const;
    unsigned RowCount(unsigned level) const;
    size_t LevelOffset(unsigned level, unsigned pixelBytes) const;
    // Takes the bit count and channel masks of uncompressed pixels; false for
    // a layout that is not a byte per channel in 24 or 32 bits.
    bool ReadPixelFormat(const unsigned char* header);
    bool IsTextureLayout() const; // 32-bit B, G, R, A bytes, as the texture holds them
    // Every level's pixels in the file's layout -> mData as B, G, R, A bytes.
    void ConvertPixels(const std::vector<unsigned char>& file);
    void WriteLevel(unsigned level, int pitch, void* bits) const;
    void BuildMask(AlphaMask& mask) const;

    base::Stream* mStream = nullptr; // not owned; read by Fill
    unsigned mDataSize = 0;
    unsigned mFilePixelBytes = 4;
    int mChannelShift[4] = {16, 8, 0, 24}; // red, green, blue, alpha; -1: no alpha (opaque)
    std::vector<unsigned char> mData;
};
}
