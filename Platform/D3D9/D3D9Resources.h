#pragma once

// Textures, their level surfaces, the back buffer and the vertex and index
// buffers, each over one OpenGL object.

#include "Platform/D3D9/D3D9Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d9
{
class D3D9BackBuffer;
class D3D9Texture;

// Bytes of one level of a texture: rows of pixels, or rows of 4x4 blocks.
struct TextureLevelLayout
{
    UINT width = 0;
    UINT height = 0;
    UINT pitch = 0;
    UINT rows = 0;
    size_t Bytes() const { return size_t(pitch) * rows; }
};
bool IsBlockFormat(D3DFORMAT format);
TextureLevelLayout LayoutTextureLevel(D3DFORMAT format, UINT width, UINT height);

// Pixels read back from a framebuffer for a read-only lock: rows from the
// top, B, G, R, A bytes. The window's framebuffer keeps its rows from the
// bottom (bottomFirst); they are turned over.
struct ReadbackLock
{
    std::vector<uint8_t> pixels;
    bool locked = false;

    HRESULT Lock(unsigned framebuffer, UINT width, UINT height, D3DLOCKED_RECT* locked, const RECT* rect,
        bool bottomFirst = false);
    HRESULT Unlock();
};

// One level of a texture; shares the texture's reference count.
class D3D9TextureSurface final : public IDirect3DSurface9
{
public:
    D3D9TextureSurface(D3D9Texture* texture, UINT level) : mTexture(texture), mLevel(level) {}

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    D3D9Texture* Texture() const { return mTexture; }
    UINT Level() const { return mLevel; }

    ~D3D9TextureSurface() override = default;

private:
    D3D9Texture* mTexture;
    UINT mLevel;
    ReadbackLock mReadback;
};

class D3D9Texture final : public D3D9Object<IDirect3DTexture9>
{
public:
    D3D9Texture(D3D9Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
        D3DPOOL pool);

    // Allocates every level on the device; false when OpenGL runs out of memory.
    bool Allocate();

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return mLevels; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    bool IsRenderTarget() const { return (mUsage & D3DUSAGE_RENDERTARGET) != 0; }
    D3DPOOL Pool() const { return mPool; }
    UINT Width() const { return mWidth; }
    UINT Height() const { return mHeight; }
    unsigned GLTexture() const { return mTexture; }
    // The framebuffer that draws into level 0 (render targets), made on first
    // use; the back buffer's depth buffer is attached when it is large enough.
    unsigned Framebuffer(const D3D9BackBuffer* depthSource);
    D3D9TextureSurface* Surface(UINT level) { return mSurfaces[level].get(); }

private:
    ~D3D9Texture() override;

    void Upload(UINT level, const uint8_t* bytes);
    void ReadLevel(UINT level, uint8_t* bytes);

    UINT mWidth;
    UINT mHeight;
    UINT mLevels;
    DWORD mUsage;
    D3DFORMAT mFormat;
    D3DPOOL mPool;
    unsigned mTexture = 0;
    unsigned mFramebuffer = 0;
    uint64_t mAttachedDepth = 0;  // generation of the attached depth buffer, 0 for none
    std::vector<std::unique_ptr<D3D9TextureSurface>> mSurfaces;
    // The bytes of a locked level, uploaded when it is unlocked.
    struct LevelLock
    {
        std::vector<uint8_t> bytes;
        bool locked = false;
        bool readOnly = false;
    };
    std::vector<LevelLock> mLocks;
    // Levels never written still hold the zeros they were made with, so a
    // first lock (the usual one, at load) need not read them back.
    std::vector<bool> mLevelWritten;
};

// The device's back buffer: owned by the device, counted only for Reset.
// It is the window's own framebuffer when the window's drawable has its size,
// so that Present only swaps; otherwise a framebuffer of its own that Present
// scales onto the window. The depth-stencil made here serves render targets
// (the window has its own).
class D3D9BackBuffer final : public IDirect3DSurface9
{
public:
    explicit D3D9BackBuffer(D3D9Device* device) : mDevice(device) {}
    ~D3D9BackBuffer() override;

    // Makes the buffers: a framebuffer of its own unless onWindow, a
    // depth-stencil when asked for.
    bool Create(UINT width, UINT height, D3DFORMAT format, bool depthStencil, bool onWindow);
    void Destroy();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    ULONG AppRefs() const { return mAppRefs; }
    // 0 when the back buffer is the window's framebuffer.
    unsigned Framebuffer() const { return mFramebuffer; }
    bool OnWindow() const { return mFramebuffer == 0; }
    D3DFORMAT Format() const { return mFormat; }
    unsigned DepthBuffer() const { return mDepth; }
    // Changes whenever the buffers are made again.
    uint64_t Generation() const { return mGeneration; }
    UINT Width() const { return mWidth; }
    UINT Height() const { return mHeight; }

private:
    D3D9Device* mDevice;
    ULONG mAppRefs = 0;
    UINT mWidth = 0;
    UINT mHeight = 0;
    D3DFORMAT mFormat = D3DFMT_X8R8G8B8;
    unsigned mFramebuffer = 0;
    unsigned mColor = 0;
    unsigned mDepth = 0;
    uint64_t mGeneration = 0;
    ReadbackLock mReadback;
};

// Vertex and index buffers: a system-memory copy that locks hand out, sent to
// the OpenGL buffer when unlocked. After a lock with discard only what draws
// use is sent, when they first use it: a buffer filled from its start and
// drawn from in part costs only that part.
template <class Interface>
class D3D9Buffer final : public D3D9Object<Interface>
{
public:
    D3D9Buffer(D3D9Device* device, UINT length, DWORD usage, D3DPOOL pool, UINT indexSize);

    bool Allocate();

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;

    D3DPOOL Pool() const { return mPool; }
    UINT Length() const { return mLength; }
    UINT IndexSize() const { return mIndexSize; }
    unsigned GLBuffer() const { return mBuffer; }
    // Sends bytes [0, end) to the OpenGL buffer where they are not there yet
    // (a draw is about to read them).
    void Upload(UINT end);

private:
    ~D3D9Buffer() override;

    UINT mLength;
    DWORD mUsage;
    D3DPOOL mPool;
    UINT mIndexSize;
    unsigned mBuffer = 0;
    std::vector<uint8_t> mBytes;
    bool mLocked = false;
    bool mDiscard = false;
    UINT mLockOffset = 0;
    UINT mLockSize = 0;
    UINT mUploadedEnd = 0;  // bytes [0, mUploadedEnd) of the OpenGL buffer are current
    bool mInvalidatePending = false; // a discard's first upload lets the OpenGL buffer's old bytes go
};

using D3D9VertexBuffer = D3D9Buffer<IDirect3DVertexBuffer9>;
using D3D9IndexBuffer = D3D9Buffer<IDirect3DIndexBuffer9>;
}
