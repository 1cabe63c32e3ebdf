#include "Core/Layer/ImageLayer.h"

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"

namespace layer
{
namespace
{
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

ImageLayer::ImageLayer(render::Image* image, bool owned)
{
    mHasOwnRect = true;
    SetTexture(image, owned);
}

ImageLayer::~ImageLayer()
{
    if (mOwnsImage)
        delete mImage;
}

void ImageLayer::SetTexture(render::Image* image, bool owned)
{
    if (mOwnsImage && mImage != image)
        delete mImage;
    mImage = image;
    mOwnsImage = owned;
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
    return {AnchorShift(mHAnchor, static_cast<float>(mImage->GetWidth())),
            AnchorShift(mVAnchor, static_cast<float>(mImage->GetHeight()))};
}

LWResultEnum ImageLayer::DrawSelf(render::Graphics& graphics)
{
    if (!mImage)
        return LWResultEnum::Ok;
    LayerDrawScope scope(graphics, *this, mAdditive ? render::BlendAdditive : render::BlendAlpha);
    graphics.DrawImage(mImage).Anchor(mHAnchor, mVAnchor);
    return LWResultEnum::Ok;
}

void ImageLayer::UpdateOwnRect()
{
    mOwnBox.Reset();
    if (!mImage)
        return;
    const math::Point2 corner = AnchorOffset();
    mOwnBox.min = {corner.x, corner.y, 0.0f};
    mOwnBox.max = {corner.x + static_cast<float>(mImage->GetWidth()),
                   corner.y + static_cast<float>(mImage->GetHeight()), 0.0f};
}

bool ImageLayer::HitTestPixel(const math::Point3& local) const
{
    if (!mImage)
        return false;
    const math::Point2 corner = AnchorOffset();
    return mImage->HitTest(static_cast<int32_t>(local.x - corner.x + 0.5f),
                           static_cast<int32_t>(local.y - corner.y + 0.5f));
}
}
