/*
 * Opens a Direct3D 9 device, compiles shader pairs for it, draws quads and copies the result back
 * to system memory. The usual order is Create, ShaderPair::Compile, Use, a draw and then
 * ReadTarget, since shaders, buffers and textures are made from the device, and Use binds the
 * program and projection a draw runs with. ShaderPair and D3D9TestDevice drop their COM references
 * in their destructors, while a texture from CreateTexture belongs to the caller.
 */
#include "Tests/Support/D3D9TestDevice.h"

#include "Tests/Platform/D3D9/BuiltinShaderTexts.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace test
{
namespace
{
// Takes the pointer by reference so that the caller's own copy becomes null, which makes a second
// release of it do nothing.
template <class T>
void ReleaseAndClear(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

bool CompileProgram(const char* text, const char* entry, const char* profile, ID3DXBuffer** code,
    ID3DXConstantTable** table)
{
    // Compiler messages are dropped; the caller learns only success or failure. On success it owns
    // the code buffer and the constant table.
    ID3DXBuffer* messages = nullptr;
    const HRESULT result = D3DXCompileShader(text, UINT(std::strlen(text)), nullptr, nullptr, entry, profile,
        D3DXSHADER_DEBUG, code, &messages, table);
    ReleaseAndClear(messages);
    return SUCCEEDED(result);
}
}

D3DCOLOR TintSpecular(float tint)
{
    const DWORD k = DWORD(tint * 255.0f) & 0xFF;
    // Equals k * 256 + (255 - k), which puts k in the green byte and its complement in blue. A
    // tint of 0.5 gives k = 127 and 0x7F80: green 127, blue 128. The mask keeps k within a byte.
    return k * 255 + 255;
}

void ImageQuad(Vertex2D out[4], float x, float y, float width, float height, D3DCOLOR diffuse, D3DCOLOR specular)
{
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels up
    // with pixels. Without it, linear filtering would blend neighbouring texels.
    const float left = x - 0.5f;
    const float top = y - 0.5f;
    out[0] = {left, top, 0, 1, diffuse, specular, 0, 0};
    out[1] = {left + width, top, 0, 1, diffuse, specular, 1, 0};
    out[2] = {left + width, top + height, 0, 1, diffuse, specular, 1, 1};
    out[3] = {left, top + height, 0, 1, diffuse, specular, 0, 1};
}

void GeomQuad(VertexGeom out[4], float x, float y, float width, float height, D3DCOLOR diffuse)
{
    const float left = x - 0.5f;
    const float top = y - 0.5f;
    out[0] = {left, top, 0, diffuse};
    out[1] = {left + width, top, 0, diffuse};
    out[2] = {left + width, top + height, 0, diffuse};
    out[3] = {left, top + height, 0, diffuse};
}

D3DXMATRIX OrthoProjection(float width, float height)
{
    // Maps x from 0..width to -1..1 and y from 0..height to 1..-1, with the translation in the
    // fourth row. On a 1024 x 768 canvas the point (512, 384) lands on (0, 0). Both sizes must be
    // nonzero.
    D3DXMATRIX m{};
    m._11 = 2.0f / width;
    m._22 = -2.0f / height;
    m._33 = 1.0f;
    m._41 = -1.0f;
    m._42 = 1.0f;
    m._44 = 1.0f;
    return m;
}

ShaderPair::~ShaderPair()
{
    ReleaseAndClear(vertex);
    ReleaseAndClear(pixel);
    ReleaseAndClear(vertexTable);
    ReleaseAndClear(pixelTable);
}

bool ShaderPair::Compile(IDirect3DDevice9* device, Program program)
{
    const char* vertexText = kVertexShaderGeomText;
    const char* pixelText = kPixelShaderGeomText;
    if (program == Program::TexturedMult)
    {
        vertexText = kVertexShaderTexturedMultText;
        pixelText = kPixelShaderTexturedMultText;
    }
    else if (program == Program::TexturedTint)
    {
        vertexText = kVertexShaderTexturedTintText;
        pixelText = kPixelShaderTexturedTintText;
    }
    // A textured program whose pixel shader has no "TextureSampler" counts as a failure, even
    // though both shaders compiled; Geom needs no sampler.
    return Compile(device, vertexText, pixelText) && (program == Program::Geom || hasSampler);
}

bool ShaderPair::Compile(IDirect3DDevice9* device, const char* vertexText, const char* pixelText)
{
    ID3DXBuffer* vertexCode = nullptr;
    ID3DXBuffer* pixelCode = nullptr;
    // The chain stops at the first failure, so a shader is created only from code that compiled.
    // Whatever was made before the failure stays in the members until the destructor releases it.
    const bool ok = CompileProgram(vertexText, "vertex_shader", "vs_1_1", &vertexCode, &vertexTable) &&
        CompileProgram(pixelText, "pixel_shader", "ps_2_0", &pixelCode, &pixelTable) &&
        SUCCEEDED(device->CreateVertexShader(static_cast<const DWORD*>(vertexCode->GetBufferPointer()), &vertex)) &&
        SUCCEEDED(device->CreatePixelShader(static_cast<const DWORD*>(pixelCode->GetBufferPointer()), &pixel));
    hasSampler = false;
    if (ok)
    {
        D3DXCONSTANT_DESC desc{};
        UINT count = 1;
        D3DXHANDLE sampler = pixelTable->GetConstantByName(nullptr, "TextureSampler");
        hasSampler = sampler && SUCCEEDED(pixelTable->GetConstantDesc(sampler, &desc, &count));
        // Without a sampler samplerStage keeps its earlier value, so check hasSampler before using
        // it.
        if (hasSampler)
            samplerStage = desc.RegisterIndex;
    }
    ReleaseAndClear(vertexCode);
    ReleaseAndClear(pixelCode);
    return ok;
}

bool ShaderPair::Use(IDirect3DDevice9* device, const D3DXMATRIX& projection)
{
    return SUCCEEDED(device->SetVertexShader(vertex)) && SUCCEEDED(device->SetPixelShader(pixel)) &&
        SUCCEEDED(vertexTable->SetMatrix(device, vertexTable->GetConstantByName(nullptr, "Proj"), &projection));
}

D3D9TestDevice::~D3D9TestDevice()
{
    Destroy();
}

bool D3D9TestDevice::Create(UINT w, UINT h, BOOL windowed, HWND window, D3DFORMAT format)
{
    d3d9::D3D9SetStrictValidation(true);
    width = w;
    height = h;
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d)
        return false;
    D3DDISPLAYMODE mode{};
    if (FAILED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        return false;
    params = D3DPRESENT_PARAMETERS();
    params.BackBufferWidth = w;
    params.BackBufferHeight = h;
    // A given format wins. Otherwise a window takes the desktop's format and full screen takes
    // X8R8G8B8.
    params.BackBufferFormat = format != D3DFMT_UNKNOWN ? format : windowed ? mode.Format : D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = windowed ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_FLIP;
    params.hDeviceWindow = window;
    params.Windowed = windowed;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // CreateDevice may write into the structure it gets, so it works on a copy and params keeps
    // the values that were asked for.
    D3DPRESENT_PARAMETERS used = params;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &used, &device)))
        return false;
    // The renderer's fixed states: linear clamped sampling, separate alpha
    // blending that accumulates destination alpha, no depth.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
    // With an automatic depth-stencil surface Direct3D 9 starts with depth testing on, so it has
    // to be turned off here.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    return true;
}

