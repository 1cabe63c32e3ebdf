/*
 * Creates the Direct3D vertex and index buffers behind the renderer's Buffer interface. Create
 * records what describes the elements, then CreateWith stores count and kind and calls back into
 * CreateDeviceBuffer. Restore uses the same call, so a buffer is made again from its stored fields
 * alone.
 */
#include "Core/Render/DX9/BufferImplDX9.h"

#include "Core/Render/VertexFormat.h"

namespace render
{
VertexBufferImplDX9::VertexBufferImplDX9(RenderDX9* render) : BufferImplDX9(render, 0)
{
}

LWResultEnum VertexBufferImplDX9::Create(const VertexFormat& format, uint32_t count, bool dynamic)
{
    // Checked before the fields change, so that a live buffer keeps the stride it was made with.
    if (mBuffer)
        return LWResultEnum::Error;
    mElementSize = format.mStride;
    mFormatId = format.mId;
    mFvf = format.mFvf;
    return CreateWith(count, dynamic);
}

LWResultEnum VertexBufferImplDX9::CreateDeviceBuffer()
{
    HRESULT hr = mRenderDX9->GetDevice()->CreateVertexBuffer(mCapacity * mElementSize, Usage(), mFvf, Pool(),
                                                             &mBuffer, nullptr);
    return FAILED(hr) ? LWResultEnum::Error : LWResultEnum::Ok;
}

IndexBufferImplDX9::IndexBufferImplDX9(RenderDX9* render) : BufferImplDX9(render, 2)
{
}

LWResultEnum IndexBufferImplDX9::Create(uint32_t indexSize, uint32_t count, bool dynamic)
{
    if (mBuffer)
        return LWResultEnum::Error;
    mElementSize = indexSize;
    return CreateWith(count, dynamic);
}

LWResultEnum IndexBufferImplDX9::CreateDeviceBuffer()
{
    // An element size other than 4 gives 16-bit indices.
    const D3DFORMAT format = mElementSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
    HRESULT hr = mRenderDX9->GetDevice()->CreateIndexBuffer(mCapacity * mElementSize, Usage(), format, Pool(),
                                                            &mBuffer, nullptr);
    return FAILED(hr) ? LWResultEnum::Error : LWResultEnum::Ok;
}
}
