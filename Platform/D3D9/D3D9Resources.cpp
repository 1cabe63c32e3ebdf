// The device's resources over OpenGL objects.
//
// Sections: formats and level layouts; read-only locks of
// framebuffers; texture level surfaces; textures; the back buffer; vertex
// and index buffers.

#include "Platform/D3D9/D3D9Resources.h"

#include "Platform/D3D9/D3D9Device.h"
#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GL.h"

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace
{
// Scratch texture unit for uploads, above every sampler stage, so that
// uploading never disturbs what the stages have bound.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + D3D9_SAMPLER_STAGES;

// Zero doubles as "not a block format", which IsBlockFormat relies on. DXT2 and DXT4 share the
// block layout of DXT3 and DXT5; they differ only in premultiplied alpha, which OpenGL has no
// separate format for.
GLenum BlockFormat(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    default: return 0;
    }
}

// Counts the full chain down to 1x1 by halving both sides: 256x64 needs eight halvings of the
// longer side, so it has 9 levels.
UINT LevelCountFor(UINT width, UINT height)
{
    UINT levels = 1;
    while (width > 1 || height > 1)
    {
        // The shorter side stays at 1 while the longer one goes on shrinking; 5x3 goes to 2x1,
        // then 1x1.
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

void FillSurfaceDesc(D3DSURFACE_DESC* desc, D3DFORMAT format, DWORD usage, D3DPOOL pool, UINT width, UINT height)
{
    *desc = D3DSURFACE_DESC();
    desc->Format = format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = width;
    desc->Height = height;
}

// Byte offset of a rectangle's first pixel (or block) inside a locked level;
// false when the rectangle lies outside it or splits a block.
bool LockOffset(const TextureLevelLayout& layout, bool blocks, const RECT* rect, size_t* offset)
{
    *offset = 0;
    if (!rect)
        return true;
    // The signs are tested before the casts, since a negative edge would turn into a huge UINT.
    // Empty and inverted rectangles are refused as well.
    if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
        UINT(rect->right) > layout.width || UINT(rect->bottom) > layout.height)
        return false;
    if (!blocks)
    {
        *offset = size_t(rect->top) * layout.pitch + size_t(rect->left) * 4;
        return true;
    }
    if ((rect->left % 4) != 0 || (rect->top % 4) != 0)
        return false;
    // The block size is recovered from the pitch: a DXT1 level 256 wide has a pitch of 512 over 64
    // blocks, so 8 bytes each. A rectangle starting at left 8, top 4 then begins at 512 + 2 * 8 =
    // 528.
    const UINT blockBytes = layout.pitch / std::max(1u, (layout.width + 3) / 4);
    *offset = size_t(rect->top / 4) * layout.pitch + size_t(rect->left / 4) * blockBytes;
    return true;
}
}

bool IsBlockFormat(D3DFORMAT format)
{
    return BlockFormat(format) != 0;
}

// Locks, uploads and readbacks all size their memory with this, so they agree on pitch and length.
// Sizes round up to whole blocks: 10x6 in DXT5 is 3 blocks of 16 bytes by 2 rows, 96 bytes.
// Formats that are not block formats take 4 bytes a pixel.
TextureLevelLayout LayoutTextureLevel(D3DFORMAT format, UINT width, UINT height)
{
    TextureLevelLayout layout;
    layout.width = width;
    layout.height = height;
    if (IsBlockFormat(format))
    {
        const UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
        layout.pitch = std::max(1u, (width + 3) / 4) * blockBytes;
        layout.rows = std::max(1u, (height + 3) / 4);
    }
    else
    {
        layout.pitch = width * 4;
        layout.rows = height;
    }
    return layout;
}

// ---------------------------------------------------------------------------
// Read-only locks of framebuffers

