// The renderer over the Direct3D 9 device.
//
// Sections: device queries and present parameters; start-up and default
// states; loss, reset and readiness (LostDevice to IsDeviceReady); screen-mode
// switch; resource and shader creation; the device operations the replay
// calls (DoClear to DoDrawIndexedPrimitive).

#include "Core/Render/DX9/RenderDX9.h"

#include "Core/App/Application.h"
#include "Core/App/Window.h"
#include "Core/Base/Log.h"
#include "Core/Render/DX9/BufferImplDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Shaders/DX9/ShaderImplDX9.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"

#include <chrono>
#include <memory>
#include <thread>

namespace render
{
namespace
{
// Success codes other than D3D_OK count as Ok too. The kind of failure is lost, so code that must
// tell failures apart keeps the HRESULT.
LWResultEnum Result(HRESULT hr)
{
    return FAILED(hr) ? LWResultEnum::Error : LWResultEnum::Ok;
}

// The renderer counts its primitive types from 0 and Direct3D from 1, so type 0 becomes
// D3DPT_POINTLIST (1). This needs both enumerations to stay in the same order. Values past
// PrimitiveTriangleFan become triangle lists.
D3DPRIMITIVETYPE MapPrimitive(uint32_t type)
{
    return type <= PrimitiveTriangleFan ? static_cast<D3DPRIMITIVETYPE>(type + 1) : D3DPT_TRIANGLELIST;
}

// Runs device calls in order; the first failure sticks.
struct DeviceCalls
{
    bool ok = true;
    // The device call is the argument and has already run, so a failure does not stop the calls
    // after it; it only decides the result.
    void operator()(HRESULT hr) { ok = ok && SUCCEEDED(hr); }
    LWResultEnum Result() const { return ok ? LWResultEnum::Ok : LWResultEnum::Error; }
};
}

RenderDX9::RenderDX9()
{
    mReemitClip = true;
}

RenderDX9::~RenderDX9()
{
    // Goes from the dependents to what they came from: resources, back buffer, device, then the
    // Direct3D object.
    ReleaseResources();
    ReleaseBackBuffer();
    // Still null when InitRender stopped before creating the device.
    if (mDevice)
        mDevice->Release();
    if (mD3D)
        mD3D->Release();
}

// GetRenderTarget hands out a reference, which is given back here. Direct3D refuses a reset while
// it is held, so LostDevice calls this too. The null lets a repeated call do nothing.
void RenderDX9::ReleaseBackBuffer()
{
    if (mBackBuffer)
        mBackBuffer->Release();
    mBackBuffer = nullptr;
}

HRESULT RenderDX9::QueryDeviceCaps(D3DCAPS9& caps)
{
    return mDevice->GetDeviceCaps(&caps);
}

void RenderDX9::ReadWindowState(bool& minimized, bool& active)
{
    // Without a window the renderer counts as visible and active, and IsDeviceReady goes by the
    // device's own state.
    minimized = mWindow && mWindow->IsMinimized();
    active = !mWindow || mWindow->IsActive();
}

void RenderDX9::SleepWhileLost()
{
    // Keeps a caller that polls IsDeviceReady from spinning while nothing can be drawn.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void RenderDX9::OnUnsupportedCard()
{
    // When there is no application yet, the error ReadCaps returns is the only report.
    if (app::Application* application = app::Application::Existing())
    {
        application->SetRenderInitFailed();
        application->Finish();
    }
}

// Derives the parameters from mWidth, mHeight, mWindowed and mHandle, which must be set first.
// ResetDevice builds them anew, because a switch may have changed the fields and the desktop its
// format.
LWResultEnum RenderDX9::BuildPresentParameters()
{
    D3DDISPLAYMODE mode{};
    if (FAILED(mD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        return LWResultEnum::Error;
    // CreateDevice and Reset can write into this structure, so each build starts from zeros.
    mPresentParams = D3DPRESENT_PARAMETERS{};
    mPresentParams.BackBufferWidth = mWidth;
    mPresentParams.BackBufferHeight = mHeight;
    mPresentParams.BackBufferCount = 1;
    mPresentParams.hDeviceWindow = mHandle;
    mPresentParams.Windowed = mWindowed ? TRUE : FALSE;
    // Direct3D makes the depth surface together with the back buffer and replaces it on a reset,
    // so LostDevice has none to release.
    mPresentParams.EnableAutoDepthStencil = TRUE;
    mPresentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
    mPresentParams.Flags = 0;
    mPresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (mWindowed)
    {
        // A windowed back buffer takes the desktop's format. Full screen sets its own mode, where
        // a refresh rate of 0 asks for the default one.
        mPresentParams.BackBufferFormat = mode.Format;
        mPresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    }
    else
    {
        mPresentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
        mPresentParams.SwapEffect = D3DSWAPEFFECT_FLIP;
        mPresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
        mPresentParams.FullScreen_RefreshRateInHz = 0;
    }
    return LWResultEnum::Ok;
}

// Copies limits and features into mCaps and turns down a device that lacks 65535 as a vertex
// index, vertex shader 1.1, pixel shader 2.0 or the scissor test. Of these, only the shader case
// also ends the application, through OnUnsupportedCard.
LWResultEnum RenderDX9::ReadCaps()
{
    D3DCAPS9 caps{};
    if (FAILED(QueryDeviceCaps(caps)))
        return LWResultEnum::Error;
    LW_LOG(L"Max texture Width: %d\n") << static_cast<int>(caps.MaxTextureWidth);
    LW_LOG(L"Max texture Height: %d\n") << static_cast<int>(caps.MaxTextureHeight);
    mCaps.mMaxPrimitiveCount = caps.MaxPrimitiveCount;
    mCaps.mMaxTextureWidth = caps.MaxTextureWidth;
    mCaps.mMaxTextureHeight = caps.MaxTextureHeight;
    mCaps.mMaxVertexIndex = caps.MaxVertexIndex;
    // 65535 is the highest value a 16-bit index can hold.
    if (caps.MaxVertexIndex < 65535)
        return LWResultEnum::Error;

    mCaps.mThreeBlendStages = caps.MaxTextureBlendStages >= 3;
    mCaps.mVertexShader10 = caps.VertexShaderVersion >= D3DVS_VERSION(1, 0);
    mCaps.mVertexShader20 = caps.VertexShaderVersion >= D3DVS_VERSION(2, 0);
    mCaps.mPixelShader10 = caps.PixelShaderVersion >= D3DPS_VERSION(1, 0);
    mCaps.mPixelShader20 = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
    // Version words of one kind order like the versions: pixel shader 1.4 ends in 0x0104 and 2.0
    // in 0x0200, so a plain comparison works. Vertex and pixel words have different high halves
    // and must not be compared with each other.
    if (caps.VertexShaderVersion < D3DVS_VERSION(1, 1) || caps.PixelShaderVersion < D3DPS_VERSION(2, 0))
    {
        OnUnsupportedCard();
        return LWResultEnum::Error;
    }

    // Asks about textures used together with the chosen back-buffer format, so
    // BuildPresentParameters must have run before.
    auto supports = [this](D3DFORMAT format) {
        return SUCCEEDED(mD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mPresentParams.BackBufferFormat,
                                                 0, D3DRTYPE_TEXTURE, format));
    };
    mCaps.mDXT1 = supports(D3DFMT_DXT1);
    mCaps.mDXT2 = supports(D3DFMT_DXT2);
    mCaps.mDXT3 = supports(D3DFMT_DXT3);
    mCaps.mDXT4 = supports(D3DFMT_DXT4);
    mCaps.mDXT5 = supports(D3DFMT_DXT5);
    mCaps.mAnisotropicMin = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) != 0;
    mCaps.mAnisotropicMag = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0;
    mCaps.mScissorTest = (caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST) != 0;
    mCaps.mMaxSpriteSize = caps.MaxPointSize;
    return mCaps.mScissorTest ? LWResultEnum::Ok : LWResultEnum::Error;
}

// Each step needs the one before: the present parameters create the device, the device gives the
// caps, and the caps decide the filters PrepareBackBuffer sets. The base class comes last, when
// the device works. An early return leaves what was already created to the destructor.
LWResultEnum RenderDX9::InitRender(app::Window* window, app::RenderInitParam& param)
{
    mWindow = window;
    mHandle = window ? window->GetHandle() : nullptr;
    mWindowed = param.mWindowed;
    mWidth = param.mWidth;
    mHeight = param.mHeight;

    mD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!mD3D)
        return LWResultEnum::Error;
    LWResultEnum r = BuildPresentParameters();
    if (Failed(r))
        return r;
    // The second attempt, with vertex processing in software, runs only when the first fails,
    // since && stops at a success.
    if (FAILED(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mHandle,
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &mPresentParams,
                                  &mDevice)) &&
        FAILED(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mHandle,
                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &mPresentParams,
                                  &mDevice)))
        return LWResultEnum::Error;
    if (Failed(r = ReadCaps()))
        return r;
    if (Failed(r = PrepareBackBuffer()))
        return r;
    return Render::InitRender(window, param);
}

