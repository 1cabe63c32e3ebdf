#pragma once

#include "Core/Base/Result.h"
#include "Core/Math/Matrix.h"
#include "Core/Math/Rect.h"
#include "Core/Render/Color.h"
#include "Core/Render/CommandBuffer.h"
#include "Core/Render/RenderState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app
{
struct RenderInitParam;
class Window;
}

namespace resource
{
class ResourcePtr;
}

namespace file
{
class ImageContainer;
}

namespace base
{
class ImageInfo;
}

namespace render
{
struct VertexFormat;
class Buffer;
class Texture;
class Image;
class RenderTarget;
class ShaderImpl;
class Shader;
class ShaderTextured;
class BufferDoubleCacheBase;
template <class B>
class BufferDoubleCache;
template <class V>
class VertexBuffer;
template <class I>
class IndexBuffer;

enum PrimitiveType : uint32_t
{
    PrimitivePointList = 0,
    PrimitiveLineList = 1,
    PrimitiveLineStrip = 2,
    PrimitiveTriangleList = 3,
    PrimitiveTriangleStrip = 4,
    PrimitiveTriangleFan = 5,
    PrimitiveNone = 6,
};

enum ClearFlags : uint32_t
{
    ClearTarget = 1,
    ClearDepth = 2,
    ClearStencil = 4,
};

// What the device can do, filled in by the back end.
struct RenderCaps
{
    uint32_t mMaxPrimitiveCount = 0;
    uint32_t mMaxTextureWidth = 0;
    uint32_t mMaxTextureHeight = 0;
    uint32_t mMaxVertexIndex = 0;
    bool mThreeBlendStages = false;
    bool mVertexShader10 = false;
    bool mVertexShader20 = false;
    bool mPixelShader10 = false;
    bool mPixelShader20 = false;
    bool mDXT1 = false;
    bool mDXT2 = false;
    bool mDXT3 = false;
    bool mDXT4 = false;
    bool mDXT5 = false;
    bool mScissorTest = false;
    bool mAnisotropicMin = false;
    bool mAnisotropicMag = false;
    bool mIndex32 = true;
    // The largest point sprite in pixels; below 1, none are drawn.
    float mMaxSpriteSize = 0.0f;
};

// The image shaders over point sprites: one that drops the part of the point
// beyond a quad narrower than its square, one for square quads, and one for
// square quads of opaque white, which reads no colour.
enum class SpriteShader : uint8_t
{
    Clipped,
    Square,
    Plain,
    Count,
};

using IndexCache16 = BufferDoubleCache<IndexBuffer<unsigned short>>;
using IndexCache32 = BufferDoubleCache<IndexBuffer<unsigned int>>;

// The device-independent half of the renderer. Nothing reaches the device
// while a frame is drawn: every state change, clear, scene bracket, draw and
// present is recorded into the command buffer, and ExecuteCommands replays it
// through the Do* operations of the back end at the end of the frame.
class Render
{
public:
    Render();
    virtual ~Render();
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // The back end's override creates the device first, then calls this.
    virtual LWResultEnum InitRender(app::Window* window, app::RenderInitParam& param);
    virtual LWResultEnum PrepareSwitchScreenMode() = 0;
    virtual LWResultEnum SwitchScreenMode(app::RenderInitParam& param) = 0;
    // Canvas origin top-left, y down; renderTarget is accepted and ignored.
    virtual LWResultEnum MakeOrthoProjection(float width, float height, bool renderTarget, math::Matrix4& out);
    // The device objects. A shader that does not compile leaves out as it
    // was; a buffer is handed out even when its device memory cannot be
    // had, with the failure.
    virtual LWResultEnum CreateTexture(std::unique_ptr<Texture>& out) = 0;
    virtual LWResultEnum CreateShaderImpl(const std::string& vertexText, const std::string& pixelText,
                                          std::unique_ptr<ShaderImpl>& out) = 0;
    virtual LWResultEnum CreateGeomShader(std::unique_ptr<ShaderImpl>& out) = 0;
    virtual LWResultEnum CreateTexturedMultShader(std::unique_ptr<ShaderImpl>& out) = 0;
    virtual LWResultEnum CreateTexturedTintShader(std::unique_ptr<ShaderImpl>& out) = 0;
    // An image shader over point sprites (SVertexSprite); a device without
    // them leaves out empty and draws every image as a quad.
    virtual LWResultEnum CreateTexturedSpriteShader(SpriteShader kind, std::unique_ptr<ShaderImpl>& out)
    {
        return LWResultEnum::Ok;
    }
    virtual LWResultEnum CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool dynamic,
                                            std::unique_ptr<Buffer>& out) = 0;
    virtual LWResultEnum CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool dynamic,
                                           std::unique_ptr<Buffer>& out) = 0;
    virtual bool IsDeviceReady() = 0;

    virtual LWResultEnum DoClear(uint32_t flags, const Color& color, float depth, uint32_t stencil) = 0;
    virtual LWResultEnum DoBeginScene() = 0;
    virtual LWResultEnum DoEndScene() = 0;
    virtual LWResultEnum DoPresent() = 0;
    virtual LWResultEnum DoSetRenderTarget(Texture* texture) = 0;
    virtual LWResultEnum DoSetShader(ShaderImpl* shader) = 0;
    virtual LWResultEnum DoSetVertexFormat(uint32_t formatId) = 0;
    virtual LWResultEnum DoSetVertexBuffer(Buffer* buffer) = 0;
    virtual LWResultEnum DoSetIndexBuffer(Buffer* buffer) = 0;
    virtual LWResultEnum DoSetBlendMode(uint32_t mode) = 0;
    virtual LWResultEnum DoEnableScissor(bool enable) = 0;
    virtual LWResultEnum DoSetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual LWResultEnum DoSetDepth(bool enable, bool write) = 0;
    // Point sampling, or the device's filtering, for texture stage 0.
    virtual LWResultEnum DoSetSampling(bool point) = 0;
    virtual LWResultEnum DoDrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual LWResultEnum DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t startIndex,
                                                uint32_t primitiveCount, uint32_t minVertex,
                                                uint32_t vertexCount) = 0;
    virtual void OnResetState() {}
    // Canvas units to device pixels with the pending view scale and offset.
    virtual void ToDeviceRect(const math::RectF& rect, math::Rect& out);

    // Starts a frame: drops whatever a failed frame left behind (an open
    // scene with begun caches, unreplayed commands), then asks the device.
    // False: the device cannot draw; skip the whole frame.
    bool BeginFrame();
    LWResultEnum BeginScene();
    LWResultEnum EndScene();
    LWResultEnum Present();
    LWResultEnum Clear(uint32_t flags, const Color& color, float depth, uint32_t stencil);
    // Takes the drawing state of a context into the pending state; every
    // field is compared on every call.
    void SetState(const RenderState& state);
    // Takes only the target and its view.
    void SetTarget(const RenderState& state);
    LWResultEnum Draw(uint32_t type, uint32_t start, uint32_t count);
    LWResultEnum DrawIndexed(uint32_t type, uint32_t start, uint32_t count, uint32_t minVertex,
                             uint32_t numVertices);
    LWResultEnum FlushDraw();
    LWResultEnum FlushState();
    // Replays the frame's commands and rewinds the buffer. A failing command
    // is logged, the scene is still closed and presented, and the first
    // failure is returned.
    LWResultEnum ExecuteCommands();
    void ResetState();

    // Gets the shader resource of a folder (holding "VS.hlsl" and "PS.hlsl"),
    // compiles it with this renderer and on success puts it into the
    // caller's handle; on failure the handle keeps what it held.
    template <class S>
    LWResultEnum LoadShader(const std::wstring& folder, resource::ResourcePtr& handle);

    // Images (Core/Render/RenderImages.cpp). LoadImage gets the shared
    // texture of a file (path without suffix tried with each image suffix) or
    // of an image inside a layer document; on success out holds a new image
    // and info, when given, receives the image's description. On failure out
    // is left as it was.
    LWResultEnum LoadImage(const std::wstring& path, file::ImageContainer* container, std::unique_ptr<Image>& out,
                           base::ImageInfo* info = nullptr);
    // A lockable texture of its own (the video player's frames).
    LWResultEnum CreateDynamicImage(uint32_t width, uint32_t height, std::unique_ptr<Image>& out);
    // An image to draw into; makeOrtho gives it the projection of its size.
    // On failure out of either is left as it was.
    LWResultEnum CreateRenderTarget(uint32_t width, uint32_t height, std::unique_ptr<RenderTarget>& out,
                                    bool makeOrtho);

    // The built-in shaders, owned by the renderer.
    Shader* GetGeomShader() const { return mGeomShader.get(); }
    ShaderTextured* GetTexturedMultShader() const { return mTexturedMultShader.get(); }
    ShaderTextured* GetTexturedTintShader() const { return mTexturedTintShader.get(); }
    // Null when the device draws no sprites.
    ShaderTextured* GetTexturedSpriteShader(SpriteShader kind) const
    {
        return mTexturedSpriteShaders[size_t(kind)].get();
    }

    // The cache of vertex type V (null for a format without cache).
    template <class V>
    BufferDoubleCache<VertexBuffer<V>>* GetVertexCache() const;
    IndexCache16* GetIndexCache16() const { return mIndexCache16.get(); }
    IndexCache32* GetIndexCache32() const { return mIndexCache32.get(); }
    // Static indices of two triangles per quad of four vertices, quad q's at
    // 6q onwards naming vertices 4q..4q+3, for every quad a buffer of the
    // image vertex cache holds: quads need no index memory of their own.
    IndexBuffer<unsigned short>* GetQuadIndices() const { return mQuadIndices.get(); }

    const RenderCaps& GetCaps() const { return mCaps; }
    const math::Matrix4& GetProjection() const { return mProjection; }
    float GetViewScaleX() const { return mViewScaleX; }
    float GetViewScaleY() const { return mViewScaleY; }
    float GetViewOffsetX() const { return mViewOffsetX; }
    float GetViewOffsetY() const { return mViewOffsetY; }
    uint32_t GetBackBufferWidth() const { return mBackBufferWidth; }
    uint32_t GetBackBufferHeight() const { return mBackBufferHeight; }
    bool IsSceneOpen() const { return mSceneOpen; }
    const RenderState& GetAppliedState() const { return mApplied; }
    const RenderState& GetPendingState() const { return mPending; }
    CommandBuffer& GetCommandBuffer() { return mCommands; }

    void RegisterBuffer(Buffer* buffer);
    void UnregisterBuffer(Buffer* buffer);
    void RegisterTexture(Texture* texture);
    void UnregisterTexture(Texture* texture);
    void RegisterShaderImpl(ShaderImpl* shader);
    void UnregisterShaderImpl(ShaderImpl* shader);

