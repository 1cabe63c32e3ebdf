#pragma once

#include "Core/Base/Result.h"

#include <cstdint>
#include <memory>

namespace render
{
class Render;
struct VertexFormat;

// Base of the device buffers. Registers itself with its renderer so that
// the back end can release and restore it around device loss.
class Buffer
{
public:
    Buffer(Render* render, uint32_t elementSize);
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    virtual LWResultEnum Lock() = 0;
    virtual LWResultEnum Unlock() = 0;
    virtual LWResultEnum Restore() = 0;
    virtual void ReleaseDevice() = 0;
    // Error when there is no device buffer or it is not locked.
    virtual LWResultEnum CheckLocked() = 0;
    // The vertex-format id of a vertex buffer (0 for index buffers).
    virtual uint32_t GetFormatId() const { return 0; }

    // Takes up to n elements from the locked buffer; obtained says how many
    // fitted (0 and a null pointer when it is full).
    LWResultEnum Allocate(uint32_t n, void** data, uint32_t* obtained);
    // True when the buffer is locked and n more elements fit.
    bool HasRoom(uint32_t n) const { return mLocked && mCapacity - mUsed >= n; }
    // Takes n elements from a buffer that has room for them (HasRoom).
    void* Take(uint32_t n)
    {
        void* data = mData + static_cast<size_t>(mUsed) * mElementSize;
        mUsed += n;
        return data;
    }

    Render* GetRender() const { return mRender; }
    uint32_t GetElementSize() const { return mElementSize; }
    uint32_t GetCapacity() const { return mCapacity; }
    uint32_t GetUsed() const { return mUsed; }
    bool IsLocked() const { return mLocked; }

protected:
    Render* mRender;
    uint32_t mElementSize;
    uint32_t mCapacity = 0;
    bool mLocked = false;
    unsigned char* mData = nullptr;
    uint32_t mUsed = 0;
};

// Thin owning wrapper of one device vertex buffer of vertex type V.
template <class V>
class VertexBuffer
{
public:
    using Element = V;

    VertexBuffer() = default;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    LWResultEnum Create(Render* render, uint32_t count, bool dynamic);
    Buffer* GetBuffer() const { return mBuffer.get(); }

private:
    std::unique_ptr<Buffer> mBuffer;
};

// Thin owning wrapper of one device index buffer of index type I.
template <class I>
class IndexBuffer
{
public:
    using Element = I;

    IndexBuffer() = default;
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    LWResultEnum Create(Render* render, uint32_t count, bool dynamic);
    Buffer* GetBuffer() const { return mBuffer.get(); }

private:
    std::unique_ptr<Buffer> mBuffer;
};
}
