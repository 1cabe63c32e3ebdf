/*
 * Draws one image as a layer, and measures and hit-tests it at the same anchored place. The
 * anchors shift the image's corner away from the layer's origin; drawing passes them on, while the
 * box and the pixel test use AnchorOffset. A layer without an image draws nothing and is never
 * hit.
 */
#include "Core/Layer/ImageLayer.h"

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"

namespace layer
{
namespace
{
// For a size of 100, anchor 1 gives -100, anchor 2 gives -50 and any other value 0.
float AnchorShift(uint32_t anchor, float size)
{
    switch (anchor)
    {
    case 1: return -size;
    case 2: return -size * 0.5f;
    default: return 0.0f;
    }
}
}

ImageLayer::ImageLayer(render::Image* image, bool owned) : mImage(image, owned)
{
    mHasOwnRect = true;
    // The base class starts with the rectangle marked valid, so it is invalidated here to get the
    // image measured.
    InvalidateOwnRect();
}

ImageLayer::~ImageLayer() = default;

void ImageLayer::SetTexture(render::Image* image, bool owned)
{
    mImage.Reset(image, owned);
    InvalidateOwnRect();
}

void ImageLayer::SetAnchors(uint32_t horizontal, uint32_t vertical)
{
    mHAnchor = horizontal;
    mVAnchor = vertical;
    InvalidateOwnRect();
}

math::Point2 ImageLayer::AnchorOffset() const
{
    // Needs an image; callers check for one first.
    return {AnchorShift(mHAnchor, static_cast<float>(GetImage()->GetWidth())),
            AnchorShift(mVAnchor, static_cast<float>(GetImage()->GetHeight()))};
}

LWResultEnum ImageLayer::DrawSelf(render::Graphics& graphics)
{
    if (!GetImage())
        return LWResultEnum::Ok;
    // The scope lives until the function returns, so the draw happens inside it.
    LayerDrawScope scope(graphics, *this, mAdditive ? render::BlendAdditive : render::BlendAlpha);
    graphics.DrawImage(GetImage()).Anchor(mHAnchor, mVAnchor);
    return LWResultEnum::Ok;
}

void ImageLayer::UpdateOwnRect()
{
    mOwnBox.Reset();
    if (!GetImage())
        return;
    const math::Point2 corner = AnchorOffset();
    mOwnBox.min = {corner.x, corner.y, 0.0f};
    mOwnBox.max = {corner.x + static_cast<float>(GetImage()->GetWidth()),
                   corner.y + static_cast<float>(GetImage()->GetHeight()), 0.0f};
}

bool ImageLayer::HitTestPixel(const math::Point3& local) const
{
    if (!GetImage())
        return false;
    const math::Point2 corner = AnchorOffset();
    // Moves the point to the image's corner and rounds to a pixel: with width 100 and anchor 2, x
    // -20.2 becomes 29.8 and tests column 30.
    return GetImage()->HitTest(static_cast<int32_t>(local.x - corner.x + 0.5f),
                           static_cast<int32_t>(local.y - corner.y + 0.5f));
}
}
