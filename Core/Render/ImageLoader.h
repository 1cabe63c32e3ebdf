#pragma once

// Picks the decoder of an image: pixels a layer document already holds in
// memory, DDS by our own reader, and the other file formats through DevIL.

#include "Core/Base/Singletone.h"

#include <memory>
#include <string>

namespace base
{
class ImageInfo;
class Stream;
}

namespace render
{
class ImageData;

class ImageLoader : public base::Singletone<ImageLoader>
{
public:
    // The decoder for the suffix (lower case: ".dds", ".bmp", ".jpg", ".gif",
    // ".png", ".tga"), already run over the stream; null for any other
    // suffix. A decoder that failed reports a 0 x 0 image, which no texture
    // accepts.
    std::unique_ptr<ImageData> Load(base::Stream& stream, const std::wstring& suffix,
                                    const base::ImageInfo* description);
};
}
