/*
 * Keeps an image's size and atlas placement in step with its texture, and converts image pixels
 * and 0..1 texture coordinates into those of the atlas. The constructor measures a texture the
 * image owns, while SetResource borrows one from a counted resource and derives the region's
 * offset and scale. HitTest uses that cached placement; both MapToAtlas overloads read the UV
 * transform from the resource on every call.
 */
#include "Core/Render/Image.h"

#include "Core/Render/ResourceTexture.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"

#include <cstring>

namespace render
{
namespace
{
// Texture pixels per image pixel along one axis; 1 when either size is empty.
float RegionScale(float regionTexels, int imageSize)
{
    if (imageSize <= 0 || regionTexels <= 0.0f)
        return 1.0f;
    return regionTexels / static_cast<float>(imageSize);
}

// Image texture coordinates to those of its region in the atlas.
void MapToAtlasRegion(const resource::ResourceTexture& texture, float& u, float& v)
{
    // With scale 0.25 and offset 0.5, u = 0 becomes 0.5 and u = 1 becomes 0.75. The change is in
    // place, so mapping the same coordinates twice would shift them twice.
    u = u * texture.mUvScale.x + texture.mUvOffset.x;
    v = v * texture.mUvScale.y + texture.mUvOffset.y;
}
}

Image::Image() = default;

Image::Image(std::unique_ptr<Texture> texture) : mTexture(texture.release(), true)
{
    // A null texture leaves the image empty, with size 0.
    if (const Texture* owned = mTexture.Get())
    {
        mWidth = static_cast<int>(owned->GetWidth());
        mHeight = static_cast<int>(owned->GetHeight());
    }
}

Image::~Image() = default;

RenderTarget::RenderTarget(std::unique_ptr<Texture> texture) : Image(std::move(texture)) {}

void Image::SetResource(const resource::ResourcePtr& handle)
{
    // The borrowed pointer is dropped before the handle changes, because giving up the old
    // reference may free the resource that owns the texture.
    mTexture.Reset(nullptr, false);
    mResource = handle;
    mWidth = mHeight = mOffsetX = mOffsetY = 0;
    mScaleX = mScaleY = 1.0f;
    const resource::ResourceTexture* texture = mResource.As<resource::ResourceTexture>();
    // A null handle or another kind of resource leaves an empty image, already reset to size 0 and
    // scale 1.
    if (!texture)
        return;
    mTexture.Reset(texture->GetDeviceTexture(), false);
    mWidth = static_cast<int>(texture->mRect.width);
    mHeight = static_cast<int>(texture->mRect.height);
    if (!mTexture.Get() || !texture->mInAtlas)
        return;
    const float textureWidth = static_cast<float>(mTexture.Get()->GetWidth());
    const float textureHeight = static_cast<float>(mTexture.Get()->GetHeight());
    // Adding 0.5 before the cast rounds to the nearest texel: an offset that comes out as 255.99
    // still gives 256.
    mOffsetX = static_cast<int>(texture->mUvOffset.x * textureWidth + 0.5f);
    mOffsetY = static_cast<int>(texture->mUvOffset.y * textureHeight + 0.5f);
    // A region of 128 texels for an image 64 pixels wide gives scale 2.
    mScaleX = RegionScale(texture->mUvScale.x * textureWidth, mWidth);
    mScaleY = RegionScale(texture->mUvScale.y * textureHeight, mHeight);
}

bool Image::HitTest(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || !mTexture.Get())
        return false;
    if (!mResource)
        return mTexture.Get()->HitTest(x, y);
    const int32_t tx = static_cast<int32_t>(static_cast<float>(x) * mScaleX + static_cast<float>(mOffsetX) + 0.5f);
    const int32_t ty = static_cast<int32_t>(static_cast<float>(y) * mScaleY + static_cast<float>(mOffsetY) + 0.5f);
    return mTexture.Get()->HitTest(tx, ty);
}

LWResultEnum Image::MapToAtlas(void* vertices, unsigned count, unsigned set, const VertexFormat& format) const
{
    const resource::ResourceTexture* texture = mResource.As<resource::ResourceTexture>();
    // Success, since these coordinates already span the whole texture. The format is therefore
    // checked only for atlas regions.
    if (!texture || !texture->mInAtlas)
        return LWResultEnum::Ok;
    if (set >= format.mTexCoordSets.size() || format.mTexCoordSets[set].mComponents < 2)
        return LWResultEnum::Error;
    unsigned char* vertex = static_cast<unsigned char*>(vertices) + format.mTexCoordSets[set].mOffset;
    for (unsigned i = 0; i < count; ++i, vertex += format.mStride)
    {
        float uv[2];
        // The vertices are raw bytes of any layout, so the pair is copied out and back rather than
        // accessed through a float pointer.
        std::memcpy(uv, vertex, sizeof(uv));
        MapToAtlasRegion(*texture, uv[0], uv[1]);
        std::memcpy(vertex, uv, sizeof(uv));
    }
    return LWResultEnum::Ok;
}

void Image::MapToAtlas(float& u, float& v) const
{
    const resource::ResourceTexture* texture = mResource.As<resource::ResourceTexture>();
    if (texture && texture->mInAtlas)
        MapToAtlasRegion(*texture, u, v);
}
}
