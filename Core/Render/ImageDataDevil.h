#pragma once

// JPEG, GIF, PNG, TGA and BMP files decoded through DevIL into RGBA bytes.
// DevIL is started for each decode and shut down once the pixels are written
// (or the decoder goes without writing them).

#include "Core/Render/ImageData.h"

namespace render
{
class ImageDataDevil : public ImageData
{
public:
    ~ImageDataDevil() override;

    LWResultEnum Load(base::Stream& stream, const std::wstring& suffix) override;
    // Writes the pixels upright whatever the file's row order.
    LWResultEnum Fill(int pitch, void* bits, AlphaMask& mask) override;

private:
    LWResultEnum Fail();
    void ReleaseImage();

    unsigned mImage = 0;
    bool mStarted = false; // DevIL started and mImage alive
    const unsigned char* mPixels = nullptr;
    bool mOriginLowerLeft = false;
};
}