protected:
    // Deletes caches and built-in shaders; the back end's destructor calls it
    // while the device still exists.
    void ReleaseResources();
    // Forgets recorded commands that will never be replayed (device loss, a
    // frame that failed before its replay); the device state they would have
    // set is unknown, so the next draw sends its whole state again.
    void DropCommands();
    // Projection, view scale and offset from a start-up or mode-switch parameter.
    void TakeView(const app::RenderInitParam& param);

    RenderCaps mCaps;
    bool mReemitClip = false;
    std::vector<Buffer*> mBuffers;
    std::vector<Texture*> mTextures;
    std::vector<ShaderImpl*> mShaderImpls;
    CommandBuffer mCommands;
    math::Matrix4 mProjection{true};
    float mViewScaleX = 1.0f;
    float mViewScaleY = 1.0f;
    float mViewOffsetX = 0.0f;
    float mViewOffsetY = 0.0f;
    uint32_t mBackBufferWidth = 0;
    uint32_t mBackBufferHeight = 0;

private:
    struct PendingDraw
    {
        uint32_t mType = PrimitiveNone;
        uint32_t mStart = 0;
        uint32_t mCount = 0;
        uint32_t mMinVertex = 0;
        uint32_t mVertexCount = 0;
        bool mIndexed = false;
    };

    LWResultEnum Batch(const PendingDraw& next);
    bool ShaderVariablesChanged() const;
    LWResultEnum RecordTargetSwitch(Texture* target);
    LWResultEnum ReplayOne(uint32_t op);
    // Begins or ends every vertex and index cache; the first failure is kept.
    LWResultEnum ForEachCache(LWResultEnum (BufferDoubleCacheBase::*step)());
    LWResultEnum CreateBuiltInShaders();
    LWResultEnum CreateQuadIndices();

    RenderState mApplied;
    RenderState mPending;
    bool mStateDirty = true;
    // Set when the device may not hold the applied state: every field is
    // recorded at the next flush.
    bool mStateUnknown = false;
    Texture* mRecordedTarget = nullptr;
    bool mSceneOpen = false;
    bool mPresentRecorded = false;
    bool mReplayFailed = false;
    PendingDraw mDraw;
    // Created and released by InitRender and ReleaseResources, in that
    // order: the caches and quad indices go before the shaders.
    std::unique_ptr<Shader> mGeomShader;
    std::unique_ptr<ShaderTextured> mTexturedMultShader;
    std::unique_ptr<ShaderTextured> mTexturedTintShader;
    std::array<std::unique_ptr<ShaderTextured>, size_t(SpriteShader::Count)> mTexturedSpriteShaders;
    std::vector<std::unique_ptr<BufferDoubleCacheBase>> mVertexCaches;
    std::unique_ptr<IndexCache16> mIndexCache16;
    std::unique_ptr<IndexCache32> mIndexCache32;
    std::unique_ptr<IndexBuffer<unsigned short>> mQuadIndices;
};
}
