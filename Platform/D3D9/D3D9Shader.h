#pragma once

// Vertex and pixel shader objects made from compiled blobs, and the OpenGL
// program that links one of each.

#include "Platform/D3D9/D3D9Object.h"
#include "Platform/D3D9/ShaderBlob.h"

namespace d3d9
{
template <class Interface, ShaderStage Stage>
class D3D9Shader final : public D3D9Object<Interface>
{
public:
    D3D9Shader(D3D9Device* device, ShaderBlob blob, unsigned shader);

    const ShaderBlob& Blob() const { return mBlob; }
    unsigned GLShader() const { return mShader; }

private:
    ~D3D9Shader() override;

    ShaderBlob mBlob;
    unsigned mShader;
};

using D3D9VertexShader = D3D9Shader<IDirect3DVertexShader9, ShaderStage::Vertex>;
using D3D9PixelShader = D3D9Shader<IDirect3DPixelShader9, ShaderStage::Pixel>;

// Reads a blob of the given stage and compiles its GLSL; the compiler's log
// is logged on failure.
HRESULT CompileShaderBlob(const DWORD* function, ShaderStage stage, ShaderBlob& blob, unsigned& shader);

// One linked pair, with what was last uploaded to it.
struct D3D9Program
{
    unsigned program = 0;
    int vertexConstants = -1;
    int pixelConstants = -1;
    int positionFixup = -1;
    unsigned spriteFragment = 0;  // the sprite variant's own pixel stage, or 0
    unsigned flatVertex = 0;      // the pair's own vertex stage with flat outputs, or 0
    bool writesPointSize = false;
    uint32_t vertexConstantCount = 0;
    uint32_t pixelConstantCount = 0;
    uint64_t vertexConstantsVersion = 0;
    uint64_t pixelConstantsVersion = 0;
    uint64_t fixupVersion = 0;
};

// Links the pair (their varyings meet by semantic name) and binds each
// sampler to the texture unit of its stage. The sprite variant reads the
// point sprite's coordinate where the pixel shader reads its first texture
// coordinate; the other sets keep what the vertex shader wrote, so they can
// carry data of each sprite. Outputs the pixel shader reads without
// interpolation are declared flat in the vertex stage too. False when
// linking fails.
bool LinkShaderProgram(
    const D3D9VertexShader& vertex, const D3D9PixelShader& pixel, bool sprites, D3D9Program& program);
// Deletes the program and what it owns.
void DeleteShaderProgram(D3D9Program& program);
}
