#pragma once

// What makes image layers from image files and layer documents: the code that
// builds controls from images asks it instead of knowing the renderer.

#include "Core/Base/Result.h"

#include <memory>
#include <string>

namespace base
{
class ImageInfo;
}

namespace file
{
class ImageContainer;
}

namespace layer
{
class ImageLayer;

class ImageLayerFactory
{
public:
    virtual ~ImageLayerFactory() = default;

    // A new layer owning the loaded image, placed where the description puts
    // the image; info, when given, receives the description. A failed load
    // creates nothing and is returned.
    virtual LWResultEnum CreateImageLayer(const std::wstring& path, file::ImageContainer* container,
                                          std::unique_ptr<ImageLayer>& out, base::ImageInfo* info = nullptr) = 0;
};
}
