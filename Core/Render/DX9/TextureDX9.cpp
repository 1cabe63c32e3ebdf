/*
 * Creates one Direct3D 9 texture, either filled from an image or allocated as a render target or a
 * dynamic texture. Image textures live in the managed pool, which Direct3D brings back itself, so
 * ReleaseDevice and Restore pass over them. The other two kinds store their size and kind flag
 * first and then share CreateDefaultPoolTexture, which reads those fields. Restore relies on the
 * same fields to allocate again after ReleaseDevice, with the contents lost.
 */
#include "Core/Render/DX9/TextureDX9.h"

#include "Core/Render/DX9/RenderDX9.h"

namespace render
{
namespace
{
D3DFORMAT FormatOf(uint32_t compression)
{
    switch (compression)
    {
    case CompressionDXT1:
        return D3DFMT_DXT1;
    case CompressionDXT3:
        return D3DFMT_DXT3;
    case CompressionDXT5:
        return D3DFMT_DXT5;
    default:
        return D3DFMT_A8R8G8B8;
    }
}
}

TextureDX9::TextureDX9(RenderDX9* render) : Texture(render), mRenderDX9(render)
{
}

TextureDX9::~TextureDX9()
{
    ReleaseTexture();
}

void TextureDX9::ReleaseTexture()
{
    // The cached surface belongs to level 0 of this texture, so both go together; otherwise
    // GetSurface would keep returning the old one. The null pointers also tell Restore that
    // storage is missing.
    if (mSurface)
        mSurface->Release();
    mSurface = nullptr;
    if (mTexture)
        mTexture->Release();
    mTexture = nullptr;
}

LWResultEnum TextureDX9::CreateFromImage(ImageData& image)
{
    // Checked while still signed: cast first, -1 would become 4294967295.
    if (image.mWidth <= 0 || image.mHeight <= 0)
        return LWResultEnum::Error;
    mWidth = static_cast<uint32_t>(image.mWidth);
    mHeight = static_cast<uint32_t>(image.mHeight);
    // Direct3D takes 0 levels as a request for the full mip chain, so 0 becomes 1.
    const UINT levels = image.mLevelCount ? image.mLevelCount : 1;
    if (FAILED(mRenderDX9->GetDevice()->CreateTexture(mWidth, mHeight, levels, 0, FormatOf(image.mCompression),
                                                      D3DPOOL_MANAGED, &mTexture, nullptr)))
        return LWResultEnum::Error;
    D3DLOCKED_RECT locked{};
    if (FAILED(mTexture->LockRect(0, &locked, nullptr, 0)))
        return LWResultEnum::Error;
    mMask.assign(static_cast<size_t>(mWidth) * mHeight, false);
    LWResultEnum result = image.Fill(locked.Pitch, locked.pBits, mMask);
    // Unlocks even when Fill failed; that failure stays in result, skips the loop and is returned
    // at the end.
    if (FAILED(mTexture->UnlockRect(0)))
        return LWResultEnum::Error;
    for (UINT level = 1; level < levels && !Failed(result); ++level)
    {
        if (FAILED(mTexture->LockRect(level, &locked, nullptr, 0)))
            return LWResultEnum::Error;
        result = image.FillLevel(level, locked.Pitch, locked.pBits);
        if (FAILED(mTexture->UnlockRect(level)))
            return LWResultEnum::Error;
    }
    return result;
}

LWResultEnum TextureDX9::CreateDefaultPoolTexture()
{
    // Lock discards the old contents, which Direct3D allows only on textures with dynamic usage.
    const DWORD usage = mRenderTarget ? D3DUSAGE_RENDERTARGET : D3DUSAGE_DYNAMIC;
    HRESULT hr = mRenderDX9->GetDevice()->CreateTexture(mWidth, mHeight, 1, usage, D3DFMT_A8R8G8B8,
                                                        D3DPOOL_DEFAULT, &mTexture, nullptr);
    if (FAILED(hr))
        return LWResultEnum::Error;
    ++mStorageCount;
    return LWResultEnum::Ok;
}

LWResultEnum TextureDX9::CreateRenderTarget(uint32_t width, uint32_t height)
{
    mRenderTarget = true;
    mWidth = width;
    mHeight = height;
    return CreateDefaultPoolTexture();
}

LWResultEnum TextureDX9::CreateDynamic(uint32_t width, uint32_t height)
{
    mDynamic = true;
    mWidth = width;
    mHeight = height;
    return CreateDefaultPoolTexture();
}

bool TextureDX9::HitTest(int32_t x, int32_t y) const
{
    // Render targets and dynamic textures have no mask and never hit. In a 4-wide image, (1, 2)
    // reads entry 2 * 4 + 1 = 9.
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= mWidth || static_cast<uint32_t>(y) >= mHeight ||
        mMask.empty())
        return false;
    return mMask[static_cast<size_t>(y) * mWidth + static_cast<size_t>(x)];
}

LWResultEnum TextureDX9::Restore()
{
    if (!(mRenderTarget || mDynamic) || mTexture)
        return LWResultEnum::Ok;
    return CreateDefaultPoolTexture();
}

void TextureDX9::ReleaseDevice()
{
    if (mRenderTarget || mDynamic)
        ReleaseTexture();
}

// pixelCount includes row padding: a pitch of 1024 bytes and a height of 100 give 25600, even if
// the width is 250.
LWResultEnum TextureDX9::Lock(unsigned* pixelCount, int* pitch, void** bits)
{
    if (!mDynamic || !mTexture)
        return LWResultEnum::Error;
    D3DLOCKED_RECT locked{};
    if (FAILED(mTexture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD)))
        return LWResultEnum::Error;
    *bits = locked.pBits;
    *pitch = locked.Pitch;
    *pixelCount = static_cast<unsigned>(locked.Pitch) * mHeight / 4;
    return LWResultEnum::Ok;
}

LWResultEnum TextureDX9::Unlock()
{
    if (!mDynamic || !mTexture)
        return LWResultEnum::Error;
    return FAILED(mTexture->UnlockRect(0)) ? LWResultEnum::Error : LWResultEnum::Ok;
}

IDirect3DSurface9* TextureDX9::GetSurface()
{
    // GetSurfaceLevel adds a reference, which ReleaseTexture gives back; callers get the pointer
    // without one of their own.
    if (!mSurface && mTexture)
        mTexture->GetSurfaceLevel(0, &mSurface);
    return mSurface;
}
}