// Minification and magnification each get anisotropic filtering where the caps report it for that
// direction, else linear. Point sampling also switches mipmapping off, so texels come from the top
// level.
LWResultEnum RenderDX9::DoSetSampling(bool point)
{
    const DWORD minFilter = point ? D3DTEXF_POINT : mCaps.mAnisotropicMin ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
    const DWORD magFilter = point ? D3DTEXF_POINT : mCaps.mAnisotropicMag ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
    DeviceCalls call;
    call(mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, minFilter));
    call(mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, magFilter));
    call(mDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, point ? D3DTEXF_NONE : D3DTEXF_LINEAR));
    return call.Result();
}

// A reset puts the device states back to Direct3D's own defaults, so PrepareBackBuffer calls this
// after creation and after a reset alike.
LWResultEnum RenderDX9::SetDefaultStates()
{
    const LWResultEnum filtering = DoSetSampling(false);
    DeviceCalls call;
    // Clamping keeps filtering at one edge of a texture from mixing in texels of the opposite
    // edge.
    call(mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP));
    call(mDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP));
    call(mDevice->SetRenderState(D3DRS_COLORVERTEX, FALSE));
    call(mDevice->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1));
    call(mDevice->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2));
    call(mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW));
    // Destination alpha accumulates.
    call(mDevice->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE));
    // Both alphas count in full: 0.5 drawn over 0.25 leaves 0.75. The separate factors keep this
    // independent of the colour factors DoSetBlendMode sets.
    call(mDevice->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE));
    call(mDevice->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE));
    call(mDevice->SetRenderState(D3DRS_ZENABLE, FALSE));
    // Point lists are drawn only as image sprites.
    call(mDevice->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE));
    // The other states are set even when the filtering failed, but either failure is reported.
    return Failed(filtering) ? filtering : call.Result();
}

