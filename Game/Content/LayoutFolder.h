#pragma once

// Single pictures of a layout folder (an image container): loading one as
// an image or a frame entry, finding its description, placing it on an
// image layer, and taking a layer out of its parent.

#include "Core/Math/Point.h"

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
class Layer;
class ImageLayer;
}

namespace render
{
class Image;
}

namespace zv
{
class PZFrameEntry;

// A new entry with the named picture's rectangle, layer order and image; it
// owns the image. A missing picture gives an entry without image or rectangle.
std::unique_ptr<PZFrameEntry> createFrameEntry(file::ImageContainer& container, const std::wstring& name);
// The named picture loaded through the application, or null.
std::unique_ptr<render::Image> loadFolderImage(file::ImageContainer& container, const std::wstring& name);
// The named picture's description, or null.
const base::ImageInfo* findFolderLayer(file::ImageContainer& container, const std::wstring& name);
// Gives the layer the named picture (the layer owns it) and moves it to the
// picture's position less origin.
void placeFolderImage(layer::ImageLayer& imageLayer, file::ImageContainer& container, const std::wstring& name,
                      const math::Point2& origin);
// Takes the layer out of its parent's children; nothing without a parent.
void detachLayer(layer::Layer* layer);
}