HRESULT ReadbackLock::Lock(unsigned framebuffer, UINT width, UINT height, D3DLOCKED_RECT* out, const RECT* rect,
    bool bottomFirst)
{
    // A second lock is refused because refilling pixels would change the memory the first caller
    // still points into.
    if (!out || locked)
        return D3DERR_INVALIDCALL;
    TextureLevelLayout layout = LayoutTextureLevel(D3DFMT_A8R8G8B8, width, height);
    size_t offset = 0;
    if (!LockOffset(layout, false, rect, &offset))
        return D3DERR_INVALIDCALL;
    // The whole framebuffer is read even for a small rectangle, so that offset and pitch describe
    // the same image. The arguments are checked by now, so a refused call has touched neither
    // pixels nor OpenGL. The read binding is left changed for the caller to deal with.
    pixels.resize(layout.Bytes());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 and then 1 and 3
    // change places, and row 2 stays where it is.
    for (UINT row = 0; bottomFirst && row < height / 2; ++row)
        std::swap_ranges(pixels.begin() + ptrdiff_t(row) * layout.pitch,
            pixels.begin() + ptrdiff_t(row + 1) * layout.pitch,
            pixels.begin() + ptrdiff_t(height - 1 - row) * layout.pitch);
    locked = true;
    out->Pitch = INT(layout.pitch);
    out->pBits = pixels.data() + offset;
    return D3D_OK;
}

HRESULT ReadbackLock::Unlock()
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    // Assigning a new vector gives the memory back, where clear() would keep its capacity. The
    // pointer handed out by Lock is dead from here on, and anything written through it is dropped.
    pixels = std::vector<uint8_t>();
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Texture level surfaces

ULONG D3D9TextureSurface::AddRef()
{
    return mTexture->AddRef();
}

ULONG D3D9TextureSurface::Release()
{
    // When this is the last reference the texture deletes itself, and this surface with it, so no
    // member may be used after the call.
    return mTexture->Release();
}

HRESULT D3D9TextureSurface::GetDevice(IDirect3DDevice9** device)
{
    return mTexture->GetDevice(device);
}

HRESULT D3D9TextureSurface::GetDesc(D3DSURFACE_DESC* desc)
{
    return mTexture->GetLevelDesc(mLevel, desc);
}

HRESULT D3D9TextureSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Other textures lock through the texture's own staging bytes. A render target's pixels come
    // from drawing, so they are read back from its framebuffer instead.
    if (!mTexture->IsRenderTarget())
        return mTexture->LockRect(mLevel, locked, rect, flags);
    // Only level 0 is attached to the framebuffer, so no other level can be read this way.
    if (mLevel != 0)
        return D3DERR_INVALIDCALL;
    D3D9Device* device = mTexture->Device();
    device->MakeCurrent();
    // Passing no depth source detaches any depth buffer; the next call that brings one attaches it
    // again.
    const unsigned framebuffer = mTexture->Framebuffer(nullptr);
    const HRESULT result = mReadback.Lock(framebuffer, mTexture->Width(), mTexture->Height(), locked, rect);
    // Needed even when the lock was refused, because Framebuffer may already have changed the
    // binding.
    device->InvalidateTarget();
    return result;
}

HRESULT D3D9TextureSurface::UnlockRect()
{
    if (!mTexture->IsRenderTarget())
        return mTexture->UnlockRect(mLevel);
    return mReadback.Unlock();
}

// ---------------------------------------------------------------------------
// Textures

D3D9Texture::D3D9Texture(D3D9Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
    D3DPOOL pool)
    : D3D9Object(device), mWidth(width), mHeight(height),
      mLevels(levels == 0 ? LevelCountFor(width, height) : levels), mUsage(usage), mFormat(format), mPool(pool)
{
    // mSurfaces, mLocks and mLevelWritten each get one entry per level, so a single test against
    // mLevels guards all of them. The OpenGL texture does not exist until Allocate runs.
    for (UINT level = 0; level < mLevels; ++level)
        mSurfaces.push_back(std::make_unique<D3D9TextureSurface>(this, level));
    mLocks.resize(mLevels);
    mLevelWritten.resize(mLevels, false);
    device->Track(this);
}

// The device can still be used here: Release gives up the device reference only after the delete.
// The context must be current before any OpenGL name is deleted.
D3D9Texture::~D3D9Texture()
{
    D3D9Device* device = Device();
    device->MakeCurrent();
    if (mFramebuffer)
    {
        glDeleteFramebuffers(1, &mFramebuffer);
        device->InvalidateTarget();
    }
    if (mTexture)
        glDeleteTextures(1, &mTexture);
    // Deleting a bound texture resets its binding to zero, and OpenGL may hand the same name out
    // again, so remembered bindings can no longer be relied on.
    device->InvalidateTextureBindings();
    device->Untrack(this);
}

