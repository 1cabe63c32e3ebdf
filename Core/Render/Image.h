#pragma once

// What drawing code holds of a picture: the device texture, the image's size
// and, for a region of an atlas, where the region lies in the atlas texture.
// Images of files share one texture resource per name; a standalone image
// (dynamic image, render target) owns its texture.

#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Result.h"
#include "Core/Math/Matrix.h"
#include "Core/Resource/ResourcePtr.h"

#include <cstdint>
#include <memory>

namespace render
{
class Texture;
struct VertexFormat;

class Image
{
public:
    // Out of line, as the destructor: the texture type is complete only there.
    Image();
    // A standalone image over a texture it owns.
    explicit Image(std::unique_ptr<Texture> texture);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Takes a counted reference to a loaded texture resource and reads its
    // size and atlas region.
    void SetResource(const resource::ResourcePtr& handle);
    // Whether the pixel (image pixels) is opaque enough to be hit.
    bool HitTest(int32_t x, int32_t y) const;
    // Moves the texture coordinates of set `set` of the vertices from 0..1 of
    // the image into the image's region of its atlas. Nothing for an image
    // that is not an atlas region; Error when the format lacks a set of at
    // least two components.
    LWResultEnum MapToAtlas(void* vertices, unsigned count, unsigned set, const VertexFormat& format) const;
    // The same for one pair of coordinates.
    void MapToAtlas(float& u, float& v) const;

    // The device texture, for an atlas region the atlas's.
    Texture* GetTexture() const { return mTexture.Get(); }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetOffsetX() const { return mOffsetX; }
    int GetOffsetY() const { return mOffsetY; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    const resource::ResourcePtr& GetResource() const { return mResource; }

protected:
    resource::ResourcePtr mResource;
    // Owned by a standalone image; a resource's texture belongs to the resource.
    base::MaybeOwned<Texture> mTexture;
    int mWidth = 0;
    int mHeight = 0;
    int mOffsetX = 0; // region corner in the atlas texture, texture pixels
    int mOffsetY = 0;
    float mScaleX = 1.0f; // texture pixels per image pixel of the region
    float mScaleY = 1.0f;
};

// An image that can be drawn into. A drawing context over it takes its
// projection, view offset and view scale into its state.
class RenderTarget : public Image
{
public:
    explicit RenderTarget(std::unique_ptr<Texture> texture);

    void SetProjection(const math::Matrix4& projection) { mProjection = projection; }
    void SetView(float offsetX, float offsetY, float scaleX, float scaleY)
    {
        mViewOffsetX = offsetX;
        mViewOffsetY = offsetY;
        mViewScaleX = scaleX;
        mViewScaleY = scaleY;
    }

    const math::Matrix4& GetProjection() const { return mProjection; }
    float GetViewOffsetX() const { return mViewOffsetX; }
    float GetViewOffsetY() const { return mViewOffsetY; }
    float GetViewScaleX() const { return mViewScaleX; }
    float GetViewScaleY() const { return mViewScaleY; }

private:
    math::Matrix4 mProjection{true};
    float mViewOffsetX = 0.0f;
    float mViewOffsetY = 0.0f;
    float mViewScaleX = 1.0f;
    float mViewScaleY = 1.0f;
};
}
