/*
 * Implements locking, release and re-creation once for both kinds of Direct3D buffer; the derived
 * classes supply the creation call. A buffer goes from CreateWith to Lock, which exposes the
 * memory and restarts the fill count, then through Take or Allocate of the base class to Unlock.
 * ReleaseDevice and Restore bracket a device reset, and the element size, capacity and kind stay
 * in the object between them.
 */
#pragma once

#include "Core/Render/Buffer.h"
#include "Core/Render/DX9/RenderDX9.h"

namespace render
{
// What the vertex and index buffers share on the device: one Direct3D
// buffer D, locked whole with discard. Dynamic buffers live in the default
// pool and are released and re-created around device loss; static ones are
// managed and survive it.
template <class D>
class BufferImplDX9 : public Buffer
{
public:
    BufferImplDX9(RenderDX9* render, uint32_t elementSize) : Buffer(render, elementSize), mRenderDX9(render) {}
    ~BufferImplDX9() override { ReleaseBuffer(); }

    LWResultEnum Lock() override
    {
        if (!mBuffer || mLocked)
            return LWResultEnum::Error;
        void* data = nullptr;
        // Offset and size 0 lock the whole buffer. Direct3D accepts the discard flag only on
        // dynamic buffers, so static ones are locked without it.
        if (FAILED(mBuffer->Lock(0, 0, &data, mDynamic ? D3DLOCK_DISCARD : 0)))
            return LWResultEnum::Error;
        mData = static_cast<unsigned char*>(data);
        mLocked = true;
        mUsed = 0;
        return LWResultEnum::Ok;
    }

    LWResultEnum Unlock() override
    {
        if (!mLocked)
            return LWResultEnum::Error;
        // Cleared before the device call: even when that fails, the buffer counts as unlocked and
        // the pointer is gone.
        mLocked = false;
        mUsed = 0;
        mData = nullptr;
        return FAILED(mBuffer->Unlock()) ? LWResultEnum::Error : LWResultEnum::Ok;
    }

    // Never makes a second device buffer over a live one.
    LWResultEnum Restore() override
    {
        if (!mDynamic || mBuffer)
            return LWResultEnum::Ok;
        return CreateDeviceBuffer();
    }

    void ReleaseDevice() override
    {
        if (mDynamic)
            ReleaseBuffer();
    }

    LWResultEnum CheckLocked() override
    {
        return mBuffer && mLocked ? LWResultEnum::Ok : LWResultEnum::Error;
    }

    D* GetD3DBuffer() const { return mBuffer; }

protected:
    // Creates the device buffer of mCapacity elements.
    virtual LWResultEnum CreateDeviceBuffer() = 0;

    LWResultEnum CreateWith(uint32_t count, bool dynamic)
    {
        if (mBuffer)
            return LWResultEnum::Error;
        // Both fields must be set before the creation call, since Usage and Pool read them there.
        mCapacity = count;
        mDynamic = dynamic;
        return CreateDeviceBuffer();
    }

    DWORD Usage() const { return mDynamic ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY; }
    D3DPOOL Pool() const { return mDynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; }

    // Leaves the object as if never locked, so a second release, as when the destructor follows
    // ReleaseDevice, finds nothing to do.
    void ReleaseBuffer()
    {
        if (mLocked && mBuffer)
            mBuffer->Unlock();
        mLocked = false;
        mData = nullptr;
        mUsed = 0;
        if (mBuffer)
            mBuffer->Release();
        mBuffer = nullptr;
    }

    RenderDX9* mRenderDX9;
    D* mBuffer = nullptr;
    bool mDynamic = false;
};

class VertexBufferImplDX9 : public BufferImplDX9<IDirect3DVertexBuffer9>
{
public:
    explicit VertexBufferImplDX9(RenderDX9* render);

    LWResultEnum Create(const VertexFormat& format, uint32_t count, bool dynamic);
    uint32_t GetFormatId() const override { return mFormatId; }

protected:
    LWResultEnum CreateDeviceBuffer() override;

private:
    uint32_t mFormatId = 0;
    uint32_t mFvf = 0;
};

class IndexBufferImplDX9 : public BufferImplDX9<IDirect3DIndexBuffer9>
{
public:
    explicit IndexBufferImplDX9(RenderDX9* render);

    LWResultEnum Create(uint32_t indexSize, uint32_t count, bool dynamic);

protected:
    LWResultEnum CreateDeviceBuffer() override;
};
}