bool D3D9Texture::Allocate()
{
    Device()->MakeCurrent();
    // Errors left by earlier calls are drained first, so that the check at the end speaks for this
    // allocation alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glGenTextures(1, &mTexture);
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit OpenGL expects a chain down to 1x1, and a texture with fewer levels would
    // be incomplete when sampled with mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(mLevels - 1));
    // The fourth byte of X8R8G8B8 has no meaning, so sampling returns alpha 1 whatever is stored
    // there.
    if (mFormat == D3DFMT_X8R8G8B8)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    for (UINT level = 0; level < mLevels; ++level)
    {
        // Shifting can reach zero on the shorter side, hence the clamp: level 5 of a 64x16 texture
        // is 2x1.
        const TextureLevelLayout layout =
            LayoutTextureLevel(mFormat, std::max(1u, mWidth >> level), std::max(1u, mHeight >> level));
        // Level contents start as zero bytes, as a fresh Direct3D texture reads.
        const std::vector<uint8_t> zeros(layout.Bytes());
        if (IsBlockFormat(mFormat))
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), BlockFormat(mFormat), GLsizei(layout.width),
                GLsizei(layout.height), 0, GLsizei(layout.Bytes()), zeros.data());
        else
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, GLsizei(layout.width), GLsizei(layout.height), 0,
                GL_BGRA, GL_UNSIGNED_BYTE, zeros.data());
    }
    Device()->InvalidateTextureBindings();
    return glGetError() == GL_NO_ERROR;
}

HRESULT D3D9Texture::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = Device();
    (*device)->AddRef();
    return D3D_OK;
}

HRESULT D3D9Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= mLevels || !desc)
        return D3DERR_INVALIDCALL;
    FillSurfaceDesc(desc, mFormat, mUsage, mPool, std::max(1u, mWidth >> level), std::max(1u, mHeight >> level));
    return D3D_OK;
}

HRESULT D3D9Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (level >= mLevels || !surface)
        return D3DERR_INVALIDCALL;
    // The surface belongs to the texture, so the caller's reference is counted on the texture, and
    // releasing the surface gives it back.
    AddRef();
    *surface = mSurfaces[level].get();
    return D3D_OK;
}

HRESULT D3D9Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Managed textures and dynamic ones lock; other default-pool textures and
    // render targets do not, as in Direct3D 9.
    const bool lockable = mPool == D3DPOOL_MANAGED || (mUsage & D3DUSAGE_DYNAMIC) != 0;
    if (level >= mLevels || !locked || !lockable)
        return D3DERR_INVALIDCALL;
    LevelLock& lock = mLocks[level];
    // Outside strict validation a second lock gets the same staging bytes, which are not resized,
    // so the first pointer stays good. The flags of the first lock stay in force, and one
    // UnlockRect ends both.
    if (lock.locked)
    {
        if (D3D9StrictValidation())
            return D3DERR_INVALIDCALL;
        D3D9Log("D3D9: texture level %u locked twice\n", level);
    }
    const TextureLevelLayout layout =
        LayoutTextureLevel(mFormat, std::max(1u, mWidth >> level), std::max(1u, mHeight >> level));
    size_t offset = 0;
    // Checked before the level is marked locked, so a bad rectangle leaves its state as it was.
    if (!LockOffset(layout, IsBlockFormat(mFormat), rect, &offset))
        return D3DERR_INVALIDCALL;
    if (!lock.locked)
    {
        // The staging copy covers the whole level because UnlockRect uploads the whole level;
        // pixels outside the rectangle must therefore hold their current values. A fresh vector is
        // filled with zeros, which matches a level that was never written.
        lock.bytes.resize(layout.Bytes());
        // A discarding lock hands out undefined contents; any other reads
        // what the level holds.
        if ((flags & D3DLOCK_DISCARD) == 0 && mLevelWritten[level])
            ReadLevel(level, lock.bytes.data());
        lock.locked = true;
        lock.readOnly = (flags & D3DLOCK_READONLY) != 0;
    }
    locked->Pitch = INT(layout.pitch);
    locked->pBits = lock.bytes.data() + offset;
    return D3D_OK;
}

