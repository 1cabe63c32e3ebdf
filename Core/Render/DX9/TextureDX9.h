#pragma once

#include "Core/Render/ImageData.h"
#include "Core/Render/Texture.h"
#include "Platform/D3D9/D3D9.h"

namespace render
{
class RenderDX9;

// A device texture: a loaded image (managed pool, survives device loss), a
// render target or a dynamic texture (default pool, re-created empty after
// a reset). Loaded images keep a one-bit alpha mask for hit tests.
class TextureDX9 : public Texture
{
public:
    explicit TextureDX9(RenderDX9* render);
    ~TextureDX9() override;

    LWResultEnum CreateFromImage(ImageData& image) override;
    LWResultEnum CreateRenderTarget(uint32_t width, uint32_t height) override;
    LWResultEnum CreateDynamic(uint32_t width, uint32_t height) override;
    bool HitTest(int32_t x, int32_t y) const override;
    LWResultEnum Restore() override;
    void ReleaseDevice() override;
    bool IsLockable() const override { return true; }
    LWResultEnum Lock(unsigned* pixelCount, int* pitch, void** bits) override;
    LWResultEnum Unlock() override;
    LWResultEnum Upload(const void* pixels) override { return LWResultEnum::Error; }

    IDirect3DTexture9* GetD3DTexture() const { return mTexture; }
    // Level 0 as a render-target surface, fetched once.
    IDirect3DSurface9* GetSurface();
    bool IsRenderTarget() const { return mRenderTarget; }
    bool IsDynamic() const { return mDynamic; }

private:
    LWResultEnum CreateDefaultPoolTexture();
    void ReleaseTexture();

    IDirect3DTexture9* mTexture = nullptr;
    IDirect3DSurface9* mSurface = nullptr;
    RenderDX9* mRenderDX9;
    AlphaMask mMask;
    bool mRenderTarget = false;
    bool mDynamic = false;
};
}
