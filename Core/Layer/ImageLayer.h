#pragma once

#include "Core/Base/MaybeOwned.h"
#include "Core/Layer/Layer.h"

#include <cstdint>

#include <memory>

namespace render
{
class Image;
}

namespace layer
{
// One picture placed by its anchors: 0 puts the layer's origin at the
// picture's left (top) edge, 1 at its right (bottom) edge, 2 at its centre.
// Hits follow the picture's alpha mask.
class ImageLayer : public Layer
{
public:
    explicit ImageLayer(render::Image* image = nullptr, bool owned = false);
    explicit ImageLayer(std::unique_ptr<render::Image> image) : ImageLayer(image.release(), true) {}
    ~ImageLayer() override;

    // Deletes a previously owned picture first.
    void SetTexture(render::Image* image, bool owned);
    void SetTexture(std::unique_ptr<render::Image> image) { SetTexture(image.release(), true); }
    render::Image* GetImage() const { return mImage.Get(); }
    void SetAnchors(uint32_t horizontal, uint32_t vertical);
    uint32_t GetHorizontalAnchor() const { return mHAnchor; }
    uint32_t GetVerticalAnchor() const { return mVAnchor; }

    LWResultEnum DrawSelf(render::Graphics& graphics) override;
    void UpdateOwnRect() override;
    bool HitTestPixel(const math::Point3& local) const override;

protected:
    // Where the anchors put the picture's top-left corner, relative to the origin.
    math::Point2 AnchorOffset() const;

    base::MaybeOwned<render::Image> mImage;
    uint32_t mHAnchor = 0;
    uint32_t mVAnchor = 0;
};
}