HRESULT D3D9Texture::UnlockRect(UINT level)
{
    if (level >= mLevels || !mLocks[level].locked)
        return D3DERR_INVALIDCALL;
    LevelLock& lock = mLocks[level];
    if (!lock.readOnly)
    {
        Upload(level, lock.bytes.data());
        mLevelWritten[level] = true;
    }
    // Resets both flags and frees the staging bytes, which ends the life of the pointer LockRect
    // gave out.
    lock = LevelLock();
    return D3D_OK;
}

// Replaces the complete level, so bytes must hold layout.Bytes() bytes in the layout LockRect
// hands out.
void D3D9Texture::Upload(UINT level, const uint8_t* bytes)
{
    Device()->MakeCurrent();
    const TextureLevelLayout layout =
        LayoutTextureLevel(mFormat, std::max(1u, mWidth >> level), std::max(1u, mHeight >> level));
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // Rows are multiples of 4 bytes, so this alignment adds no padding and matches the pitch of
    // the layout.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (IsBlockFormat(mFormat))
        glCompressedTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(layout.width), GLsizei(layout.height),
            BlockFormat(mFormat), GLsizei(layout.Bytes()), bytes);
    else
        glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(layout.width), GLsizei(layout.height), GL_BGRA,
            GL_UNSIGNED_BYTE, bytes);
    Device()->InvalidateTextureBindings();
}

// The counterpart of Upload: fills bytes with the complete level, so the caller must have made
// room for layout.Bytes() first.
void D3D9Texture::ReadLevel(UINT level, uint8_t* bytes)
{
    Device()->MakeCurrent();
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (IsBlockFormat(mFormat))
        glGetCompressedTexImage(GL_TEXTURE_2D, GLint(level), bytes);
    else
        glGetTexImage(GL_TEXTURE_2D, GLint(level), GL_BGRA, GL_UNSIGNED_BYTE, bytes);
    Device()->InvalidateTextureBindings();
}

// Returns the name without promising that it is bound: when nothing has to be made or attached, no
// OpenGL call happens at all. Callers bind it themselves.
unsigned D3D9Texture::Framebuffer(const D3D9BackBuffer* depthSource)
{
    if (!mFramebuffer)
    {
        glGenFramebuffers(1, &mFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
    }
    // The device's depth buffer serves a target no larger than itself.
    const bool depth = depthSource && depthSource->DepthBuffer() && depthSource->Width() >= mWidth &&
        depthSource->Height() >= mHeight;
    // Generations are compared rather than renderbuffer names, because OpenGL may reuse a name
    // after the back buffer is made again. Create raises the count before making a depth buffer,
    // so a real one has at least 1 and 0 is free to mean none.
    const uint64_t generation = depth ? depthSource->Generation() : 0;
    if (generation != mAttachedDepth)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        // Renderbuffer 0 detaches, which happens when the source is absent or too small for this
        // target.
        glFramebufferRenderbuffer(
            GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth ? depthSource->DepthBuffer() : 0);
        mAttachedDepth = generation;
    }
    return mFramebuffer;
}

// ---------------------------------------------------------------------------
// The back buffer

D3D9BackBuffer::~D3D9BackBuffer()
{
    Destroy();
}

