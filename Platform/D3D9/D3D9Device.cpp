// Creation and lifetime of the device, loss and reset, presentation,
// resource creation, render targets, scenes and clears.
//
// Sections: helpers and the layer's controls; creation and lifetime; caps,
// cooperation, reset, present; resources; targets, scene, clear.

#include "Platform/D3D9/D3D9Device.h"

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/D3D9VertexLayout.h"
#include "Platform/D3D9/GL.h"
#include "Platform/Win32/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace
{
// Devices enter this list in their constructor and leave it in their destructor. The pointers own
// nothing; the list lets ReleaseDestroyedWindow find the devices that draw on a dying window.
std::vector<D3D9Device*> gDevices;
// The device whose context MakeCurrent last bound. It must go back to null whenever that context
// may no longer be current, or MakeCurrent would skip the switch and GL calls would reach the
// wrong context.
D3D9Device* gCurrentDevice = nullptr;

// Direct3D 9 loses a full-screen device when its window loses the focus and
// lets it be reset when the focus returns; the window's focus events say so.
int WatchFocus(void* watcher, SDL_Event* event)
{
    // The watcher is the device that Create registered; its destructor removes the watch before
    // the pointer goes stale.
    D3D9Device* device = static_cast<D3D9Device*>(watcher);
    // Focus changes do not lose a windowed device, and events of other windows are not this
    // device's concern.
    if (event->type != SDL_WINDOWEVENT || device->Windowed() ||
        SDL_GetWindowFromID(event->window.windowID) != device->SdlWindow())
        return 0;
    if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        device->Lose();
    else if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        device->Regain();
    // SDL ignores the result of an event watch, so 0 does not hold the event back from others.
    return 0;
}

// Hands out a new resource once its storage exists; otherwise releases it.
template <class Resource, class Interface>
HRESULT HandOut(Resource* created, Interface** out)
{
    // The callers have set *out to null beforehand, so a failed allocation leaves the application
    // with a null pointer.
    if (!created->Allocate())
    {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = created;
    return D3D_OK;
}

// Checks what can be judged without a context. The size limit of the adapter is tested later, in
// ApplyPresentParameters, once sizes of 0 have been filled in from the window.
bool ValidPresentParameters(const D3DPRESENT_PARAMETERS& params)
{
    // There is a single mBackBuffer, so a count of 2 or more fails; 0 passes and later becomes 1.
    if (params.BackBufferCount > 1 || params.MultiSampleType != D3DMULTISAMPLE_NONE)
        return false;
    if (params.BackBufferFormat != D3DFMT_UNKNOWN && params.BackBufferFormat != D3DFMT_X8R8G8B8 &&
        params.BackBufferFormat != D3DFMT_A8R8G8B8)
        return false;
    // A size of 0 means "take the window's", which is allowed in windowed mode alone: 0x720 passes
    // windowed and fails full screen.
    if (!params.Windowed && (params.BackBufferWidth == 0 || params.BackBufferHeight == 0))
        return false;
    // The depth format counts only when a depth buffer is asked for; otherwise the field may hold
    // anything.
    if (params.EnableAutoDepthStencil && params.AutoDepthStencilFormat != D3DFMT_D24S8 &&
        params.AutoDepthStencilFormat != D3DFMT_D24X8 && params.AutoDepthStencilFormat != D3DFMT_D16)
        return false;
    return true;
}

}

// One switch for all devices. Refuse reads it to choose between failing a misuse and logging it
// once.
bool gStrictValidation = false;

void D3D9SetStrictValidation(bool strict)
{
    gStrictValidation = strict;
}

bool D3D9StrictValidation()
{
    return gStrictValidation;
}

// The cast needs a pointer to a device created by this layer; null is ignored. This and
// D3D9RegainDevice drive by hand the same changes that the focus events cause.
void D3D9LoseDevice(IDirect3DDevice9* device)
{
    if (device)
        static_cast<D3D9Device*>(device)->Lose();
}

void D3D9RegainDevice(IDirect3DDevice9* device)
{
    if (device)
        static_cast<D3D9Device*>(device)->Regain();
}

uint64_t D3D9DrawCallCount(IDirect3DDevice9* device)
{
    return device ? static_cast<D3D9Device*>(device)->DrawCalls() : 0;
}

namespace
{
// Before the window layer frees a window's SDL window, devices drawing on it
// drop their context, so nothing touches the freed window; their later calls
// draw nothing.
void ReleaseDestroyedWindow(HWND window)
{
    // The whole list is walked because several devices may draw on one window; ReleaseWindow
    // ignores a window that is not its own.
    for (D3D9Device* device : gDevices)
        device->ReleaseWindow(window);
}
}

// For code that binds a GL context without going through MakeCurrent: afterwards the next
// MakeCurrent of whichever device really switches.
void D3D9ForgetCurrentContext()
{
    D3D9Device::ForgetCurrentContext();
}

// ---------------------------------------------------------------------------
// Creation and lifetime

D3D9Device::D3D9Device(const D3D9AdapterInfo& adapter, HWND window)
    : mAdapter(adapter), mWindow(window), mBackBuffer(this)
{
    // Registered before anything can fail, so the destructor finds the entry even when Create
    // gives up early.
    gDevices.push_back(this);
    win32::SetWindowDestroyedHook(&ReleaseDestroyedWindow);
}

SDL_Window* D3D9Device::SdlWindow() const
{
    return mContext ? mContext->Window() : nullptr;
}

// Also runs for a device that Create abandoned, where mContext may be null and there are no GL
// objects to free. With a context, the GL clean-up comes first, while that context is current.
D3D9Device::~D3D9Device()
{
    if (mContext)
    {
        MakeCurrent();
        UnbindAll();
        for (auto& entry : mPrograms)
            DeleteShaderProgram(entry.second);
        mPrograms.clear();
        glDeleteSamplers(D3D9_SAMPLER_STAGES, mSamplers);
        glDeleteVertexArrays(1, &mVertexArray);
        // Destroyed by hand because members are destructed only after this body, and the
        // framebuffer has to go while the context is known to be current.
        mBackBuffer.Destroy();
    }
    // A later device could be allocated at this same address; with the old pointer kept, its
    // MakeCurrent would wrongly return early.
    if (gCurrentDevice == this)
        gCurrentDevice = nullptr;
    gDevices.erase(std::find(gDevices.begin(), gDevices.end(), this));
    // SDL would otherwise go on calling WatchFocus with a deleted device.
    if (mWatchesFocus)
        SDL_DelEventWatch(WatchFocus, this);
}

// Builds the device in dependent steps: the context, then the GL objects that need it, then the
// back buffer and default states through ApplyPresentParameters. A failure after construction goes
// through Release, which runs the destructor. On success params returns the values really used,
// such as a filled-in size.
HRESULT D3D9Device::Create(const D3D9AdapterInfo& adapter, HWND window, DWORD behaviorFlags,
    D3DPRESENT_PARAMETERS* params, D3D9Device** out)
{
    const DWORD processing = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
        D3DCREATE_MIXED_VERTEXPROCESSING;
    // At least one vertex processing flag is required, as in Direct3D. The flags have no further
    // effect here.
    if (!out || !params || (behaviorFlags & processing) == 0 || !ValidPresentParameters(*params))
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    HWND deviceWindow = params->hDeviceWindow ? params->hDeviceWindow : window;
    D3D9Device* device = new D3D9Device(adapter, deviceWindow);
    device->mContext = GLContext::Create(deviceWindow, int(params->BackBufferWidth), int(params->BackBufferHeight));
    if (!device->mContext)
    {
        device->Release();
        return D3DERR_NOTAVAILABLE;
    }
    // A context that owns its window gets no focus watch, so focus events do not lose such a
    // device.
    if (!device->mContext->OwnsWindow())
    {
        SDL_AddEventWatch(WatchFocus, device);
        device->mWatchesFocus = true;
    }
    device->MakeCurrent();
    // Core-profile GL cannot draw without a vertex array object, so one is made per device and
    // left bound.
    glGenVertexArrays(1, &device->mVertexArray);
    glBindVertexArray(device->mVertexArray);
    // Values not interpolated come from a primitive's first vertex, as in Direct3D.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glGenSamplers(D3D9_SAMPLER_STAGES, device->mSamplers);
    // A sampler object bound to a unit overrides the sampling parameters stored in the texture.
    // That keeps sampler state with the stage, as Direct3D has it, when textures are swapped.
    for (UINT stage = 0; stage < D3D9_SAMPLER_STAGES; ++stage)
        glBindSampler(stage, device->mSamplers[stage]);
    const HRESULT result = device->ApplyPresentParameters(*params);
    if (FAILED(result))
    {
        device->Release();
        return result;
    }
    *params = device->mParams;
    *out = device;
    return D3D_OK;
}

ULONG D3D9Device::AddRef()
{
    return ++mRefs;
}

ULONG D3D9Device::Release()
{
    // The count is already 0 while the destructor runs, so a Release arriving then returns here
    // instead of deleting the device a second time.
    if (mRefs == 0)
        return 0;
    // Kept in a local because mRefs may not be read after the delete.
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

// Has to come before GL work, since several devices may take turns on the thread. It needs
// mContext; the check makes repeated calls cheap.
void D3D9Device::MakeCurrent()
{
    if (gCurrentDevice == this)
        return;
    mContext->MakeCurrent();
    gCurrentDevice = this;
}

void D3D9Device::ReleaseWindow(HWND window)
{
    if (window != mWindow || !mContext)
        return;
    // The context object itself stays, so mContext remains valid for later calls after the window
    // has gone.
    mContext->ReleaseWindow();
    if (gCurrentDevice == this)
        gCurrentDevice = nullptr;
}

void D3D9Device::ForgetCurrentContext()
{
    gCurrentDevice = nullptr;
}

// The lists take no reference, so a resource has to call Untrack before it dies.
// LiveDefaultPoolObjects walks them before a Reset.
void D3D9Device::Track(D3D9Texture* texture)
{
    mTextures.push_back(texture);
}

void D3D9Device::Untrack(D3D9Texture* texture)
{
    // The object must have been tracked: erasing the end iterator is undefined. The same holds for
    // the other two Untrack overloads.
    mTextures.erase(std::find(mTextures.begin(), mTextures.end(), texture));
}

void D3D9Device::Track(D3D9VertexBuffer* buffer)
{
    mVertexBuffers.push_back(buffer);
}

void D3D9Device::Untrack(D3D9VertexBuffer* buffer)
{
    mVertexBuffers.erase(std::find(mVertexBuffers.begin(), mVertexBuffers.end(), buffer));
}

void D3D9Device::Track(D3D9IndexBuffer* buffer)
{
    mIndexBuffers.push_back(buffer);
}

void D3D9Device::Untrack(D3D9IndexBuffer* buffer)
{
    mIndexBuffers.erase(std::find(mIndexBuffers.begin(), mIndexBuffers.end(), buffer));
}

// Deletes the linked programs that have this shader as either of the first two parts of their key.
// Keys hold addresses, so a new shader at a reused address would otherwise match a program linked
// from the old one.
void D3D9Device::ForgetPrograms(const void* shader)
{
    for (auto it = mPrograms.begin(); it != mPrograms.end();)
    {
        if (std::get<0>(it->first) != shader && std::get<1>(it->first) != shader)
        {
            ++it;
            continue;
        }
        // mCurrentProgram points into the map, so it has to be cleared before the entry is erased.
        if (mCurrentProgram == &it->second)
            mCurrentProgram = nullptr;
        DeleteShaderProgram(it->second);
        it = mPrograms.erase(it);
    }
}

// Common to Create and Reset. A failure can leave the device partly changed, so Create then
// releases it and Reset leaves it in need of another reset.
HRESULT D3D9Device::ApplyPresentParameters(const D3DPRESENT_PARAMETERS& params)
{
    mParams = params;
    if (mParams.BackBufferCount == 0)
        mParams.BackBufferCount = 1;
    if (mParams.BackBufferFormat == D3DFMT_UNKNOWN)
        mParams.BackBufferFormat = mAdapter.displayMode.Format;
    // A windowed back buffer of size 0 takes the window's size.
    if (mParams.BackBufferWidth == 0 || mParams.BackBufferHeight == 0)
    {
        int width = 0;
        int height = 0;
        mContext->GetDrawableSize(&width, &height);
        // Each missing side is filled in separately: 0x600 on an 800x500 window becomes 800x600. A
        // window with no drawable yet reports 0, which is raised to 1 so that the back buffer is
        // never empty.
        if (mParams.BackBufferWidth == 0)
            mParams.BackBufferWidth = UINT(std::max(width, 1));
        if (mParams.BackBufferHeight == 0)
            mParams.BackBufferHeight = UINT(std::max(height, 1));
    }
    // Tested after the filling-in, so sizes taken from the window are covered too.
    if (mParams.BackBufferWidth > mAdapter.maxTextureSize || mParams.BackBufferHeight > mAdapter.maxTextureSize)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    if (!CreateBackBuffer())
        return D3DERR_OUTOFVIDEOMEMORY;
    // Every interval other than IMMEDIATE waits for one refresh, including the default of 0.
    mContext->SetSwapInterval(mParams.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // Comes after CreateBackBuffer because the viewport and scissor rectangle take their size from
    // the new back buffer.
    ResetStates();
    return D3D_OK;
}

bool D3D9Device::DrawableHasBackBufferSize() const
{
    int width = 0;
    int height = 0;
    mContext->GetDrawableSize(&width, &height);
    return UINT(width) == mParams.BackBufferWidth && UINT(height) == mParams.BackBufferHeight;
}

bool D3D9Device::BackBufferFitsWindow() const
{
    // The window's framebuffer has no alpha: a back buffer that keeps alpha
    // is a framebuffer of its own.
    return DrawableHasBackBufferSize() && mParams.BackBufferFormat != D3DFMT_A8R8G8B8;
}

// The last argument says whether drawing can go straight to the window's framebuffer, which saves
// Present the copy.
bool D3D9Device::CreateBackBuffer()
{
    return mBackBuffer.Create(mParams.BackBufferWidth, mParams.BackBufferHeight, mParams.BackBufferFormat,
        mParams.EnableAutoDepthStencil != 0, BackBufferFitsWindow());
}

// Every state at its Direct3D 9 default, the back buffer as target.
void D3D9Device::ResetStates()
{
    // Render targets, textures, buffers and shaders set before a Reset do not stay bound after it.
    UnbindAll();
    std::fill(std::begin(mRenderStates), std::end(mRenderStates), 0);
    // The depth test starts on only when the device has a depth buffer of its own.
    mRenderStates[D3DRS_ZENABLE] = mParams.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    mRenderStates[D3DRS_ZWRITEENABLE] = TRUE;
    mRenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    mRenderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    mRenderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    mRenderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    mRenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    mRenderStates[D3DRS_LIGHTING] = TRUE;
    mRenderStates[D3DRS_COLORVERTEX] = TRUE;
    mRenderStates[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    mRenderStates[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    mRenderStates[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    const float pointSize = 1.0f;
    // Render states are DWORDs, and Direct3D passes float states by their bits: 1.0f is stored as
    // 0x3F800000, not as 1.
    std::memcpy(&mRenderStates[D3DRS_POINTSIZE], &pointSize, sizeof pointSize);
    mRenderStates[D3DRS_POINTSPRITEENABLE] = FALSE;
    // One bit per channel: red 1, green 2, blue 4, alpha 8, so 0xF writes all four.
    mRenderStates[D3DRS_COLORWRITEENABLE] = 0xF;
    mRenderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    mRenderStates[D3DRS_SCISSORTESTENABLE] = FALSE;
    mRenderStates[D3DRS_SEPARATEALPHABLENDENABLE] = FALSE;
    mRenderStates[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    mRenderStates[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    mRenderStates[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (auto& sampler : mSamplerStates)
    {
        std::fill(std::begin(sampler), std::end(sampler), 0);
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (UINT stage = 0; stage < kStageCount; ++stage)
    {
        std::fill(std::begin(mStageStates[stage]), std::end(mStageStates[stage]), 0);
        // Stage 0 modulates the texture with the current colour; a disabled stage 1 ends the chain
        // there.
        mStageStates[stage][D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        mStageStates[stage][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        mStageStates[stage][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        mStageStates[stage][D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        mStageStates[stage][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        mStageStates[stage][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    }
    std::fill(std::begin(mVertexConstants), std::end(mVertexConstants), 0.0f);
    std::fill(std::begin(mPixelConstants), std::end(mPixelConstants), 0.0f);
    // The constants were cleared above, so their versions move on to mark earlier uploads as out
    // of date.
    ++mVertexConstantsVersion;
    ++mPixelConstantsVersion;
    mFVF = 0;
    mLayout = VertexLayout();
    mStreamOffset = 0;
    mStreamStride = 0;
    mInScene = false;
    mViewport = {0, 0, mBackBuffer.Width(), mBackBuffer.Height(), 0.0f, 1.0f};
    mScissor = {0, 0, LONG(mBackBuffer.Width()), LONG(mBackBuffer.Height())};
    // Goes up wherever the viewport, the target or its row order may have changed: here, in
    // Present, SetRenderTarget and SetViewport.
    ++mFixupVersion;
    // Everything cached as applied to GL is marked stale; the two masks below hold one bit per
    // stage, all set.
    mTargetDirty = mRasterDirty = mScissorDirty = mInputDirty = true;
    mSamplersDirty = mTexturesDirty = ~0u;
}

void D3D9Device::UnbindAll()
{
    // The casts give each null the pointer type of its slot.
    BindObject(mTarget, static_cast<D3D9Texture*>(nullptr));
    for (D3D9Texture*& texture : mBoundTextures)
        BindObject(texture, static_cast<D3D9Texture*>(nullptr));
    BindObject(mStream, static_cast<D3D9VertexBuffer*>(nullptr));
    BindObject(mIndices, static_cast<D3D9IndexBuffer*>(nullptr));
    BindObject(mVertexShader, static_cast<D3D9VertexShader*>(nullptr));
    BindObject(mPixelShader, static_cast<D3D9PixelShader*>(nullptr));
}

// Counts default-pool objects the application still holds, which Direct3D wants released before a
// Reset. Managed ones may stay: two managed textures and one default-pool vertex buffer, all held,
// give 1. The back buffer adds at most 1, however many references it has.
UINT D3D9Device::LiveDefaultPoolObjects() const
{
    UINT live = mBackBuffer.AppRefs() > 0 ? 1 : 0;
    for (const D3D9Texture* texture : mTextures)
        live += texture->Pool() == D3DPOOL_DEFAULT && texture->AppRefs() > 0;
    for (const D3D9VertexBuffer* buffer : mVertexBuffers)
        live += buffer->Pool() == D3DPOOL_DEFAULT && buffer->AppRefs() > 0;
    for (const D3D9IndexBuffer* buffer : mIndexBuffers)
        live += buffer->Pool() == D3DPOOL_DEFAULT && buffer->AppRefs() > 0;
    return live;
}

// True tells the caller to fail the call, false to carry on. Each misuse is one bit in
// mReportedMisuse, so a hundred nested BeginScene calls on a tolerant device write a single log
// line.
bool D3D9Device::Refuse(Misuse misuse, const char* what)
{
    if (gStrictValidation)
        return true;
    if ((mReportedMisuse & misuse) == 0)
    {
        D3D9Log("D3D9: %s (tolerated)\n", what);
        mReportedMisuse |= misuse;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Caps, cooperation, reset, present

HRESULT D3D9Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    FillDeviceCaps(mAdapter, caps);
    return D3D_OK;
}

// Lost means that Reset would still fail; NotReset means that the application may try it now.
HRESULT D3D9Device::TestCooperativeLevel()
{
    switch (mCooperation)
    {
    case Cooperation::Lost: return D3DERR_DEVICELOST;
    case Cooperation::NotReset: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
    }
}

void D3D9Device::Lose()
{
    mCooperation = Cooperation::Lost;
}

// Only a lost device moves on. An operational one that gains focus stays operational and needs no
// Reset.
void D3D9Device::Regain()
{
    if (mCooperation == Cooperation::Lost)
        mCooperation = Cooperation::NotReset;
}

// Refused while the device is lost; Regain has to come first. Only a Reset that gets to the end
// makes the device operational again.
HRESULT D3D9Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params || !ValidPresentParameters(*params))
        return D3DERR_INVALIDCALL;
    if (mCooperation == Cooperation::Lost)
        return D3DERR_DEVICELOST;
    const UINT live = LiveDefaultPoolObjects();
    if (live > 0)
    {
        // Written at each such Reset with the count, whereas the message from Refuse appears once
        // per device.
        D3D9Log("D3D9: Reset with %u default-pool object(s) alive\n", live);
        if (Refuse(MisuseLiveDefaultPool, "Reset with default-pool objects alive"))
        {
            mCooperation = Cooperation::NotReset;
            return D3DERR_INVALIDCALL;
        }
    }
    const HRESULT result = ApplyPresentParameters(*params);
    if (FAILED(result))
    {
        mCooperation = Cooperation::NotReset;
        return result;
    }
    *params = mParams;
    mCooperation = Cooperation::Operational;
    return D3D_OK;
}

HRESULT D3D9Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion)
{
    if (sourceRect || destRect || dirtyRegion)
        return D3DERR_INVALIDCALL;
    // Both Lost and NotReset give DEVICELOST here; TestCooperativeLevel tells them apart.
    if (mCooperation != Cooperation::Operational)
        return D3DERR_DEVICELOST;
    MakeCurrent();
    int width = 0;
    int height = 0;
    mContext->GetDrawableSize(&width, &height);
    // A back buffer on the window is already in place. One of its own is copied to framebuffer 0,
    // with top and bottom swapped in the destination rectangle to turn the image over.
    if (!mBackBuffer.OnWindow())
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mBackBuffer.Framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor test clips blits too, so a rectangle left from drawing would cut the
        // picture.
        glDisable(GL_SCISSOR_TEST);
        // The back buffer's first row is the top; the window's is the bottom.
        glBlitFramebuffer(0, 0, GLint(mBackBuffer.Width()), GLint(mBackBuffer.Height()), 0, height, width, 0,
            GL_COLOR_BUFFER_BIT, DrawableHasBackBufferSize() ? GL_NEAREST : GL_LINEAR);
        // The copy changed the framebuffer binding and the scissor test, so the next draw has to
        // set both again.
        mTargetDirty = mScissorDirty = true;
    }
    mContext->Swap();
    // Presenting hands the frame to the driver, as it does in Direct3D, also
    // where the swap is none (offscreen surfaces): the frame is rasterised
    // while the next one is recorded instead of at the next wait.
    glFlush();
    // The window changed size (or came back to it): the next frame draws
    // where it fits. A window without a drawable (not shown yet) changes
    // nothing.
    if (width > 0 && height > 0 && BackBufferFitsWindow() != mBackBuffer.OnWindow())
    {
        if (!CreateBackBuffer())
            return D3DERR_DRIVERINTERNALERROR;
        // Moving between the window and a framebuffer of its own can reverse the row order, so
        // what depends on it must be worked out again.
        ++mFixupVersion;
        mTargetDirty = mRasterDirty = mScissorDirty = true;
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Resources

HRESULT D3D9Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
    IDirect3DTexture9** texture, HANDLE* sharedHandle)
{
    if (!texture || sharedHandle || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // A level count of 0 passes; in Direct3D 9 it asks for the full mip chain.
    if (width > mAdapter.maxTextureSize || height > mAdapter.maxTextureSize || levels > 32)
        return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    // Render target and dynamic are allowed one at a time and in the default pool only, so a
    // dynamic managed texture fails.
    if ((usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) != 0 ||
        ((usage & D3DUSAGE_RENDERTARGET) && (usage & D3DUSAGE_DYNAMIC)) || (usage != 0 && pool != D3DPOOL_DEFAULT))
        return D3DERR_INVALIDCALL;
    if (FAILED(CheckFormat(mAdapter, usage, D3DRTYPE_TEXTURE, format)))
        return D3DERR_INVALIDCALL;
    return HandOut(new D3D9Texture(this, width, height, levels, usage, format, pool), texture);
}

HRESULT D3D9Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
    IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle)
{
    // Dynamic buffers need the default pool, while WRITEONLY goes with either pool.
    if (!buffer || sharedHandle || length == 0 || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED) ||
        (usage & ~(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) != 0 ||
        ((usage & D3DUSAGE_DYNAMIC) && pool != D3DPOOL_DEFAULT))
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    return HandOut(new D3D9VertexBuffer(this, length, usage, pool, 0), buffer);
}

HRESULT D3D9Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
    IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle)
{
    if (!buffer || sharedHandle || length == 0 || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED) ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        (usage & ~(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) != 0 ||
        ((usage & D3DUSAGE_DYNAMIC) && pool != D3DPOOL_DEFAULT))
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The last argument is the index size in bytes, 4 or 2.
    return HandOut(new D3D9IndexBuffer(this, length, usage, pool, format == D3DFMT_INDEX32 ? 4 : 2), buffer);
}

// The caller names Shader, and Interface follows from the out pointer. On success the new object
// receives the blob and the GL shader; on failure *shader stays null and the compile result is
// returned.
template <class Shader, class Interface>
HRESULT D3D9Device::CreateShaderObject(const DWORD* function, ShaderStage stage, Interface** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    // The GL shader is created in whichever context is current, so this device's must be bound
    // first.
    MakeCurrent();
    ShaderBlob blob;
    unsigned glShader = 0;
    const HRESULT result = CompileShaderBlob(function, stage, blob, glShader);
    if (SUCCEEDED(result))
        *shader = new Shader(this, std::move(blob), glShader);
    return result;
}

HRESULT D3D9Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader)
{
    return CreateShaderObject<D3D9VertexShader>(function, ShaderStage::Vertex, shader);
}

HRESULT D3D9Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader)
{
    return CreateShaderObject<D3D9PixelShader>(function, ShaderStage::Pixel, shader);
}

// ---------------------------------------------------------------------------
// Targets, scene, clear

UINT D3D9Device::TargetWidth() const
{
    // A null mTarget stands for the back buffer.
    return mTarget ? mTarget->Width() : mBackBuffer.Width();
}

UINT D3D9Device::TargetHeight() const
{
    return mTarget ? mTarget->Height() : mBackBuffer.Height();
}

// Turns a Direct3D row range, counted from the top, into the lowest GL row of the same area. For
// rows 100 to 200 on a target 480 high, a top-first target gives 100 and a bottom-first one 480 -
// 200 = 280.
int D3D9Device::TargetRow(LONG top, LONG bottom) const
{
    return int(TargetTopFirst() ? top : LONG(TargetHeight()) - bottom);
}

HRESULT D3D9Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (index != 0 || !surface)
        return D3DERR_INVALIDCALL;
    D3D9Texture* target = nullptr;
    if (surface != &mBackBuffer)
    {
        // The cast turns away surfaces that are not texture levels. The level must also be level 0
        // of a render-target texture made by this device.
        D3D9TextureSurface* level = dynamic_cast<D3D9TextureSurface*>(surface);
        if (!level || level->Texture()->Device() != this || !level->Texture()->IsRenderTarget() || level->Level() != 0)
            return D3DERR_INVALIDCALL;
        target = level->Texture();
    }
    // Bound before the lines below, because TargetWidth and TargetHeight read mTarget.
    BindObject(mTarget, target);
    // As in Direct3D 9, a new target resets the viewport and the scissor
    // rectangle to the whole target.
    mViewport = {0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
    mScissor = {0, 0, LONG(TargetWidth()), LONG(TargetHeight())};
    ++mFixupVersion;
    mTargetDirty = mScissorDirty = true;
    return D3D_OK;
}

// The surface is returned with an added reference, which the caller has to release.
HRESULT D3D9Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (index != 0 || !surface)
        return D3DERR_INVALIDCALL;
    *surface = mTarget ? static_cast<IDirect3DSurface9*>(mTarget->Surface(0)) : &mBackBuffer;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT D3D9Device::BeginScene()
{
    // Refuse is reached only inside a scene. The scene is a flag, not a count: when nesting is
    // tolerated, one EndScene closes both BeginScene calls.
    if (mInScene && Refuse(MisuseNestedScene, "BeginScene inside a scene"))
        return D3DERR_INVALIDCALL;
    mInScene = true;
    return D3D_OK;
}

HRESULT D3D9Device::EndScene()
{
    if (!mInScene && Refuse(MisuseNoScene, "EndScene outside a scene"))
        return D3DERR_INVALIDCALL;
    mInScene = false;
    return D3D_OK;
}

// Direct3D clears ignore the write masks and stay within the viewport, while glClear obeys the
// masks and ignores the viewport. So the masks are opened first and the area is imposed through
// the scissor test.
HRESULT D3D9Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0)
        return D3DERR_INVALIDCALL;
    // The depth buffer belongs to the back buffer and serves a texture target only if that is no
    // larger either way. With an 800x600 back buffer, a 512x512 target has depth and a 1024x1024
    // one has not.
    const bool hasDepth = mParams.EnableAutoDepthStencil &&
        (!mTarget || (mTarget->Width() <= mBackBuffer.Width() && mTarget->Height() <= mBackBuffer.Height()));
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !hasDepth)
        return D3DERR_INVALIDCALL;
    // A lost device accepts the call and draws nothing; Present is where the application learns of
    // the loss.
    if (mCooperation != Cooperation::Operational)
        return D3D_OK;
    MakeCurrent();
    ApplyTarget();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // D3DCOLOR holds alpha, red, green and blue from the top byte down: 0xFF336699 gives red
        // 0.2, green 0.4, blue 0.6 and alpha 1.
        glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
            float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER)
    {
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL)
    {
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The cleared area is the viewport, within the scissor rectangle when the
    // test is on, within each rectangle when some are given.
    RECT area = {LONG(mViewport.X), LONG(mViewport.Y), LONG(mViewport.X + mViewport.Width),
        LONG(mViewport.Y + mViewport.Height)};
    if (mRenderStates[D3DRS_SCISSORTESTENABLE])
        area = {std::max(area.left, mScissor.left), std::max(area.top, mScissor.top),
            std::min(area.right, mScissor.right), std::min(area.bottom, mScissor.bottom)};
    glEnable(GL_SCISSOR_TEST);
    // With no rectangles the loop runs once over the whole area.
    const DWORD pieces = count > 0 ? count : 1;
    for (DWORD i = 0; i < pieces; ++i)
    {
        RECT piece = area;
        if (count > 0)
            piece = {std::max(area.left, rects[i].x1), std::max(area.top, rects[i].y1),
                std::min(area.right, rects[i].x2), std::min(area.bottom, rects[i].y2)};
        // Areas that do not overlap come out reversed: a viewport ending at 100 and a rectangle
        // starting at 120 give left 120, right 100. glScissor rejects negative sizes, so such
        // pieces are skipped.
        if (piece.right <= piece.left || piece.bottom <= piece.top)
            continue;
        glScissor(piece.left, TargetRow(piece.top, piece.bottom), piece.right - piece.left, piece.bottom - piece.top);
        glClear(mask);
    }
    // The masks and the scissor box were changed behind the cached state, so the next draw must
    // apply its own again.
    mRasterDirty = mScissorDirty = true;
    return D3D_OK;
}

HRESULT D3D9Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    // Measured against the current target, so the target has to be set first. On one 640 wide, X
    // 600 with width 40 just fits and X 601 fails. A refused viewport leaves the old one in force.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > TargetWidth() || viewport->Y + viewport->Height > TargetHeight() ||
        viewport->MinZ < 0.0f || viewport->MaxZ > 1.0f || viewport->MinZ > viewport->MaxZ)
        return D3DERR_INVALIDCALL;
    mViewport = *viewport;
    ++mFixupVersion;
    mTargetDirty = true;
    return D3D_OK;
}

HRESULT D3D9Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = mViewport;
    return D3D_OK;
}

HRESULT D3D9Device::SetScissorRect(const RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    // Kept as given, even if it reaches past the target; Clear cuts it to the viewport when the
    // test is on.
    mScissor = *rect;
    mScissorDirty = true;
    return D3D_OK;
}

HRESULT D3D9Device::GetScissorRect(RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = mScissor;
    return D3D_OK;
}
}
