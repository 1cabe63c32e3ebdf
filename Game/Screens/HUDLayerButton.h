#pragma once

// A button that lives in the engine's layer tree: a normal and an over
// picture centred on the layer's origin and a centred label, growing a
// little while the pointer is over it. The tutorial's skip button derives
// from it.

#include "Core/Layer/Layer.h"

#include <memory>
#include <string>

namespace layer
{
class ImageLayer;
class TextLayer;
}

namespace render
{
class Image;
}

namespace zv
{
class PZFrameEntry;

class HUDLayerButton : public layer::Layer
{
public:
    // The pictures stay the frames' (not owned); the label is drawn in the
    // root board's default font, at most 400 pixels wide.
    HUDLayerButton(const PZFrameEntry& normalFrame, const PZFrameEntry& overFrame, const std::wstring& labelText);
    ~HUDLayerButton() override;

    // A click at a canvas point; nothing in the base.
    virtual void onClick(float x, float y) {}

    // Visible and strictly inside the normal picture.
    bool hitTest(float x, float y) const;
    void updateHover(float x, float y);
    // Grows at its size per second to 1.1 while hovered, shrinks at half
    // that down to 1.0; the layer's scale follows.
    void update(float dt);

    render::Image* normalImage = nullptr;
    render::Image* overImage = nullptr;
    std::unique_ptr<layer::ImageLayer> normalLayer;
    std::unique_ptr<layer::ImageLayer> overLayer;
    std::unique_ptr<layer::TextLayer> labelLayer;
    float scale = 1.0f;
    bool hovered = false;
};
}