// Can be called again to change size or format, since the old buffers go first. Neither this nor
// Destroy makes the context current, so the caller must have done so. After a failure, whatever
// was made stays until the next Destroy.
bool D3D9BackBuffer::Create(UINT width, UINT height, D3DFORMAT format, bool depthStencil, bool onWindow)
{
    Destroy();
    while (glGetError() != GL_NO_ERROR)
    {
    }
    mWidth = width;
    mHeight = height;
    mFormat = format;
    // Tells textures holding the old depth buffer to attach the new one at their next Framebuffer
    // call.
    ++mGeneration;
    if (depthStencil)
    {
        glGenRenderbuffers(1, &mDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width), GLsizei(height));
    }
    mDevice->InvalidateTarget();
    // Leaving mFramebuffer at 0 is what OnWindow reports, and 0 is also OpenGL's name for the
    // window's framebuffer.
    if (onWindow)
        return glGetError() == GL_NO_ERROR;
    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glGenRenderbuffers(1, &mColor);
    glBindRenderbuffer(GL_RENDERBUFFER, mColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(width), GLsizei(height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
    if (mDepth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepth);
    return glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void D3D9BackBuffer::Destroy()
{
    if (mFramebuffer)
        glDeleteFramebuffers(1, &mFramebuffer);
    if (mColor)
        glDeleteRenderbuffers(1, &mColor);
    if (mDepth)
        glDeleteRenderbuffers(1, &mDepth);
    // Zeroed names make a second Destroy harmless, as when the destructor follows an explicit
    // call. Size, format and generation are kept.
    mFramebuffer = mColor = mDepth = 0;
}

ULONG D3D9BackBuffer::AddRef()
{
    // The count starts at 0, unlike that of other objects, as the device owns the back buffer. The
    // first application reference takes one on the device, and the last gives it back.
    if (mAppRefs++ == 0)
        mDevice->AddRef();
    return mAppRefs;
}

ULONG D3D9BackBuffer::Release()
{
    if (mAppRefs == 0)
        return 0;
    // Kept in a local because releasing the device may destroy it together with this back buffer.
    const ULONG left = --mAppRefs;
    if (left == 0)
        mDevice->Release();
    return left;
}

HRESULT D3D9BackBuffer::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = mDevice;
    mDevice->AddRef();
    return D3D_OK;
}

HRESULT D3D9BackBuffer::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    FillSurfaceDesc(desc, mFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, mWidth, mHeight);
    return D3D_OK;
}

HRESULT D3D9BackBuffer::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    mDevice->MakeCurrent();
    // Framebuffer 0 is the window's, so only in that case are the rows turned over.
    const HRESULT result = mReadback.Lock(mFramebuffer, mWidth, mHeight, locked, rect, OnWindow());
    mDevice->InvalidateTarget();
    return result;
}

HRESULT D3D9BackBuffer::UnlockRect()
{
    return mReadback.Unlock();
}

// ---------------------------------------------------------------------------
// Vertex and index buffers

template <class Interface>
D3D9Buffer<Interface>::D3D9Buffer(D3D9Device* device, UINT length, DWORD usage, D3DPOOL pool, UINT indexSize)
    : D3D9Object<Interface>(device), mLength(length), mUsage(usage), mPool(pool), mIndexSize(indexSize)
{
    // Pairs with Untrack in the destructor.
    device->Track(this);
}

template <class Interface>
D3D9Buffer<Interface>::~D3D9Buffer()
{
    D3D9Device* device = this->Device();
    device->MakeCurrent();
    if (mBuffer)
        glDeleteBuffers(1, &mBuffer);
    // A deleted buffer's name may be given out again, so a remembered input binding could match
    // the wrong buffer.
    device->InvalidateInputBindings();
    device->Untrack(this);
}

