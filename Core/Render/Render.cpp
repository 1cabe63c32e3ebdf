// The device-independent renderer: commands are recorded during the scene and
// replayed to the device at its end.
//
// Sections: registries and start-up (RegisterBuffer to ReleaseResources);
// view and state reset; frames and scenes (BeginFrame to Clear); state
// recording (SetTarget to FlushState); draws and their batching; replay
// (ReplayOne, ExecuteCommands).

#include "Core/Render/Render.h"

#include "Core/App/RenderInitParam.h"
#include "Core/Base/Log.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/Texture.h"

#include <algorithm>

namespace render
{
namespace
{
// Removes the first entry that equals item and keeps the order of the rest. An item that was not
// registered is ignored. The registries hold plain pointers, so nothing is deleted here.
template <class T>
void Unregister(std::vector<T*>& registry, T* item)
{
    auto it = std::find(registry.begin(), registry.end(), item);
    if (it != registry.end())
        registry.erase(it);
}

// Vertices (or indices) per primitive of the types whose draws can merge;
// strips and fans never merge.
uint32_t MergeStride(uint32_t type)
{
    // A result of 0 tells Batch that the type cannot merge. In a strip or fan, neighbouring
    // primitives share vertices, so joining two of them would add primitives that neither draw
    // asked for.
    switch (type)
    {
    case PrimitiveTriangleList:
        return 3;
    case PrimitiveLineList:
        return 2;
    case PrimitivePointList:
        return 1;
    default:
        return 0;
    }
}

template <class S>
void DeleteShader(std::unique_ptr<S>& shader)
{
    if (shader && shader->IsLoaded())
        (void)shader->UnLoad(); // deleted whether or not it unloads
    shader.reset();
}

// Keeps the earliest failure of a chain. Both arguments are evaluated before the call, so a step
// written as the second argument still runs after an earlier one has failed; EndScene and
// ForEachCache rely on this.
LWResultEnum Check(LWResultEnum first, LWResultEnum next)
{
    return Failed(first) ? first : next;
}
}

Render::Render() = default;

// The constructor and destructor are defined in this file because the header only forward-declares
// the shader and cache classes, and a unique_ptr needs the complete type to delete its object.
Render::~Render() = default;

void Render::RegisterBuffer(Buffer* buffer)
{
    mBuffers.push_back(buffer);
}

void Render::UnregisterBuffer(Buffer* buffer)
{
    Unregister(mBuffers, buffer);
}

void Render::RegisterTexture(Texture* texture)
{
    mTextures.push_back(texture);
}

void Render::UnregisterTexture(Texture* texture)
{
    Unregister(mTextures, texture);
}

void Render::RegisterShaderImpl(ShaderImpl* shader)
{
    mShaderImpls.push_back(shader);
}

void Render::UnregisterShaderImpl(ShaderImpl* shader)
{
    Unregister(mShaderImpls, shader);
}

// Builds each shader in two steps: the back end makes the ShaderImpl, then a Shader or
// ShaderTextured takes it over and sets up its variables. The first failure ends the work and
// leaves the shaders made so far in their members, where ReleaseResources finds them.
LWResultEnum Render::CreateBuiltInShaders()
{
    std::unique_ptr<ShaderImpl> impl;
    LWResultEnum r = CreateGeomShader(impl);
    if (Failed(r))
        return r;
    mGeomShader = std::make_unique<Shader>(this, std::move(impl));
    if (Failed(r = mGeomShader->InitVariables()))
        return r;

    if (Failed(r = CreateTexturedMultShader(impl)))
        return r;
    mTexturedMultShader = std::make_unique<ShaderTextured>(this, std::move(impl));
    if (Failed(r = mTexturedMultShader->InitVariables()))
        return r;

    if (Failed(r = CreateTexturedTintShader(impl)))
        return r;
    mTexturedTintShader = std::make_unique<ShaderTextured>(this, std::move(impl));
    if (Failed(r = mTexturedTintShader->InitVariables()))
        return r;

    // mCaps must be filled in before this point. With a sprite size below 1 the sprite shaders
    // stay null, which is how GetTexturedSpriteShader reports that there are none.
    if (mCaps.mMaxSpriteSize < 1.0f)
        return LWResultEnum::Ok;
    for (size_t kind = 0; kind < mTexturedSpriteShaders.size(); ++kind)
    {
        if (Failed(r = CreateTexturedSpriteShader(SpriteShader(kind), impl)))
            return r;
        // Sprites are drawn with all of their shaders or not at all.
        if (!impl)
        {
            for (std::unique_ptr<ShaderTextured>& shader : mTexturedSpriteShaders)
                DeleteShader(shader);
            return LWResultEnum::Ok;
        }
        std::unique_ptr<ShaderTextured>& shader = mTexturedSpriteShaders[kind];
        shader = std::make_unique<ShaderTextured>(this, std::move(impl));
        if (Failed(r = shader->InitVariables()))
            return r;
    }
    return LWResultEnum::Ok;
}

// Fills a static index buffer once with the pattern 0, 1, 2, 0, 2, 3, moved on by four vertices
// per quad. It is sized for the larger of the two buffers of the SVertex2D cache, so any whole
// quad in either one has its indices here.
LWResultEnum Render::CreateQuadIndices()
{
    const VertexFormat& format = VertexFormat::Get(SVertex2D::FormatId);
    const uint32_t quads = std::max(format.mPrimaryCacheSize, format.mOverflowCacheSize) / 4;
    mQuadIndices = std::make_unique<IndexBuffer<unsigned short>>();
    LWResultEnum r = mQuadIndices->Create(this, 6 * quads, false);
    Buffer* buffer = mQuadIndices->GetBuffer();
    // The buffer is touched only when Create succeeded, because the second test is skipped after a
    // failure. Once the lock is held, every path below reaches Unlock.
    if (Failed(r) || Failed(r = buffer->Lock()))
        return r;
    void* raw = nullptr;
    uint32_t obtained = 0;
    r = buffer->Allocate(6 * quads, &raw, &obtained);
    unsigned short* indices = static_cast<unsigned short*>(raw);
    static const unsigned short kQuad[6] = {0, 1, 2, 0, 2, 3};
    // Index i belongs to quad i / 6 and corner i % 6. For i = 9 that is quad 1, corner 3: 4 * 1 +
    // kQuad[3] = 4, so quad 1 gets 4, 5, 6, 4, 6, 7. The values are 16 bits wide, so the quads may
    // name vertices up to 65535.
    for (uint32_t i = 0; !Failed(r) && i < obtained; ++i)
        indices[i] = static_cast<unsigned short>(4 * (i / 6) + kQuad[i % 6]);
    const LWResultEnum unlocked = buffer->Unlock();
    if (Failed(r))
        return r;
    // A short allocation counts as an error, since quads beyond the filled part would draw with
    // indices that were never written.
    return obtained < 6 * quads ? LWResultEnum::Error : unlocked;
}

LWResultEnum Render::InitRender(app::Window* window, app::RenderInitParam& param)
{
    LWResultEnum r = CreateBuiltInShaders();
    if (Failed(r))
        return r;

    // One slot per format id, so the id is also the index into the vector. A format without a
    // cache leaves its slot null, and ForEachCache skips it.
    mVertexCaches.clear();
    mVertexCaches.resize(VertexFormat::Count());
    for (unsigned id = 0; id < VertexFormat::Count(); ++id)
    {
        r = VertexFormat::CreateCache(id, this, mVertexCaches[id]);
        if (Failed(r))
            return r;
    }

    mIndexCache16 = std::make_unique<IndexCache16>(this, 10240, 1024);
    if (Failed(r = mIndexCache16->Create()))
        return r;
    if (mCaps.mIndex32)
    {
        mIndexCache32 = std::make_unique<IndexCache32>(this, 61440, 10240);
        if (Failed(r = mIndexCache32->Create()))
            return r;
    }
    if (Failed(r = CreateQuadIndices()))
        return r;

    // The view has to be taken before the reset, because ResetState copies the view scale and
    // offset into the applied and pending states.
    TakeView(param);
    ResetState();
    return LWResultEnum::Ok;
}

void Render::TakeView(const app::RenderInitParam& param)
{
    // The projection of a size cannot fail.
    if (param.mMakeOrtho)
        (void)MakeOrthoProjection(static_cast<float>(param.mWidth), static_cast<float>(param.mHeight), false,
                            mProjection);
    else
        mProjection = param.mProjection;
    mViewScaleX = param.mViewScaleX;
    mViewScaleY = param.mViewScaleY;
    mViewOffsetX = param.mViewOffsetX;
    mViewOffsetY = param.mViewOffsetY;
    mBackBufferWidth = param.mWidth;
    mBackBufferHeight = param.mHeight;
}

void Render::ReleaseResources()
{
    // Buffers and caches go first and shaders last. Each reset accepts a null member, so this also
    // works after an InitRender that stopped half way.
    mVertexCaches.clear();
    mIndexCache16.reset();
    mIndexCache32.reset();
    mQuadIndices.reset();
    DeleteShader(mGeomShader);
    DeleteShader(mTexturedMultShader);
    DeleteShader(mTexturedTintShader);
    for (std::unique_ptr<ShaderTextured>& shader : mTexturedSpriteShaders)
        DeleteShader(shader);
}

LWResultEnum Render::MakeOrthoProjection(float width, float height, bool renderTarget, math::Matrix4& out)
{
    // The scale comes first, then the shift. For a canvas of 800 by 600, x from 0 to 800 becomes 0
    // to 2 and then -1 to 1, while y from 0 to 600 becomes 0 to -2 and then 1 to -1. Width and
    // height must not be zero.
    out.SetIdentity();
    out.Scale(math::Point3{2.0f / width, -2.0f / height, 1.0f});
    out.Translate(math::Point3{-1.0f, 1.0f, 0.0f});
    return LWResultEnum::Ok;
}

void Render::ToDeviceRect(const math::RectF& rect, math::Rect& out)
{
    // The offset moves the position but not the size, and the casts cut the fraction off toward
    // zero. With scale 1.5 and offset 10, x = 5 gives 17.5 and so 17, and a width of 5 gives 7.5
    // and so 7.
    out.x = static_cast<int32_t>(rect.x * mPending.mViewScaleX + mPending.mViewOffsetX);
    out.y = static_cast<int32_t>(rect.y * mPending.mViewScaleY + mPending.mViewOffsetY);
    out.width = static_cast<int32_t>(rect.width * mPending.mViewScaleX);
    out.height = static_cast<int32_t>(rect.height * mPending.mViewScaleY);
}

void Render::ResetState()
{
    RenderState defaults;
    defaults.mViewScaleX = mViewScaleX;
    defaults.mViewScaleY = mViewScaleY;
    defaults.mViewOffsetX = mViewOffsetX;
    defaults.mViewOffsetY = mViewOffsetY;
    // Applied and pending start out equal, so the next flush records just the fields that differ
    // from the defaults, unless mStateUnknown is set, which this method leaves alone.
    mApplied = defaults;
    mPending = defaults;
    mRecordedTarget = nullptr;
    mStateDirty = true;
    OnResetState();
}

void Render::DropCommands()
{
    mCommands.Rewind();
    mPresentRecorded = false;
    // The pending draw refers to state whose commands are being dropped, so it is dropped with
    // them. mStateUnknown then makes FlushState ignore what mApplied claims the device holds.
    mDraw = PendingDraw{};
    mStateUnknown = true;
    mStateDirty = true;
}

bool Render::BeginFrame()
{
    if (mSceneOpen)
    {
        // A scene left open by a failed frame: its caches start over.
        (void)ForEachCache(&BufferDoubleCacheBase::End);
        mSceneOpen = false;
    }
    // ExecuteCommands rewinds the buffer when it is done, so a position other than 0 means that
    // commands were recorded and never replayed.
    if (mCommands.Position() != 0)
        DropCommands();
    if (!IsDeviceReady())
    {
        mCommands.Rewind();
        return false;
    }
    return true;
}

// Runs one member function, Begin or End, on the caches that exist. A failing cache does not stop
// the loop, so the others are not left in the opposite state.
LWResultEnum Render::ForEachCache(LWResultEnum (BufferDoubleCacheBase::*step)())
{
    BufferDoubleCacheBase* indexCaches[] = {mIndexCache16.get(), mIndexCache32.get()};
    LWResultEnum r = LWResultEnum::Ok;
    for (const std::unique_ptr<BufferDoubleCacheBase>& cache : mVertexCaches)
        if (cache)
            r = Check(r, (cache.get()->*step)());
    for (BufferDoubleCacheBase* cache : indexCaches)
        if (cache)
            r = Check(r, (cache->*step)());
    return r;
}

LWResultEnum Render::BeginScene()
{
    // Set before anything can fail: if recording or one of the caches fails below, BeginFrame
    // still sees an open scene and ends the caches that did begin.
    mSceneOpen = true;
    if (Failed(mCommands.Put(uint32_t{OpBeginScene})))
        return LWResultEnum::Error;
    return ForEachCache(&BufferDoubleCacheBase::Begin);
}

LWResultEnum Render::EndScene()
{
    mSceneOpen = false;
    // The scene is closed on the device whatever failed before.
    LWResultEnum r = ForEachCache(&BufferDoubleCacheBase::End);
    // The last batched draw is still held in mDraw. It must be recorded before OpEndScene, or it
    // would be replayed outside the scene.
    r = Check(r, FlushDraw());
    return Check(r, mCommands.Put(uint32_t{OpEndScene}));
}

LWResultEnum Render::Present()
{
    // Remembered apart from the command, so that ExecuteCommands can still present when the replay
    // fails before it gets to OpPresent.
    mPresentRecorded = true;
    return mCommands.Put(uint32_t{OpPresent});
}

LWResultEnum Render::RecordTargetSwitch(Texture* target)
{
    // mRecordedTarget follows the target as of the last recorded command, which can be ahead of
    // mApplied.mTarget: Clear switches the target without flushing the other state. A null target
    // means the back buffer, which has an opcode of its own without operands.
    mRecordedTarget = target;
    if (target)
        return mCommands.Put(uint32_t{OpSetRenderTarget}, target);
    return mCommands.Put(uint32_t{OpSetBackBuffer});
}

LWResultEnum Render::Clear(uint32_t flags, const Color& color, float depth, uint32_t stencil)
{
    // Draws issued before the clear must also be replayed before it, so the batch is closed first.
    LWResultEnum r = FlushDraw();
    if (Failed(r))
        return r;
    if (mPending.mTarget != mRecordedTarget)
    {
        if (Failed(r = RecordTargetSwitch(mPending.mTarget)))
            return r;
        // mApplied still names the old target here. That is intended: the next FlushState sees the
        // difference and can send the scissor state again, but does not record the switch a second
        // time.
        mStateDirty = true;
    }
    return mCommands.Put(uint32_t{OpClear}, flags, color.r, color.g, color.b, color.a, depth, stencil);
}

void Render::SetTarget(const RenderState& state)
{
    // The view scale and offset travel with the target. While the target stays the same, the view
    // in state is not looked at.
    if (state.mTarget == mPending.mTarget)
        return;
    mPending.mTarget = state.mTarget;
    mPending.mViewScaleX = state.mViewScaleX;
    mPending.mViewScaleY = state.mViewScaleY;
    mPending.mViewOffsetX = state.mViewOffsetX;
    mPending.mViewOffsetY = state.mViewOffsetY;
    mStateDirty = true;
}

void Render::SetState(const RenderState& state)
{
    // Nothing is recorded here, and the pending draw stays open: the next draw closes it before it
    // flushes the new state. The dirty flag is not taken back, so changing a field and restoring
    // it before the next draw still ends the batch.
    SetTarget(state);
    auto take = [this](auto& pending, const auto& wanted) {
        if (pending != wanted)
        {
            pending = wanted;
            mStateDirty = true;
        }
    };
    take(mPending.mShader, state.mShader);
    take(mPending.mVertexBuffer, state.mVertexBuffer);
    take(mPending.mIndexBuffer, state.mIndexBuffer);
    take(mPending.mBlendMode, state.mBlendMode);
    take(mPending.mClipEnabled, state.mClipEnabled);
    // The rectangle matters only while clipping is on, and depth writing below only while depth is
    // on. Differences in a field that is switched off therefore do not break up a batch.
    if (mPending.mClipEnabled && !SameRect(mPending.mClipRect, state.mClipRect))
    {
        mPending.mClipRect = state.mClipRect;
        mStateDirty = true;
    }
    take(mPending.mDepthEnabled, state.mDepthEnabled);
    if (mPending.mDepthEnabled)
        take(mPending.mDepthWrite, state.mDepthWrite);
    take(mPending.mPointSampling, state.mPointSampling);
}

bool Render::ShaderVariablesChanged() const
{
    return mPending.mShader && mPending.mShader->HasChangedVariables();
}

// Records the difference between mPending and mApplied, and copies each field to mApplied once its
// command is in the buffer. A failure returns with mStateDirty still set, so the next flush takes
// up the fields that are left. Shader variables are checked even when no other state has changed.
LWResultEnum Render::FlushState()
{
    CommandBuffer& c = mCommands;
    if (mStateDirty)
    {
        const bool all = mStateUnknown;
        if (mPending.mTarget != mRecordedTarget || all)
            if (Failed(RecordTargetSwitch(mPending.mTarget)))
                return LWResultEnum::Error;
        // Compared with mApplied and not with mRecordedTarget, because Clear may already have
        // recorded the switch.
        const bool targetChanged = mPending.mTarget != mApplied.mTarget || all;
        const bool reemitClip = (targetChanged && mReemitClip) || all;
        mApplied.mTarget = mPending.mTarget;
        mApplied.mViewScaleX = mPending.mViewScaleX;
        mApplied.mViewScaleY = mPending.mViewScaleY;
        mApplied.mViewOffsetX = mPending.mViewOffsetX;
        mApplied.mViewOffsetY = mPending.mViewOffsetY;
        mRecordedTarget = mApplied.mTarget;

        // After an unknown state a shader is sent even if it equals the applied one, but a null
        // shader is not. The buffer stores the bare pointer, so the shader, like the textures and
        // buffers recorded here, must live until the replay.
        if (mPending.mShader != mApplied.mShader || (all && mPending.mShader))
        {
            if (Failed(c.Put(uint32_t{OpSetShader}, mPending.mShader)))
                return LWResultEnum::Error;
            if (mApplied.mShader)
                mApplied.mShader->OnDeactivate();
            if (mPending.mShader)
            {
                // The device may have lost the variable values too. Marking them all makes the
                // check at the end of this method write every one again.
                if (all)
                    mPending.mShader->MarkAllVariablesChanged();
                mPending.mShader->OnActivate();
            }
            mApplied.mShader = mPending.mShader;
        }
        if (mPending.mVertexBuffer != mApplied.mVertexBuffer || (all && mPending.mVertexBuffer))
        {
            Buffer* pending = mPending.mVertexBuffer;
            Buffer* applied = mApplied.mVertexBuffer;
            // The format goes before the buffer and is left out when the applied buffer has the
            // same one. Going from one buffer to null and then to another sends it again, since
            // there is no applied buffer to compare with.
            if (pending && (!applied || all || applied->GetFormatId() != pending->GetFormatId()))
                if (Failed(c.Put(uint32_t{OpSetVertexFormat}, pending->GetFormatId())))
                    return LWResultEnum::Error;
            if (Failed(c.Put(uint32_t{OpSetVertexBuffer}, pending)))
                return LWResultEnum::Error;
            mApplied.mVertexBuffer = pending;
        }
        if (mPending.mIndexBuffer != mApplied.mIndexBuffer || (all && mPending.mIndexBuffer))
        {
            if (Failed(c.Put(uint32_t{OpSetIndexBuffer}, mPending.mIndexBuffer)))
                return LWResultEnum::Error;
            mApplied.mIndexBuffer = mPending.mIndexBuffer;
        }
        if (mPending.mBlendMode != mApplied.mBlendMode || all)
        {
            if (Failed(c.Put(uint32_t{OpSetBlendMode}, mPending.mBlendMode)))
                return LWResultEnum::Error;
            mApplied.mBlendMode = mPending.mBlendMode;
        }
        if (mPending.mClipEnabled != mApplied.mClipEnabled || reemitClip)
        {
            if (Failed(c.Put(uint32_t{OpEnableScissor}, static_cast<uint8_t>(mPending.mClipEnabled))))
                return LWResultEnum::Error;
            mApplied.mClipEnabled = mPending.mClipEnabled;
        }
        if ((mPending.mClipEnabled && !SameRect(mPending.mClipRect, mApplied.mClipRect)) || reemitClip)
        {
            math::Rect d;
            // Converted with the pending view, which was copied to mApplied above, so the
            // rectangle fits the target it is recorded for.
            ToDeviceRect(mPending.mClipRect, d);
            if (Failed(c.Put(uint32_t{OpScissorRect}, d.x, d.y, d.width, d.height)))
                return LWResultEnum::Error;
            mApplied.mClipRect = mPending.mClipRect;
        }
        if (mPending.mDepthEnabled != mApplied.mDepthEnabled ||
            (mPending.mDepthEnabled && mPending.mDepthWrite != mApplied.mDepthWrite) || all)
        {
            // The write flag follows only when depth is enabled. ReplayOne reads it under the same
            // condition, and the two must stay in step.
            LWResultEnum r = c.Put(uint32_t{OpSetDepth}, static_cast<uint8_t>(mPending.mDepthEnabled));
            if (Failed(r) || (mPending.mDepthEnabled && Failed(c.Put(static_cast<uint8_t>(mPending.mDepthWrite)))))
                return LWResultEnum::Error;
            mApplied.mDepthEnabled = mPending.mDepthEnabled;
            if (mPending.mDepthEnabled)
                mApplied.mDepthWrite = mPending.mDepthWrite;
        }
        if (mPending.mPointSampling != mApplied.mPointSampling || all)
        {
            if (Failed(c.Put(uint32_t{OpSetSampling}, static_cast<uint8_t>(mPending.mPointSampling))))
                return LWResultEnum::Error;
            mApplied.mPointSampling = mPending.mPointSampling;
        }
        // Cleared only here, after every field has been recorded.
        mStateDirty = false;
        mStateUnknown = false;
    }
    // This comes after OpSetShader so that the values are replayed with their shader already set.
    if (ShaderVariablesChanged())
    {
        if (Failed(c.Put(uint32_t{OpShaderVariables}, mPending.mShader)))
            return LWResultEnum::Error;
        return mPending.mShader->WriteVariables(c);
    }
    return LWResultEnum::Ok;
}

LWResultEnum Render::Draw(uint32_t type, uint32_t start, uint32_t count)
{
    return Batch(PendingDraw{type, start, count, 0, 0, false});
}

LWResultEnum Render::DrawIndexed(uint32_t type, uint32_t start, uint32_t count, uint32_t minVertex,
                                 uint32_t numVertices)
{
    return Batch(PendingDraw{type, start, count, minVertex, numVertices, true});
}

// A draw that continues the pending one (same kind and type, the next range,
// no state change) joins it; any other closes the pending draw first.
LWResultEnum Render::Batch(const PendingDraw& next)
{
    const uint32_t k = MergeStride(next.mType);
    const bool changed = mStateDirty || ShaderVariablesChanged();
    // A start index counts vertices or indices, while mCount counts primitives. Two triangles from
    // 0 end at 0 + 3 * 2 = 6, so a triangle list draw that starts at 6 joins them. An empty mDraw
    // has a count of 0 and takes nothing in.
    if (mDraw.mIndexed == next.mIndexed && mDraw.mType == next.mType && mDraw.mCount != 0 && k != 0 &&
        next.mStart == mDraw.mStart + k * mDraw.mCount && !changed)
    {
        if (next.mIndexed)
        {
            // The joined draw must cover the vertices of both. Vertices 0 to 3 and 8 to 11 give
            // low 0 and high 12, so a count of 12 that includes the gap.
            const uint32_t low = std::min(mDraw.mMinVertex, next.mMinVertex);
            const uint32_t high = std::max(mDraw.mMinVertex + mDraw.mVertexCount, next.mMinVertex + next.mVertexCount);
            mDraw.mMinVertex = low;
            mDraw.mVertexCount = high - low;
        }
        mDraw.mCount += next.mCount;
        return LWResultEnum::Ok;
    }
    // The old draw is recorded before the new state, both to keep it under the state it was issued
    // with and because FlushDraw takes the index size from mApplied, which FlushState may change.
    LWResultEnum r = FlushDraw();
    if (Failed(r))
        return r;
    if (changed && Failed(r = FlushState()))
        return r;
    mDraw = next;
    return LWResultEnum::Ok;
}

LWResultEnum Render::FlushDraw()
{
    LWResultEnum r = LWResultEnum::Ok;
    if (mDraw.mCount != 0)
    {
        if (mDraw.mIndexed)
        {
            const uint32_t indexSize = mApplied.mIndexBuffer ? mApplied.mIndexBuffer->GetElementSize() : 0;
            r = mCommands.Put(uint32_t{OpDrawIndexed}, mDraw.mType, indexSize, mDraw.mStart, mDraw.mCount,
                              mDraw.mMinVertex, mDraw.mVertexCount);
        }
        else
        {
            r = mCommands.Put(uint32_t{OpDraw}, mDraw.mType, mDraw.mStart, mDraw.mCount);
        }
    }
    // Emptied even when recording failed, so a failed draw is not tried again.
    mDraw = PendingDraw{};
    return r;
}

// Reads one command's operands and passes them to the back end. Their types and order must match
// the Put calls that recorded them: one operand too many or too few would make the rest of the
// buffer be read from the wrong place.
LWResultEnum Render::ReplayOne(uint32_t op)
{
    CommandBuffer& c = mCommands;
    switch (op)
    {
    case OpClear:
    {
        uint32_t flags = 0, stencil = 0;
        Color color;
        float depth = 0.0f;
        if (Failed(c.Get(flags)) || Failed(c.Get(color.r)) || Failed(c.Get(color.g)) || Failed(c.Get(color.b)) ||
            Failed(c.Get(color.a)) || Failed(c.Get(depth)) || Failed(c.Get(stencil)))
            return LWResultEnum::Error;
        return DoClear(flags, color, depth, stencil);
    }
    case OpBeginScene:
        return DoBeginScene();
    case OpEndScene:
        return DoEndScene();
    case OpPresent:
        return DoPresent();
    case OpSetRenderTarget:
    {
        Texture* texture = nullptr;
        return Failed(c.Get(texture)) ? LWResultEnum::Error : DoSetRenderTarget(texture);
    }
    case OpSetBackBuffer:
        return DoSetRenderTarget(nullptr);
    case OpSetShader:
    {
        ShaderImpl* shader = nullptr;
        return Failed(c.Get(shader)) ? LWResultEnum::Error : DoSetShader(shader);
    }
    case OpShaderVariables:
    {
        ShaderImpl* shader = nullptr;
        // WriteVariables recorded the values right behind the pointer, and only that shader knows
        // how to read them, so a null shader cannot be passed over.
        if (Failed(c.Get(shader)) || !shader)
            return LWResultEnum::Error;
        return shader->ReadAndApplyVariables(c);
    }
    case OpSetVertexFormat:
    {
        uint32_t id = 0;
        return Failed(c.Get(id)) ? LWResultEnum::Error : DoSetVertexFormat(id);
    }
    case OpSetVertexBuffer:
    {
        Buffer* buffer = nullptr;
        return Failed(c.Get(buffer)) ? LWResultEnum::Error : DoSetVertexBuffer(buffer);
    }
    case OpSetIndexBuffer:
    {
        Buffer* buffer = nullptr;
        return Failed(c.Get(buffer)) ? LWResultEnum::Error : DoSetIndexBuffer(buffer);
    }
    case OpSetBlendMode:
    {
        uint32_t mode = 0;
        return Failed(c.Get(mode)) ? LWResultEnum::Error : DoSetBlendMode(mode);
    }
    case OpEnableScissor:
    {
        uint8_t flag = 0;
        return Failed(c.Get(flag)) ? LWResultEnum::Error : DoEnableScissor(flag != 0);
    }
    case OpScissorRect:
    {
        math::Rect d;
        if (Failed(c.Get(d.x)) || Failed(c.Get(d.y)) || Failed(c.Get(d.width)) || Failed(c.Get(d.height)))
            return LWResultEnum::Error;
        return DoSetScissorRect(d.x, d.y, d.width, d.height);
    }
    case OpSetDepth:
    {
        uint8_t enable = 0, write = 0;
        // When depth is off no second byte was recorded, and write stays 0.
        if (Failed(c.Get(enable)) || (enable && Failed(c.Get(write))))
            return LWResultEnum::Error;
        return DoSetDepth(enable != 0, write != 0);
    }
    case OpSetSampling:
    {
        uint8_t point = 0;
        return Failed(c.Get(point)) ? LWResultEnum::Error : DoSetSampling(point != 0);
    }
    case OpDraw:
    {
        uint32_t type = 0, start = 0, count = 0;
        if (Failed(c.Get(type)) || Failed(c.Get(start)) || Failed(c.Get(count)))
            return LWResultEnum::Error;
        return DoDrawPrimitive(type, start, count);
    }
    case OpDrawIndexed:
    {
        uint32_t v[6] = {};
        for (uint32_t& value : v)
            if (Failed(c.Get(value)))
                return LWResultEnum::Error;
        // In the order FlushDraw recorded them: type, index size, first index, primitive count,
        // lowest vertex, vertex count.
        return DoDrawIndexedPrimitive(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    default:
        return LWResultEnum::Ok; // unknown opcodes are skipped
    }
}

LWResultEnum Render::ExecuteCommands()
{
    // The end mark stops the loop, and the position taken after it is a second limit. If the mark
    // cannot be recorded, nothing is replayed and the failure path below runs at once.
    LWResultEnum result = mCommands.Put(uint32_t{OpEnd});
    const unsigned end = mCommands.Position();
    mCommands.Rewind();
    bool sceneOpen = false;
    bool presented = false;
    uint32_t failedOp = OpEnd;
    while (!Failed(result) && mCommands.Position() < end)
    {
        uint32_t op = OpEnd;
        if (Failed(result = mCommands.Get(op)) || op == OpEnd)
            break;
        failedOp = op;
        result = ReplayOne(op);
        // The scene counts as open only if the device did open it, and as closed once OpEndScene
        // was tried, even if that failed. The recovery below thus never ends a scene twice; the
        // same goes for presenting.
        if (op == OpBeginScene && !Failed(result))
            sceneOpen = true;
        else if (op == OpEndScene)
            sceneOpen = false;
        presented |= op == OpPresent;
    }
    if (Failed(result))
    {
        // Keep the picture alive: close the scene and show what was drawn.
        if (!mReplayFailed)
            LW_LOG(L"Render::ExecuteCommands: command %u failed\n") << failedOp;
        // Only the first of several failing replays in a row is logged; a replay that succeeds
        // clears the flag.
        mReplayFailed = true;
        // The replay's failure is the one reported; these only keep the picture.
        if (sceneOpen)
            (void)DoEndScene();
        if (mPresentRecorded && !presented)
            (void)DoPresent();
        // The commands after the failed one never reached the device, yet mApplied already counts
        // them as set. The next flush must send everything.
        mStateUnknown = true;
        mStateDirty = true;
    }
    else
    {
        mReplayFailed = false;
    }
    // Leaves the buffer at position 0, which BeginFrame takes as a sign that the last frame was
    // replayed.
    mCommands.Rewind();
    mPresentRecorded = false;
    return result;
}
}
