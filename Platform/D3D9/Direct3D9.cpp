// Direct3DCreate9 and the adapter: what OpenGL offers, found out once by a
// probe context, answered as Direct3D 9 capabilities.

#include "Platform/D3D9/D3D9Device.h"
#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GL.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace d3d9
{
namespace
{
// A core profile has no single extension string, so the names are fetched one by one. Comparing
// whole names keeps a longer name with the same beginning from matching. Needs a current context.
bool HasExtension(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// Copies what is needed into adapter, because the probe context is destroyed on return.
bool ProbeAdapter(D3D9AdapterInfo& adapter)
{
    // With no window given, the context makes a small hidden one of its own.
    std::unique_ptr<GLContext> probe = GLContext::Create(nullptr, 16, 16);
    // SDL makes a new context current as it creates it, without the device class taking part, so
    // this call precedes even the null check.
    D3D9Device::ForgetCurrentContext();
    if (!probe)
        return false;
    probe->MakeCurrent();
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    adapter.maxTextureSize = DWORD(maxTexture);
    // The limit may be queried only where one of these extensions exists; otherwise maxAnisotropy
    // keeps its initial value.
    if (HasExtension("GL_ARB_texture_filter_anisotropic") || HasExtension("GL_EXT_texture_filter_anisotropic"))
    {
        GLfloat maxAnisotropy = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAnisotropy);
        adapter.maxAnisotropy = DWORD(maxAnisotropy);
    }
    adapter.blockCompression = HasExtension("GL_EXT_texture_compression_s3tc");
    // Starts at 1 so that a failed query still gives a usable range. The second entry is the upper
    // end, and the result is never below 1.
    GLfloat pointSizes[2] = {1.0f, 1.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, pointSizes);
    adapter.maxPointSize = pointSizes[1] >= 1.0f ? pointSizes[1] : 1.0f;

    SDL_DisplayMode mode{};
    adapter.displayMode.Format = D3DFMT_X8R8G8B8;
    // SDL returns 0 on success. On failure the size and refresh rate keep their initial values,
    // and the probe goes on.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        adapter.displayMode.Width = UINT(mode.w);
        adapter.displayMode.Height = UINT(mode.h);
        adapter.displayMode.RefreshRate = UINT(mode.refresh_rate);
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    D3D9Log("D3D9: OpenGL %s on %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        renderer ? renderer : "?");
    // A limit of 0 means the query gave nothing usable, and Direct3DCreate9 then returns null.
    return adapter.maxTextureSize > 0;
}

// Answers from its own copy of the probed values, so queries need no GL context.
class Direct3D9 final : public IDirect3D9
{
public:
    explicit Direct3D9(const D3D9AdapterInfo& adapter) : mAdapter(adapter) {}

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (adapter != D3DADAPTER_DEFAULT || !mode)
            return D3DERR_INVALIDCALL;
        *mode = mAdapter.displayMode;
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
        D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override
    {
        if (adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        // Bad arguments are an invalid call, while a device type other than HAL is a valid
        // question answered with "not available".
        if (deviceType != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        return CheckFormat(mAdapter, usage, resourceType, checkFormat);
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override
    {
        if (adapter != D3DADAPTER_DEFAULT || !caps)
            return D3DERR_INVALIDCALL;
        if (deviceType != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        FillDeviceCaps(mAdapter, caps);
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND window, DWORD behaviorFlags,
        D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override
    {
        if (adapter != D3DADAPTER_DEFAULT || !device)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (deviceType != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        // The caller's pointer was cleared above, so an early return leaves null there. Create
        // fills this local, which is handed on along with its result.
        D3D9Device* created = nullptr;
        const HRESULT result = D3D9Device::Create(mAdapter, window, behaviorFlags, params, &created);
        *device = created;
        return result;
    }

private:
    // Private, so that the object can be destroyed only through Release.
    ~Direct3D9() override = default;

    D3D9AdapterInfo mAdapter;
    ULONG mRefs = 1;
};
}

// Starts from a zeroed structure, so a capability not set below reads as absent.
void FillDeviceCaps(const D3D9AdapterInfo& adapter, D3DCAPS9* caps)
{
    *caps = D3DCAPS9();
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps->RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
        D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    // A maximum of 1 means no anisotropy, so the filters are offered only above it.
    if (adapter.maxAnisotropy > 1)
        caps->TextureFilterCaps |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps->MaxTextureWidth = adapter.maxTextureSize;
    caps->MaxTextureHeight = adapter.maxTextureSize;
    caps->MaxAnisotropy = adapter.maxAnisotropy;
    caps->MaxTextureBlendStages = 8;
    caps->MaxSimultaneousTextures = 8;
    caps->MaxPrimitiveCount = 0xFFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 1;
    caps->MaxStreamStride = 255;
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps->MaxVertexShaderConst = D3D9_VERTEX_SHADER_CONSTANTS;
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps->NumSimultaneousRTs = 1;
    caps->MaxPointSize = adapter.maxPointSize;
}

HRESULT CheckFormat(const D3D9AdapterInfo& adapter, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format)
{
    // Depth formats pass only as a surface with exactly this usage. A depth-stencil texture falls
    // through to the usage check below and is refused there.
    if (type == D3DRTYPE_SURFACE && usage == D3DUSAGE_DEPTHSTENCIL)
        return (format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16) ? D3D_OK
                                                                                          : D3DERR_NOTAVAILABLE;
    if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_SURFACE)
        return D3DERR_NOTAVAILABLE;
    // Render target and dynamic may be asked for alone, together or not at all; another usage bit
    // fails.
    if ((usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) != 0)
        return D3DERR_NOTAVAILABLE;
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return D3D_OK;
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        // Compressed formats need the S3TC extension and cannot be drawn into: DXT1 with dynamic
        // usage can pass, with render target usage it never does.
        return (adapter.blockCompression && (usage & D3DUSAGE_RENDERTARGET) == 0) ? D3D_OK : D3DERR_NOTAVAILABLE;
    default: return D3DERR_NOTAVAILABLE;
    }
}
}

// Probes afresh on each call and returns null for another SDK version or a failed probe. The new
// object carries one reference, which the caller must release.
IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    d3d9::D3D9AdapterInfo adapter;
    if (!d3d9::ProbeAdapter(adapter))
        return nullptr;
    return new d3d9::Direct3D9(adapter);
}