LWResultEnum RenderDX9::PrepareBackBuffer()
{
    // The old reference goes first, since GetRenderTarget overwrites the pointer.
    ReleaseBackBuffer();
    mViewport = D3DVIEWPORT9{0, 0, mWidth, mHeight, 0.0f, 1.0f};
    DeviceCalls call;
    // Right after creation or a reset, target 0 is the back buffer. The surface is kept so that
    // DoSetRenderTarget can return to it from a texture.
    call(mDevice->GetRenderTarget(0, &mBackBuffer));
    call(mDevice->SetViewport(&mViewport));
    // Shows one opaque black frame, so that the window has defined contents before the first real
    // one.
    call(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0));
    call(mDevice->Present(nullptr, nullptr, nullptr, nullptr));
    if (Failed(call.Result()))
        return LWResultEnum::Error;
    return SetDefaultStates();
}

// The restore path's counterpart of the PrepareBackBuffer call in InitRender, with ResetState
// added once the device itself is set up.
LWResultEnum RenderDX9::InitDeviceState()
{
    LW_LOG(L"RenderDX9::InitDeviceState()\n");
    LWResultEnum r = PrepareBackBuffer();
    if (Failed(r))
        return r;
    ResetState();
    return LWResultEnum::Ok;
}

// Gives up what would make a reset fail. The recorded commands go first, because they hold raw
// pointers to resources. The objects themselves stay registered, so RestoreResources can walk the
// same lists afterwards. mLost is left to the callers.
void RenderDX9::LostDevice()
{
    LW_LOG(L"RenderDX9::LostDevice()\n");
    DropCommands();
    for (Buffer* buffer : mBuffers)
        buffer->ReleaseDevice();
    for (Texture* texture : mTextures)
        texture->ReleaseDevice();
    for (ShaderImpl* shader : mShaderImpls)
        shader->ReleaseDevice();
    ReleaseBackBuffer();
}

