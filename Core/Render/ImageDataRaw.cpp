/*
 * Copies ready-made 32-bit pixels from a stream into the target rows. Load reads nothing: it takes
 * the size from the description and keeps the stream pointer, so the stream must stay alive and in
 * position until Fill reads it row by row.
 */
#include "Core/Render/ImageDataRaw.h"

#include "Core/Base/Stream.h"

#include <cstddef>
#include <cstdint>

namespace render
{
LWResultEnum ImageDataRaw::Load(base::Stream& stream, const std::wstring&)
{
    mStream = &stream;
    mWidth = static_cast<int>(mDescription.mRect.width);
    mHeight = static_cast<int>(mDescription.mRect.height);
    mBytesPerPixel = 4;
    // One bad side clears both, so the test of mWidth below covers the height too.
    if (mWidth <= 0 || mHeight <= 0)
        mWidth = mHeight = 0;
    return mWidth ? LWResultEnum::Ok : LWResultEnum::Error;
}

LWResultEnum ImageDataRaw::Fill(int pitch, void* bits, AlphaMask& mask)
{
    const unsigned rowBytes = static_cast<unsigned>(mWidth) * 4;
    for (int y = 0; y < mHeight; ++y)
    {
        unsigned char* rowStart = static_cast<unsigned char*>(bits) + static_cast<std::ptrdiff_t>(y) * pitch;
        uint32_t* row = reinterpret_cast<uint32_t*>(rowStart);
        if (mStream->Read(row, rowBytes) != rowBytes)
            return LWResultEnum::Error;
        // Alpha is the top byte, so one compare is enough: 0x0A000000 passes, 0x09FFFFFF does not.
        for (int x = 0; x < mWidth; ++x)
            if (row[x] > 0x09FFFFFFu) // alpha 10 or more
                mask[static_cast<size_t>(y) * mWidth + x] = true;
    }
    return LWResultEnum::Ok;
}
}