template <class Interface>
bool D3D9Buffer<Interface>::Allocate()
{
    this->Device()->MakeCurrent();
    while (glGetError() != GL_NO_ERROR)
    {
    }
    mBytes.assign(mLength, 0);
    glGenBuffers(1, &mBuffer);
    // The copy-write target takes no part in drawing, so uploads leave the vertex and index
    // bindings alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, mBuffer);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(mLength), mBytes.data(),
        (mUsage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // The zeros just sent match mBytes, so the whole OpenGL buffer counts as current.
    mUploadedEnd = mLength;
    return glGetError() == GL_NO_ERROR;
}

// Expects the context to be current already. After a discard of a 4000-byte buffer, a draw needing
// 1000 bytes sends [0, 1000), and a later one needing 1600 sends just the 600 bytes from 1000 on.
template <class Interface>
void D3D9Buffer<Interface>::Upload(UINT end)
{
    end = std::min(end, mLength);
    if (end <= mUploadedEnd)
        return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, mBuffer);
    // While this is set mUploadedEnd is 0, since Unlock sets both together. The mapping may
    // therefore throw away the whole buffer and write from its start.
    if (mInvalidatePending)
    {
        // Mapping with invalidation lets a draw still reading the old bytes
        // keep them without new storage being allocated and cleared here.
        mInvalidatePending = false;
        if (void* mapped = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(end),
                                            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT))
        {
            std::memcpy(mapped, mBytes.data(), end);
            // An unmap that returns false means the contents were lost. Like a failed mapping, it
            // falls through to the plain upload, which still starts at 0 because mUploadedEnd has
            // not moved.
            if (glUnmapBuffer(GL_COPY_WRITE_BUFFER) == GL_TRUE)
            {
                mUploadedEnd = end;
                return;
            }
        }
    }
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(mUploadedEnd), GLsizeiptr(end - mUploadedEnd),
        mBytes.data() + mUploadedEnd);
    mUploadedEnd = end;
}

template <class Interface>
HRESULT D3D9Buffer<Interface>::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = this->Device();
    (*device)->AddRef();
    return D3D_OK;
}

template <class Interface>
D3DRESOURCETYPE D3D9Buffer<Interface>::GetType()
{
    // An index size of 0 marks a vertex buffer.
    return mIndexSize ? D3DRTYPE_INDEXBUFFER : D3DRTYPE_VERTEXBUFFER;
}

// Makes no OpenGL call: the pointer leads into mBytes, which keeps its size after Allocate, so the
// address does not move between locks.
template <class Interface>
HRESULT D3D9Buffer<Interface>::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    // Size 0 means the rest of the buffer: offset 40 in 100 bytes gives 60. An offset equal to the
    // length gives an empty lock, which is accepted.
    if (size == 0)
        size = offset < mLength ? mLength - offset : 0;
    // Subtracting instead of adding avoids overflow in offset + size; the first test keeps the
    // subtraction from wrapping.
    if (offset > mLength || size > mLength - offset)
        return D3DERR_INVALIDCALL;
    if (mLocked)
    {
        if (D3D9StrictValidation())
            return D3DERR_INVALIDCALL;
        D3D9Log("D3D9: buffer locked twice\n");
        // One upload at unlock covers both ranges.
        const UINT end = std::max(mLockOffset + mLockSize, offset + size);
        mLockOffset = std::min(mLockOffset, offset);
        mLockSize = end - mLockOffset;
    }
    else
    {
        mLockOffset = offset;
        mLockSize = size;
        // A discard leaves mBytes as it is, so bytes the caller does not rewrite are still there
        // to be sent later.
        mDiscard = (flags & D3DLOCK_DISCARD) != 0;
    }
    mLocked = true;
    *data = mBytes.data() + offset;
    return D3D_OK;
}

template <class Interface>
HRESULT D3D9Buffer<Interface>::Unlock()
{
    if (!mLocked)
        return D3DERR_INVALIDCALL;
    mLocked = false;
    // An empty lock changes nothing, even with discard, so the OpenGL bytes stay current.
    if (mLockSize == 0)
        return D3D_OK;
    this->Device()->MakeCurrent();
    glBindBuffer(GL_COPY_WRITE_BUFFER, mBuffer);
    if (mDiscard)
    {
        // The draws send what they use, the first of them invalidating the
        // old bytes so that a draw still reading them never stalls us.
        mInvalidatePending = true;
        mUploadedEnd = 0;
    }
    else if (mLockOffset < mUploadedEnd)
    {
        // Bytes past mUploadedEnd go with the draws that use them.
        const UINT end = std::min(mLockOffset + mLockSize, mUploadedEnd);
        glBufferSubData(
            GL_COPY_WRITE_BUFFER, GLintptr(mLockOffset), GLsizeiptr(end - mLockOffset), mBytes.data() + mLockOffset);
    }
    return D3D_OK;
}

// The template's bodies are in this source file, so other files can link only against the two
// kinds instantiated here.
template class D3D9Buffer<IDirect3DVertexBuffer9>;
template class D3D9Buffer<IDirect3DIndexBuffer9>;
}