// Expects LostDevice to have run, since Reset fails while default-pool resources exist. Ok means
// that the device is reset and its resources are restored; clearing mLost is up to the caller.
LWResultEnum RenderDX9::ResetDevice()
{
    LW_LOG(L"RenderDX9::ResetDevice()\n");
    LWResultEnum r = BuildPresentParameters();
    if (Failed(r))
        return r;
    const HRESULT hr = mDevice->Reset(&mPresentParams);
    // The failures differ only in what is logged; each of them leaves the resources released for a
    // later attempt.
    switch (hr)
    {
    case D3D_OK:
        LW_LOG(L"\tD3D_OK\n");
        break;
    case D3DERR_DEVICELOST:
        LW_LOG(L"\tD3DERR_DEVICELOST\n");
        return LWResultEnum::Error;
    case D3DERR_DRIVERINTERNALERROR:
        LW_LOG(L"\tD3DERR_DRIVERINTERNALERROR\n");
        return LWResultEnum::Error;
    case D3DERR_OUTOFVIDEOMEMORY:
        LW_LOG(L"\tD3DERR_OUTOFVIDEOMEMORY \n");
        return LWResultEnum::Error;
    default:
        return LWResultEnum::Error;
    }
    if (Failed(r = RestoreResources()))
    {
        // What was restored would block the next reset: all of it goes again,
        // and a later frame resets and restores anew.
        LW_LOG(L"\trestore failed\n");
        (void)LostDevice(); // releasing cannot fail
    }
    // After a failed restore r still holds that error, so the callers keep mLost set.
    return r;
}

// Stops at the first failure with the rest not restored; ResetDevice then releases everything
// again. The device states come last, once the resources are back.
LWResultEnum RenderDX9::RestoreResources()
{
    LWResultEnum r = LWResultEnum::Ok;
    for (Buffer* buffer : mBuffers)
        if (Failed(r = buffer->Restore()))
            return r;
    for (Texture* texture : mTextures)
        if (Failed(r = texture->Restore()))
            return r;
    for (ShaderImpl* shader : mShaderImpls)
        if (Failed(r = shader->Restore()))
            return r;
    return InitDeviceState();
}

