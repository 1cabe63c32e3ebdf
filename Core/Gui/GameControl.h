#pragma once

#include "Core/Gui/GameControlHelper.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Rect.h"

#include <memory>
#include <string>
#include <vector>

namespace gui
{
// A layer built from named images of a layer document: a table of image
// layers by index (owned) and the union of their rectangles. LayoutImages
// moves the control to the centre of that rectangle and its images under it.
class GameControl : public layer::Layer, public GameControlHelper
{
public:
    GameControl() = default;

    // Nothing for an empty name; a slot already filled is replaced.
    LWResultEnum SetImage(int index, const std::wstring& name, layer::ImageLayer** out = nullptr);
    void LayoutImages();
    // Grows the rectangle to take the given one in (the first one sets it).
    void UniteRect(const math::Rect& rect);

    const math::Rect& GetRect() const { return mRect; }
    bool IsRectSet() const { return mRectSet; }
    layer::Layer* GetImage(int index) const;
    int GetImageCount() const { return static_cast<int>(mImages.size()); }

protected:
    // Puts a layer into a table slot, deleting what was there.
    void SetImageLayer(int index, std::unique_ptr<layer::Layer> image);

    math::Rect mRect;
    bool mRectSet = false;
    // Null for empty slots; they go before the helper's layers and the layer itself.
    std::vector<std::unique_ptr<layer::Layer>> mImages;
};
}
