#pragma once

// A Direct3D 9 device on a hidden window for pixel tests and benchmarks, the
// renderer's built-in shader pairs compiled through D3DXCompileShader, and
// quads laid out as the renderer lays them out.

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"

#include <cstdint>
#include <vector>

namespace test
{
// The renderer's image vertex: position x, y, z, w; diffuse; specular; u, v.
struct Vertex2D
{
    float x, y, z, w;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u, v;
};
constexpr DWORD kVertex2DFVF = D3DFVF_XYZW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// The renderer's geometry vertex: position x, y, z; diffuse.
struct VertexGeom
{
    float x, y, z;
    D3DCOLOR diffuse;
};
constexpr DWORD kVertexGeomFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Specular colour that hands the tint program (tint, 1 - tint).
D3DCOLOR TintSpecular(float tint);

// Corners top-left, top-right, bottom-right, bottom-left of the rectangle,
// shifted by half a pixel as the renderer shifts them, uv 0..1.
void ImageQuad(Vertex2D out[4], float x, float y, float width, float height, D3DCOLOR diffuse, D3DCOLOR specular);
void GeomQuad(VertexGeom out[4], float x, float y, float width, float height, D3DCOLOR diffuse);

// Canvas pixels to clip space with row vectors: origin top-left, y down.
D3DXMATRIX OrthoProjection(float width, float height);

enum class Program
{
    Geom,
    TexturedMult,
    TexturedTint,
};

struct ShaderPair
{
    IDirect3DVertexShader9* vertex = nullptr;
    IDirect3DPixelShader9* pixel = nullptr;
    ID3DXConstantTable* vertexTable = nullptr;
    ID3DXConstantTable* pixelTable = nullptr;
    UINT samplerStage = 0;
    bool hasSampler = false;

    ~ShaderPair();
    bool Compile(IDirect3DDevice9* device, Program program);
    // A pair of the caller's; the sampler stage is that of "TextureSampler"
    // when the pixel shader has one.
    bool Compile(IDirect3DDevice9* device, const char* vertexText, const char* pixelText);
    // Binds the pair and sends "Proj".
    bool Use(IDirect3DDevice9* device, const D3DXMATRIX& projection);
};

class D3D9TestDevice
{
public:
    ~D3D9TestDevice();

    // A windowed back buffer of the size with depth-stencil, immediate
    // presentation, the renderer's default sampler and blend states. The
    // format is the display mode's unless one is given (A8R8G8B8 keeps alpha).
    bool Create(UINT width, UINT height, BOOL windowed = TRUE, HWND window = nullptr,
        D3DFORMAT format = D3DFMT_UNKNOWN);
    void Destroy();

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params{};
    UINT width = 0;
    UINT height = 0;
};

// A texture of 32-bit ARGB pixels, rows from the top.
IDirect3DTexture9* CreateTexture(IDirect3DDevice9* device, UINT width, UINT height, const uint32_t* pixels,
    D3DPOOL pool = D3DPOOL_MANAGED, DWORD usage = 0);

// Puts the quads' vertices and six indices per quad (16 or 32 bits each) into
// fresh buffers and draws them as one indexed triangle list.
bool DrawQuads(IDirect3DDevice9* device, const void* vertices, UINT vertexCount, UINT stride, DWORD fvf,
    D3DFORMAT indexFormat = D3DFMT_INDEX16);

// The pixels of the current render target as 0xAARRGGBB, rows from the top.
std::vector<uint32_t> ReadTarget(IDirect3DDevice9* device, UINT* width = nullptr, UINT* height = nullptr);
std::vector<uint32_t> ReadSurface(IDirect3DSurface9* surface, UINT* width = nullptr, UINT* height = nullptr);
}
