/*
 * Keeps a buffer registered with its renderer for as long as it lives and hands out runs of
 * elements from its locked memory.
 */
#include "Core/Render/Buffer.h"

#include "Core/Render/Render.h"

namespace render
{
Buffer::Buffer(Render* render, uint32_t elementSize) : mRender(render), mElementSize(elementSize)
{
    mRender->RegisterBuffer(this);
}

Buffer::~Buffer()
{
    mRender->UnregisterBuffer(this);
}

LWResultEnum Buffer::Allocate(uint32_t n, void** data, uint32_t* obtained)
{
    *data = nullptr;
    *obtained = 0;
    if (Failed(CheckLocked()))
        return LWResultEnum::Error;
    // A full buffer is no failure, so callers check obtained: with 90 of 100 used, a request for
    // 20 obtains 10.
    if (mUsed >= mCapacity)
        return LWResultEnum::Ok;
    *obtained = n < mCapacity - mUsed ? n : mCapacity - mUsed;
    *data = Take(*obtained);
    return LWResultEnum::Ok;
}
}