// Tells whether a frame can be drawn and carries out the recovery on the way. True needs both a
// device reporting OK and mLost clear. The call that repairs the device still returns false, so
// drawing resumes with the next one.
bool RenderDX9::IsDeviceReady()
{
    bool minimized = false;
    bool active = true;
    ReadWindowState(minimized, active);
    // A minimised window keeps its resources and the device is not queried, so a loss in the
    // meantime is noticed only after the window is back.
    if (mWindowed && minimized)
        return false;
    // In full screen the first call without focus releases the resources, and later ones only
    // wait. mLost stays set, so coming back leads through ResetDevice even if the device itself
    // reports OK.
    if (!mWindowed && (!active || minimized))
    {
        if (mLost)
            SleepWhileLost();
        else
        {
            LostDevice();
            mLost = true;
        }
        return false;
    }
    const HRESULT hr = mDevice->TestCooperativeLevel();
    if (hr == D3D_OK && !mLost)
        return true;
    // Other errors, such as D3DERR_DRIVERINTERNALERROR, do not start a reset; the frame is skipped
    // and the next call asks again.
    if (hr != D3D_OK && hr != D3DERR_DEVICELOST && hr != D3DERR_DEVICENOTRESET)
        return false;
    // Default-pool resources must be gone before a reset, also when the loss
    // happened while the window was minimised and was never seen.
    if (!mLost)
    {
        LostDevice();
        mLost = true;
    }
    // Not reset yet, or back and reporting OK after its resources were
    // released (a deactivated full-screen window): restore now.
    if (hr != D3DERR_DEVICELOST && !Failed(ResetDevice()))
    {
        mLost = false;
        return false;
    }
    // Reached while the device is still lost, when a reset cannot succeed yet, and after a failed
    // reset. mLost stays set, so the next call tries again.
    SleepWhileLost();
    return false;
}

// The released resources count as lost until a reset restores them, so a
// switch that fails halfway is repaired by the next frames.
LWResultEnum RenderDX9::PrepareSwitchScreenMode()
{
    mLost = true;
    LostDevice();
    return LWResultEnum::Ok;
}

// Second half of a switch: PrepareSwitchScreenMode must have released the resources. The new mode
// and size are stored before anything can fail, so after an error mLost is still set and
// IsDeviceReady resets with the new values.
LWResultEnum RenderDX9::SwitchScreenMode(app::RenderInitParam& param)
{
    mWindowed = param.mWindowed;
    mWidth = param.mWidth;
    mHeight = param.mHeight;
    TakeView(param);
    LWResultEnum r = BuildPresentParameters();
    if (Failed(r))
        return r;
    if (Failed(r = ResetDevice()))
        return r;
    mLost = false;
    return LWResultEnum::Ok;
}

LWResultEnum RenderDX9::CreateTexture(std::unique_ptr<Texture>& out)
{
    out = std::make_unique<TextureDX9>(this);
    return LWResultEnum::Ok;
}

// On failure out keeps what it held, and the partly made shader is destroyed on return.
LWResultEnum RenderDX9::CreateShaderImpl(const std::string& vertexText, const std::string& pixelText,
                                         std::unique_ptr<ShaderImpl>& out)
{
    auto shader = std::make_unique<ShaderImplDX9>(this);
    LWResultEnum r = shader->Create(vertexText, pixelText);
    if (Failed(r))
        return r;
    out = std::move(shader);
    return LWResultEnum::Ok;
}

LWResultEnum RenderDX9::CreateGeomShader(std::unique_ptr<ShaderImpl>& out)
{
    return CreateShaderImpl(gVertexShaderGeomText, gPixelShaderGeomText, out);
}

LWResultEnum RenderDX9::CreateTexturedMultShader(std::unique_ptr<ShaderImpl>& out)
{
    return CreateShaderImpl(gVertexShaderTexturedMultText, gPixelShaderTexturedMultText, out);
}

LWResultEnum RenderDX9::CreateTexturedTintShader(std::unique_ptr<ShaderImpl>& out)
{
    return CreateShaderImpl(gVertexShaderTexturedTintText, gPixelShaderTexturedTintText, out);
}

// Clipped and Square share a vertex shader and differ in the pixel shader, while Plain has a pair
// of its own. Count is no kind of sprite and gives an error.
LWResultEnum RenderDX9::CreateTexturedSpriteShader(SpriteShader kind, std::unique_ptr<ShaderImpl>& out)
{
    switch (kind)
    {
    case SpriteShader::Clipped:
        return CreateShaderImpl(gVertexShaderTexturedSpriteText, gPixelShaderTexturedSpriteText, out);
    case SpriteShader::Square:
        return CreateShaderImpl(gVertexShaderTexturedSpriteText, gPixelShaderTexturedSquareSpriteText, out);
    case SpriteShader::Plain:
        return CreateShaderImpl(gVertexShaderTexturedPlainSpriteText, gPixelShaderTexturedPlainSpriteText, out);
    case SpriteShader::Count:
        break;
    }
    return LWResultEnum::Error;
}

