#pragma once

#include "Core/Base/Result.h"

#include <cstdint>

namespace render
{
class Render;
class ImageData;

// Base of the device textures. Registers itself with its renderer so that
// the back end can release and restore it around device loss.
class Texture
{
public:
    explicit Texture(Render* render);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    virtual LWResultEnum CreateFromImage(ImageData& image) = 0;
    virtual LWResultEnum CreateRenderTarget(uint32_t width, uint32_t height) = 0;
    virtual LWResultEnum CreateDynamic(uint32_t width, uint32_t height) = 0;
    virtual bool HitTest(int32_t x, int32_t y) const = 0;
    virtual LWResultEnum Restore() = 0;
    virtual void ReleaseDevice() = 0;
    virtual bool IsLockable() const = 0;
    virtual LWResultEnum Lock(unsigned* pixelCount, int* pitch, void** bits) = 0;
    virtual LWResultEnum Unlock() = 0;
    virtual LWResultEnum Upload(const void* pixels) = 0;

    Render* GetRender() const { return mRender; }
    uint32_t GetWidth() const { return mWidth; }
    uint32_t GetHeight() const { return mHeight; }
    // How many times the device storage was made: a render target or a
    // dynamic texture comes back empty after a device reset, so whoever
    // drew into it once redraws when the count moves on.
    uint32_t GetStorageCount() const { return mStorageCount; }

protected:
    Render* mRender;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint32_t mStorageCount = 0;
};
}
