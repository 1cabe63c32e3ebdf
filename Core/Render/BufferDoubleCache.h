#pragma once

#include "Core/Render/Buffer.h"
#include "Core/Render/Render.h"
#include "Core/Render/VertexFormat.h"

#include <memory>
#include <utility>
#include <vector>

namespace render
{
template <class V>
LWResultEnum VertexBuffer<V>::Create(Render* render, uint32_t count, bool dynamic)
{
    std::unique_ptr<Buffer> buffer;
    const LWResultEnum result = render->CreateVertexBuffer(VertexFormat::Get(V::FormatId), count, dynamic, buffer);
    mBuffer = std::move(buffer);
    return result;
}

template <class I>
LWResultEnum IndexBuffer<I>::Create(Render* render, uint32_t count, bool dynamic)
{
    std::unique_ptr<Buffer> buffer;
    const LWResultEnum result = render->CreateIndexBuffer(sizeof(I), count, dynamic, buffer);
    mBuffer = std::move(buffer);
    return result;
}

class BufferDoubleCacheBase
{
public:
    virtual ~BufferDoubleCacheBase() = default;
    virtual LWResultEnum Begin() = 0;
    virtual LWResultEnum End() = 0;
    virtual bool IsBegun() const = 0;
};

// Where an allocation landed: the first element's index in its buffer, the
// number of elements and the buffer (whose device buffer goes into the
// drawing state).
template <class B>
struct BufferLocation
{
    uint32_t mStart = 0;
    uint32_t mCount = 0;
    B* mBuffer = nullptr;
};

// Per-scene sub-allocation of vertices or indices from a few large dynamic
// buffers: a primary buffer, then overflow buffers created on demand and kept.
// The first allocation after Begin locks a buffer with discard; End unlocks
// before the commands are replayed.
template <class B>
class BufferDoubleCache : public BufferDoubleCacheBase
{
public:
    using Element = typename B::Element;

    BufferDoubleCache(Render* render, uint32_t primarySize, uint32_t overflowSize)
        : mRender(render), mPrimarySize(primarySize), mOverflowSize(overflowSize)
    {
    }

    BufferDoubleCache(const BufferDoubleCache&) = delete;
    BufferDoubleCache& operator=(const BufferDoubleCache&) = delete;

    // Creates the primary pair of dynamic buffers.
    LWResultEnum Create()
    {
        for (B& buffer : mPrimary)
        {
            LWResultEnum r = buffer.Create(mRender, mPrimarySize, true);
            if (Failed(r))
                return r;
        }
        return LWResultEnum::Ok;
    }

    LWResultEnum Begin() override
    {
        if (mBegun)
            return LWResultEnum::Error;
        mBegun = true;
        return LWResultEnum::Ok;
    }

    // Unlocks only the buffers this scene locked: a format without draws
    // this frame has nothing to unlock and is not a failure.
    LWResultEnum End() override
    {
        bool unlockFailed = UnlockIfLocked(mPrimary[mCurrentHalf]);
        for (auto& pair : mOverflow)
            unlockFailed |= UnlockIfLocked(Current(pair));
        if (!mBegun)
            return LWResultEnum::Error;
        mBegun = false;
        return unlockFailed ? LWResultEnum::Error : LWResultEnum::Ok;
    }

    bool IsBegun() const override { return mBegun; }

