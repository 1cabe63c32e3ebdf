#pragma once

// Small helpers for the screens that build their pictures as layer trees:
// drawing a tree from a draw pass, a centred text layer, a picture of the
// layout as an image layer.

#include "Core/Math/Point.h"
#include "Core/Resource/ResourcePtr.h"

#include <memory>
#include <string>

namespace file
{
class ImageContainer;
}

namespace layer
{
class ImageLayer;
class Layer;
class TextLayer;
}

namespace render
{
class Graphics;
}

namespace zv
{
// A failed draw is logged; the screen draws on and the next frame tries again.
void drawLayerTree(render::Graphics& graphics, layer::Layer& root);
// Lines centred within maxWidth, letters justified, the box centred on the
// layer's origin.
std::unique_ptr<layer::TextLayer> centredText(const resource::ResourcePtr& font, const std::wstring& text,
                                              float maxWidth);
// The layout's picture (owned by the layer) at its layout position less
// origin; a picture the layout lacks gives an empty layer at (0, 0),
// drawn as nothing, and a log line.
std::unique_ptr<layer::ImageLayer> layoutImage(file::ImageContainer& layout, const std::wstring& name,
                                               const math::Point2& origin = {});
// The size of the layout's picture; 0 x 0 when it lacks it.
math::Point2 layoutImageSize(file::ImageContainer& layout, const std::wstring& name);
// Its top-left corner in the layout; 0, 0 when it lacks it.
math::Point2 layoutImagePosition(file::ImageContainer& layout, const std::wstring& name);
}