// out owns the buffer even when Create fails. The object then stays registered with its format and
// count stored, so Restore can make a dynamic one after a later reset. The reference is taken
// before the move, which leaves the local pointer null.
LWResultEnum RenderDX9::CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool dynamic, std::unique_ptr<Buffer>& out)
{
    auto buffer = std::make_unique<VertexBufferImplDX9>(this);
    VertexBufferImplDX9& created = *buffer;
    out = std::move(buffer);
    return created.Create(format, count, dynamic);
}

// Hands over ownership before the creation call, as for vertex buffers. indexSize is in bytes.
LWResultEnum RenderDX9::CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool dynamic, std::unique_ptr<Buffer>& out)
{
    auto buffer = std::make_unique<IndexBufferImplDX9>(this);
    IndexBufferImplDX9& created = *buffer;
    out = std::move(buffer);
    return created.Create(indexSize, count, dynamic);
}

LWResultEnum RenderDX9::DoClear(uint32_t flags, const Color& color, float depth, uint32_t stencil)
{
    // The mask keeps Direct3D's bits for colour (1), depth (2) and stencil (4), so flags of 15 are
    // passed on as 7.
    return Result(mDevice->Clear(0, nullptr, flags & 7, color.ToARGB(), depth, stencil));
}

LWResultEnum RenderDX9::DoBeginScene()
{
    return Result(mDevice->BeginScene());
}

LWResultEnum RenderDX9::DoEndScene()
{
    return Result(mDevice->EndScene());
}

// A lost device is only logged and reported here; the recovery starts when IsDeviceReady next
// tests the device.
LWResultEnum RenderDX9::DoPresent()
{
    const HRESULT hr = mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (SUCCEEDED(hr))
        return LWResultEnum::Ok;
    LW_LOG(L"mDevice->Present failed\n");
    switch (hr)
    {
    case D3DERR_DEVICELOST:
        LW_LOG(L"\tD3DERR_DEVICELOST\n");
        break;
    case D3DERR_DRIVERINTERNALERROR:
        LW_LOG(L"\tD3DERR_DRIVERINTERNALERROR\n");
        break;
    case D3DERR_INVALIDCALL:
        LW_LOG(L"\tD3DERR_INVALIDCALL\n");
        break;
    case D3DERR_OUTOFVIDEOMEMORY:
        LW_LOG(L"\tD3DERR_OUTOFVIDEOMEMORY\n");
        break;
    case E_OUTOFMEMORY:
        LW_LOG(L"\tE_OUTOFMEMORY\n");
        break;
    default:
        break;
    }
    return LWResultEnum::Error;
}

LWResultEnum RenderDX9::DoSetRenderTarget(Texture* texture)
{
    // Null selects the back buffer. Direct3D sets the viewport to the whole of a new target 0 by
    // itself, so none is set here.
    IDirect3DSurface9* surface = texture ? static_cast<TextureDX9*>(texture)->GetSurface() : mBackBuffer;
    return Result(mDevice->SetRenderTarget(0, surface));
}

LWResultEnum RenderDX9::DoSetShader(ShaderImpl* shader)
{
    // The cast is unchecked and needs a shader made by this renderer. A null shader clears both
    // stages, which returns the device to its fixed pipeline.
    auto* pair = static_cast<ShaderImplDX9*>(shader);
    DeviceCalls call;
    call(mDevice->SetVertexShader(pair ? pair->GetVertexShader() : nullptr));
    call(mDevice->SetPixelShader(pair ? pair->GetPixelShader() : nullptr));
    return call.Result();
}

LWResultEnum RenderDX9::DoSetVertexFormat(uint32_t formatId)
{
    // An id outside the registered formats becomes an error before the lookup.
    if (formatId >= VertexFormat::Count())
        return LWResultEnum::Error;
    return Result(mDevice->SetFVF(VertexFormat::Get(formatId).mFvf));
}