    LWResultEnum Allocate(uint32_t n, Element** data, BufferLocation<B>& location)
    {
        *data = nullptr;
        if (!mBegun)
        {
            location = BufferLocation<B>{};
            return LWResultEnum::Error;
        }
        // Most allocations of a scene come from the primary buffer once it
        // is locked: the first candidate, taken without the general search.
        B& primary = mPrimary[mCurrentHalf];
        if (Buffer* buffer = primary.GetBuffer(); n > 0 && buffer && buffer->HasRoom(n))
        {
            location = BufferLocation<B>{buffer->GetUsed(), n, &primary};
            *data = static_cast<Element*>(buffer->Take(n));
            return LWResultEnum::Ok;
        }
        location = BufferLocation<B>{};
        B* target = Fits(mPrimary[mCurrentHalf], n) ? &mPrimary[mCurrentHalf] : nullptr;
        for (size_t i = 0; !target && i < mOverflow.size(); ++i)
            if (Fits(Current(mOverflow[i]), n))
                target = &Current(mOverflow[i]);
        if (!target)
        {
            if (n > mOverflowSize)
                return LWResultEnum::Error;
            LWResultEnum r = AddOverflowPair(&target);
            if (Failed(r))
                return r;
        }
        Buffer* buffer = target->GetBuffer();
        if (!buffer->IsLocked())
        {
            LWResultEnum r = buffer->Lock();
            if (Failed(r))
                return r;
        }
        location.mStart = buffer->GetUsed();
        location.mBuffer = target;
        void* raw = nullptr;
        LWResultEnum r = buffer->Allocate(n, &raw, &location.mCount);
        *data = static_cast<Element*>(raw);
        if (Failed(r) || location.mCount < n)
            return LWResultEnum::Error;
        return LWResultEnum::Ok;
    }

    size_t GetOverflowCount() const { return mOverflow.size(); }

private:
    using Pair = std::pair<std::unique_ptr<B>, std::unique_ptr<B>>;

    B& Current(Pair& pair) { return mCurrentHalf == 0 ? *pair.first : *pair.second; }

    static bool Fits(B& b, uint32_t n)
    {
        Buffer* buffer = b.GetBuffer();
        if (!buffer)
            return false;
        // A buffer not yet locked this scene is discarded on lock: all of it is free.
        uint32_t used = buffer->IsLocked() ? buffer->GetUsed() : 0;
        return buffer->GetCapacity() - used >= n;
    }

    static bool UnlockIfLocked(B& b)
    {
        Buffer* buffer = b.GetBuffer();
        return buffer && buffer->IsLocked() && Failed(buffer->Unlock());
    }

    LWResultEnum AddOverflowPair(B** current)
    {
        mOverflow.emplace_back(std::make_unique<B>(), std::make_unique<B>());
        for (B* b : {mOverflow.back().first.get(), mOverflow.back().second.get()})
        {
            LWResultEnum r = b->Create(mRender, mOverflowSize, true);
            if (Failed(r))
                return r;
        }
        *current = &Current(mOverflow.back());
        return LWResultEnum::Ok;
    }

    Render* mRender;
    bool mBegun = false;
    uint32_t mCurrentHalf = 0;
    uint32_t mPrimarySize;
    B mPrimary[2];
    uint32_t mOverflowSize;
    std::vector<Pair> mOverflow;
};

template <class V>
BufferDoubleCache<VertexBuffer<V>>* Render::GetVertexCache() const
{
    return static_cast<BufferDoubleCache<VertexBuffer<V>>*>(mVertexCaches.at(V::FormatId).get());
}

template <class V>
using VertexCache = BufferDoubleCache<VertexBuffer<V>>;
template <class I>
using IndexCache = BufferDoubleCache<IndexBuffer<I>>;

// Creates the buffer cache of one vertex type (one per registered format).
class BufferDoubleCacheCreator
{
public:
    virtual ~BufferDoubleCacheCreator() = default;
    // out holds the cache even when its buffers cannot be made, with the failure.
    virtual LWResultEnum Create(Render* render, uint32_t primarySize, uint32_t overflowSize,
                                std::unique_ptr<BufferDoubleCacheBase>& out) const = 0;
};

template <class V>
class BufferDoubleCacheCreatorConcrete : public BufferDoubleCacheCreator
{
public:
    LWResultEnum Create(Render* render, uint32_t primarySize, uint32_t overflowSize,
                        std::unique_ptr<BufferDoubleCacheBase>& out) const override
    {
        auto cache = std::make_unique<VertexCache<V>>(render, primarySize, overflowSize);
        VertexCache<V>& created = *cache;
        out = std::move(cache);
        return created.Create();
    }
};
}