void D3D9TestDevice::Destroy()
{
    // Both pointers end up null, so the destructor can run after an explicit Destroy. After a
    // failed Create this also releases whatever was obtained.
    ReleaseAndClear(device);
    ReleaseAndClear(d3d);
}

IDirect3DTexture9* CreateTexture(IDirect3DDevice9* device, UINT width, UINT height, const uint32_t* pixels,
    D3DPOOL pool, DWORD usage)
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(width, height, 1, usage, D3DFMT_A8R8G8B8, pool, &texture, nullptr)))
        return nullptr;
    // Without pixels the texture is returned with its contents unset.
    if (!pixels)
        return texture;
    D3DLOCKED_RECT locked{};
    // Direct3D 9 accepts the discard flag only for dynamic textures, so others lock with no flags.
    // With pixels given, the pool and usage must allow locking.
    if (FAILED(texture->LockRect(0, &locked, nullptr, (usage & D3DUSAGE_DYNAMIC) ? D3DLOCK_DISCARD : 0)))
    {
        texture->Release();
        return nullptr;
    }
    // Copies row by row because the locked pitch can be wider than width * 4 bytes.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, pixels + size_t(y) * width,
            size_t(width) * 4);
    texture->UnlockRect(0);
    return texture;
}

bool DrawQuads(IDirect3DDevice9* device, const void* vertices, UINT vertexCount, UINT stride, DWORD fvf,
    D3DFORMAT indexFormat)
{
    // Vertices past the last full group of four get no indices: ten vertices make two quads.
    const UINT quads = vertexCount / 4;
    const UINT indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    bool ok = SUCCEEDED(device->CreateVertexBuffer(vertexCount * stride, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED,
                  &vertexBuffer, nullptr)) &&
        SUCCEEDED(device->CreateIndexBuffer(quads * 6 * indexSize, D3DUSAGE_WRITEONLY, indexFormat, D3DPOOL_MANAGED,
            &indexBuffer, nullptr));
    void* data = nullptr;
    if (ok && SUCCEEDED(vertexBuffer->Lock(0, 0, &data, 0)))
    {
        std::memcpy(data, vertices, size_t(vertexCount) * stride);
        vertexBuffer->Unlock();
    }
    if (ok && SUCCEEDED(indexBuffer->Lock(0, 0, &data, 0)))
    {
        for (UINT q = 0; q < quads; ++q)
        {
            const uint32_t first = q * 4;
            // Two triangles share the diagonal from the first corner to the third: quad 1 gets 4,
            // 5, 6 and 4, 6, 7.
            const uint32_t quad[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
            for (UINT k = 0; k < 6; ++k)
            {
                // A 16-bit index reaches vertices up to 65535; larger batches need D3DFMT_INDEX32.
                const uint16_t narrow = uint16_t(quad[k]);
                std::memcpy(static_cast<uint8_t*>(data) + (q * 6 + k) * indexSize,
                    indexSize == 4 ? static_cast<const void*>(&quad[k]) : &narrow, indexSize);
            }
        }
        indexBuffer->Unlock();
    }
    ok = ok && SUCCEEDED(device->SetFVF(fvf)) && SUCCEEDED(device->SetStreamSource(0, vertexBuffer, 0, stride)) &&
        SUCCEEDED(device->SetIndices(indexBuffer)) &&
        SUCCEEDED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, 0, quads * 2));
    // Unbinds the buffers so that the device drops its references before they are released.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    ReleaseAndClear(vertexBuffer);
    ReleaseAndClear(indexBuffer);
    return ok;
}

std::vector<uint32_t> ReadSurface(IDirect3DSurface9* surface, UINT* width, UINT* height)
{
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    std::vector<uint32_t> pixels;
    // On failure the result is empty and width and height stay untouched. The surface must be
    // lockable, and the copy below takes four bytes a pixel.
    if (FAILED(surface->GetDesc(&desc)) || FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return pixels;
    pixels.resize(size_t(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(pixels.data() + size_t(y) * desc.Width,
            static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, size_t(desc.Width) * 4);
    surface->UnlockRect();
    if (width)
        *width = desc.Width;
    if (height)
        *height = desc.Height;
    return pixels;
}

std::vector<uint32_t> ReadTarget(IDirect3DDevice9* device, UINT* width, UINT* height)
{
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(device->GetRenderTarget(0, &surface)))
        return {};
    std::vector<uint32_t> pixels = ReadSurface(surface, width, height);
    // GetRenderTarget added a reference to the surface, which has to be given back.
    surface->Release();
    return pixels;
}
}
