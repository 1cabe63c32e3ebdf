#pragma once

// DDS files read by our own code: a 128-byte head ("DDS " and the header),
// then the levels of 32-bit pixels or of DXT1/3/5 blocks, largest first.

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

    // Bytes of one row (of pixels, or of 4x4 blocks) and the row count of a level.
    unsigned RowBytes(unsigned level) const;
    unsigned RowCount(unsigned level) const;

private:
    LWResultEnum Fail();
    size_t LevelOffset(unsigned level) const;
    void WriteLevel(unsigned level, int pitch, void* bits) const;
    void BuildMask(AlphaMask& mask) const;

    base::Stream* mStream = nullptr; // not owned; read by Fill
    unsigned mDataSize = 0;
    std::vector<unsigned char> mData;
};
}
