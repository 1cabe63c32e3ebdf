#pragma once

// The Direct3D 9 device over one OpenGL 3.3 core context.
//
// Conventions kept from Direct3D 9: scissor and viewport rectangles count
// from the top-left corner of the target. Render targets are framebuffers
// whose first row is the top of the picture, so that they sample upright;
// the back buffer is the window's own framebuffer, whose first row is the
// bottom, so that Present only swaps (when the window's drawable is of
// another size, the back buffer is a top-first framebuffer of its own that
// Present scales onto the window). Vertex programs shift positions by half a
// pixel (lw_PositionFixup) so that Direct3D 9's pixel centres land where
// OpenGL samples, and flip y into top-first framebuffers; the winding then
// reverses and culling is mapped accordingly. Viewport and scissor y are
// turned over for bottom-first ones.

#include "Platform/D3D9/D3D9Object.h"
#include "Platform/D3D9/D3D9Resources.h"
#include "Platform/D3D9/D3D9Shader.h"
#include "Platform/D3D9/D3D9VertexLayout.h"
#include "Platform/D3D9/GLContext.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace d3d9
{
// What the adapter probe found out about OpenGL.
struct D3D9AdapterInfo
{
    DWORD maxTextureSize = 0;
    DWORD maxAnisotropy = 1;
    float maxPointSize = 1.0f;
    bool blockCompression = false;
    D3DDISPLAYMODE displayMode{};
};

void FillDeviceCaps(const D3D9AdapterInfo& adapter, D3DCAPS9* caps);
HRESULT CheckFormat(const D3D9AdapterInfo& adapter, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format);

class D3D9Device final : public IDirect3DDevice9
{
public:
    static HRESULT Create(const D3D9AdapterInfo& adapter, HWND window, DWORD behaviorFlags,
        D3DPRESENT_PARAMETERS* params, D3D9Device** device);

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
        IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
        HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
        IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
        UINT startIndex, UINT primitiveCount) override;

    HRESULT SetFVF(DWORD fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) override;

    // Makes this device's context current (cheap when it already is).
    void MakeCurrent();
    // Another context was made current behind the devices' back.
    static void ForgetCurrentContext();
    // The window is going away: when it is this device's, drop the context on it.
    void ReleaseWindow(HWND window);
    // Resources announce themselves for Reset's check and leave when deleted.
    void Track(D3D9Texture* texture);
    void Untrack(D3D9Texture* texture);
    void Track(D3D9VertexBuffer* buffer);
    void Untrack(D3D9VertexBuffer* buffer);
    void Track(D3D9IndexBuffer* buffer);
    void Untrack(D3D9IndexBuffer* buffer);
    void ForgetPrograms(const void* shader);
    // OpenGL bindings that a deleted or re-uploaded object may have left.
    void InvalidateTextureBindings() { mTexturesDirty = ~0u; }
    void InvalidateInputBindings() { mInputDirty = true; }
    void InvalidateTarget() { mTargetDirty = true; }

    void Lose();
    void Regain();
    HWND Window() const { return mWindow; }
    SDL_Window* SdlWindow() const;
    bool Windowed() const { return mParams.Windowed != 0; }
    uint64_t DrawCalls() const { return mDrawCalls; }
    const D3D9AdapterInfo& Adapter() const { return mAdapter; }

private:
    // Compiles a shader blob for one stage into the device object Shader.
    template <class Shader, class Interface>
    HRESULT CreateShaderObject(const DWORD* function, ShaderStage stage, Interface** shader);

    enum class Cooperation
    {
        Operational,
        Lost,
        NotReset,
    };

    // Calls that Direct3D 9 would refuse and the tolerant mode lets through.
    enum Misuse : uint32_t
    {
        MisuseNestedScene = 1u << 0,
        MisuseNoScene = 1u << 1,
        MisuseLiveDefaultPool = 1u << 2,
        MisuseNoShader = 1u << 3,
    };

    D3D9Device(const D3D9AdapterInfo& adapter, HWND window);
    ~D3D9Device();

    HRESULT ApplyPresentParameters(const D3DPRESENT_PARAMETERS& params);
    void ResetStates();
    void UnbindAll();
    UINT LiveDefaultPoolObjects() const;
    // Strict mode: fails the call. Tolerant mode: logs the first time, goes on.
    bool Refuse(Misuse misuse, const char* what);

    UINT TargetWidth() const;
    UINT TargetHeight() const;
    // Whether the target's first row is the top of the picture (render
    // targets, a back buffer of its own); else y is turned over.
    bool TargetTopFirst() const { return mTarget || !mBackBuffer.OnWindow(); }
    // The OpenGL row of the bottom edge of rows top..bottom of the target.
    int TargetRow(LONG top, LONG bottom) const;
    bool DrawableHasBackBufferSize() const;
    bool BackBufferFitsWindow() const;
    // Makes the back buffer: on the window when it fits it.
    bool CreateBackBuffer();
    void ApplyTarget();
    void ApplyRasterState();
    void ApplyScissor();
    void ApplySamplers();
    void ApplyTextures();
    bool ApplyVertexInput();
    // Point sprites draw with a variant of the pair whose pixel shader reads
    // the sprite coordinate as its first texture coordinate.
    D3D9Program* UseProgram(bool sprites);
    // Point size from the vertex shader when it writes one, else the state's.
    void ApplyPointSize(const D3D9Program& program);
    UINT StreamStride() const { return mStreamStride ? mStreamStride : mLayout.stride; }
    // Checks the draw and sends the state; *draw says whether to draw (a lost
    // device and a tolerated draw without shaders succeed drawing nothing).
    HRESULT PrepareDraw(D3DPRIMITIVETYPE type, UINT vertexCount, UINT firstVertex, bool indexed, bool* draw);

    D3D9AdapterInfo mAdapter;
    HWND mWindow;
    ULONG mRefs = 1;
    std::unique_ptr<GLContext> mContext;
    D3DPRESENT_PARAMETERS mParams{};
    Cooperation mCooperation = Cooperation::Operational;
    bool mInScene = false;
    bool mWatchesFocus = false;
    uint32_t mReportedMisuse = 0;
    uint64_t mDrawCalls = 0;

    D3D9BackBuffer mBackBuffer;
    std::vector<D3D9Texture*> mTextures;
    std::vector<D3D9VertexBuffer*> mVertexBuffers;
    std::vector<D3D9IndexBuffer*> mIndexBuffers;

    // Direct3D state.
    D3D9Texture* mTarget = nullptr;  // null: the back buffer
    D3DVIEWPORT9 mViewport{};
    RECT mScissor{};
    DWORD mRenderStates[256]{};
    static constexpr UINT kSamplerStateCount = 11;
    static constexpr UINT kStageCount = 8;
    static constexpr UINT kStageStateCount = 7;
    DWORD mSamplerStates[D3D9_SAMPLER_STAGES][kSamplerStateCount]{};
    DWORD mStageStates[kStageCount][kStageStateCount]{};
    D3D9Texture* mBoundTextures[D3D9_SAMPLER_STAGES]{};
    D3D9VertexBuffer* mStream = nullptr;
    UINT mStreamOffset = 0;
    UINT mStreamStride = 0;
    D3D9IndexBuffer* mIndices = nullptr;
    DWORD mFVF = 0;
    VertexLayout mLayout;  // of mFVF
    D3D9VertexShader* mVertexShader = nullptr;
    D3D9PixelShader* mPixelShader = nullptr;
    float mVertexConstants[D3D9_VERTEX_SHADER_CONSTANTS * 4]{};
    float mPixelConstants[D3D9_PIXEL_SHADER_CONSTANTS * 4]{};
    uint64_t mVertexConstantsVersion = 1;
    uint64_t mPixelConstantsVersion = 1;

    // OpenGL objects and what has been sent to them.
    unsigned mVertexArray = 0;
    unsigned mSamplers[D3D9_SAMPLER_STAGES]{};
    // Keyed by vertex shader, pixel shader and the sprite variant.
    using ProgramKey = std::tuple<const void*, const void*, bool>;
    std::map<ProgramKey, D3D9Program> mPrograms;
    D3D9Program* mCurrentProgram = nullptr;
    ProgramKey mCurrentProgramShaders;
    uint64_t mFixupVersion = 1;
    bool mTargetDirty = true;
    bool mRasterDirty = true;
    bool mScissorDirty = true;
    bool mInputDirty = true;
    uint32_t mSamplersDirty = ~0u;
    uint32_t mTexturesDirty = ~0u;
    unsigned mEnabledAttributes = 0;
};

template <class Interface>
void D3D9Object<Interface>::AddDeviceRef()
{
    mDevice->AddRef();
}

template <class Interface>
void D3D9Object<Interface>::ReleaseDeviceRef(D3D9Device* device)
{
    device->Release();
}
}