LWResultEnum RenderDX9::DoSetVertexBuffer(Buffer* buffer)
{
    // Needs a buffer made by CreateVertexBuffer, as the cast is unchecked. Null unbinds the
    // stream, and so does a buffer whose device part is released at the moment, since GetD3DBuffer
    // is null then.
    auto* vertices = static_cast<VertexBufferImplDX9*>(buffer);
    return Result(mDevice->SetStreamSource(0, vertices ? vertices->GetD3DBuffer() : nullptr, 0,
                                           vertices ? vertices->GetElementSize() : 0));
}

LWResultEnum RenderDX9::DoSetIndexBuffer(Buffer* buffer)
{
    // No element size is passed, because a Direct3D index buffer has its index format fixed at
    // creation.
    auto* indices = static_cast<IndexBufferImplDX9*>(buffer);
    return Result(mDevice->SetIndices(indices ? indices->GetD3DBuffer() : nullptr));
}

// Opaque shows the texture alone; the other modes multiply it by the diffuse colour. The texture
// stage settings matter only while no pixel shader is set, whereas the blend factors apply in both
// cases. An unknown mode leaves the states as they are.
LWResultEnum RenderDX9::DoSetBlendMode(uint32_t mode)
{
    DeviceCalls call;
    switch (mode)
    {
    case BlendOpaque:
        call(mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE));
        call(mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1));
        call(mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE));
        call(mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1));
        call(mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE));
        break;
    case BlendAlpha:
    case BlendAdditive:
        call(mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
        call(mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
        // For a source of 0.8 with alpha 0.25 over 0.4, BlendAlpha gives 0.2 + 0.3 = 0.5 and
        // BlendAdditive 0.2 + 0.4 = 0.6.
        call(mDevice->SetRenderState(D3DRS_DESTBLEND, mode == BlendAlpha ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE));
        call(mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE));
        call(mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE));
        call(mDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE));
        call(mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
        call(mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE));
        call(mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE));
        break;
    default:
        break;
    }
    return call.Result();
}

LWResultEnum RenderDX9::DoEnableScissor(bool enable)
{
    if (!mCaps.mScissorTest)
        return LWResultEnum::Ok;
    return Result(mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, enable ? TRUE : FALSE));
}

LWResultEnum RenderDX9::DoSetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!mCaps.mScissorTest)
        return LWResultEnum::Ok;
    // RECT holds edges, not a size: x 10 and width 100 give left 10 and right 110, and pixel
    // column 110 is already outside.
    const RECT rect{x, y, x + width, y + height};
    return Result(mDevice->SetScissorRect(&rect));
}

LWResultEnum RenderDX9::DoSetDepth(bool enable, bool write)
{
    DeviceCalls call;
    call(mDevice->SetRenderState(D3DRS_ZENABLE, enable ? TRUE : FALSE));
    // With the depth test off Direct3D writes no depth either, so the write state can stay as it
    // is until the next enable sets it.
    if (enable)
        call(mDevice->SetRenderState(D3DRS_ZWRITEENABLE, write ? TRUE : FALSE));
    return call.Result();
}

// The count is in primitives, not vertices: 2 in a triangle list read 6 vertices from startVertex
// on.
LWResultEnum RenderDX9::DoDrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount)
{
    return Result(mDevice->DrawPrimitive(MapPrimitive(type), startVertex, primitiveCount));
}

// The base vertex is 0, so indices count from the start of the bound vertex buffer. minVertex and
// vertexCount must span the vertices used: indices 8 to 11 need 8 and 4. indexSize is not needed,
// as the bound index buffer knows its format.
LWResultEnum RenderDX9::DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t startIndex,
                                               uint32_t primitiveCount, uint32_t minVertex, uint32_t vertexCount)
{
    return Result(mDevice->DrawIndexedPrimitive(MapPrimitive(type), 0, minVertex, vertexCount, startIndex,
                                                primitiveCount));
}
}
