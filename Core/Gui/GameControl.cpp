/*
 * Collects image layers in indexed slots and then centres them under the control. SetImage loads
 * each layer through the helper, hands it to its slot and widens the shared rectangle.
 * LayoutImages then reads that rectangle, so it runs after the last SetImage.
 */
#include "Core/Gui/GameControl.h"

#include "Core/Layer/ImageLayer.h"

#include <algorithm>
#include <cmath>

namespace gui
{
layer::Layer* GameControl::GetImage(int index) const
{
    return index >= 0 && index < GetImageCount() ? mImages[index].get() : nullptr;
}

void GameControl::SetImageLayer(int index, std::unique_ptr<layer::Layer> image)
{
    // The index must not be negative here; SetImage filters that out. Slots skipped by the resize
    // stay null.
    if (index >= GetImageCount())
        mImages.resize(index + 1);
    mImages[index] = std::move(image);
}

void GameControl::UniteRect(const math::Rect& rect)
{
    if (!mRectSet)
    {
        mRect = rect;
        mRectSet = true;
        return;
    }
    // Works on edges, not sizes: {0, 0, 10, 10} with {5, 5, 20, 10} gives right 25 and bottom 15,
    // so {0, 0, 25, 15}.
    const int left = std::min(mRect.x, rect.x);
    const int top = std::min(mRect.y, rect.y);
    const int right = std::max(mRect.x + mRect.width, rect.x + rect.width);
    const int bottom = std::max(mRect.y + mRect.height, rect.y + rect.height);
    mRect = {left, top, right - left, bottom - top};
}

LWResultEnum GameControl::SetImage(int index, const std::wstring& name, layer::ImageLayer** out)
{
    if (name.empty() || index < 0)
        return LWResultEnum::Ok;
    math::RectF rect;
    std::unique_ptr<layer::ImageLayer> owned;
    LWResultEnum result = LoadImageLayer(name, &rect, owned);
    // A failed load leaves the slot and the rectangle as they were.
    if (Failed(result))
        return result;
    layer::ImageLayer* image = owned.get();
    SetImageLayer(index, std::move(owned));
    UniteRect({static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width),
               static_cast<int>(rect.height)});
    if (out)
        *out = image;
    return LWResultEnum::Ok;
}

void GameControl::LayoutImages()
{
    const math::Point3 centre{std::floor(mRect.x + mRect.width * 0.5f), std::floor(mRect.y + mRect.height * 0.5f),
                              0.0f};
    SetPosition(centre);
    for (const std::unique_ptr<layer::Layer>& owned : mImages)
    {
        layer::Layer* image = owned.get();
        if (!image)
            continue;
        const math::Point3& at = image->GetPosition();
        // Turns document positions into offsets from the centre: x 10 and width 101 give centre
        // 60, so an image at 10 lands at -50. Each run subtracts again, so call it once per set of
        // images.
        image->SetPosition({at.x - centre.x, at.y - centre.y, at.z});
        AddChild(image);
    }
}
}
