/*
 * Separates the image an entry draws from the one it owns, so that copies can share a picture
 * without deleting it twice.
 */
#include "Game/Content/PZFrameEntry.h"

#include "Core/Render/Image.h"

namespace zv
{
OwnedFrameImage::OwnedFrameImage() = default;

OwnedFrameImage::OwnedFrameImage(const OwnedFrameImage&) {}

OwnedFrameImage& OwnedFrameImage::operator=(const OwnedFrameImage&)
{
    mImage.reset();
    return *this;
}

OwnedFrameImage::~OwnedFrameImage() = default;

PZFrameEntry::~PZFrameEntry() = default;

void PZFrameEntry::ownImage(std::unique_ptr<render::Image> image)
{
    // Taken before the move, which leaves image null.
    mImage = image.get();
    mOwnedImage.mImage = std::move(image);
}

std::unique_ptr<render::Image> PZFrameEntry::releaseImage()
{
    return std::move(mOwnedImage.mImage);
}

bool compareLayerOrder(const PZFrameEntry* a, const PZFrameEntry* b)
{
    return a->mLayerOrder < b->mLayerOrder;
}
}
