#pragma once

// Pixels a layer document holds in memory: width x height 32-bit ARGB values,
// rows from the top, sized by the layer's description.

#include "Core/Base/ImageInfo.h"
#include "Core/Render/ImageData.h"

namespace render
{
class ImageDataRaw : public ImageData
{
public:
    explicit ImageDataRaw(const base::ImageInfo& description) : mDescription(description) {}

    LWResultEnum Load(base::Stream& stream, const std::wstring& suffix) override;
    LWResultEnum Fill(int pitch, void* bits, AlphaMask& mask) override;

private:
    base::ImageInfo mDescription;
    base::Stream* mStream = nullptr; // not owned; read by Fill
};
}
