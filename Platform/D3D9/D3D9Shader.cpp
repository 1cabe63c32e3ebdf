#include "Platform/D3D9/D3D9Shader.h"

#include "Platform/D3D9/D3D9Device.h"
#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GL.h"

#include <string>

namespace d3d9
{
namespace
{
std::string ShaderLog(unsigned shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    return log;
}

std::string ProgramLog(unsigned program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    return log;
}

// The register array's uniform location: its name, or its first element's.
int ConstantArrayLocation(unsigned program, const std::string& name)
{
    if (name.empty())
        return -1;
    const int location = glGetUniformLocation(program, name.c_str());
    return location >= 0 ? location : glGetUniformLocation(program, (name + "[0]").c_str());
}
}

template <class Interface, ShaderStage Stage>
D3D9Shader<Interface, Stage>::D3D9Shader(D3D9Device* device, ShaderBlob blob, unsigned shader)
    : D3D9Object<Interface>(device), mBlob(std::move(blob)), mShader(shader)
{
}

template <class Interface, ShaderStage Stage>
D3D9Shader<Interface, Stage>::~D3D9Shader()
{
    D3D9Device* device = this->Device();
    device->MakeCurrent();
    device->ForgetPrograms(this);
    glDeleteShader(mShader);
}

template class D3D9Shader<IDirect3DVertexShader9, ShaderStage::Vertex>;
template class D3D9Shader<IDirect3DPixelShader9, ShaderStage::Pixel>;

HRESULT CompileShaderBlob(const DWORD* function, ShaderStage stage, ShaderBlob& blob, unsigned& shader)
{
    const size_t size = function ? ShaderBlobByteSize(function) : 0;
    if (size == 0 || !DeserializeShaderBlob(function, size, blob) || blob.stage != stage)
        return D3DERR_INVALIDCALL;
    shader = glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* source = blob.glsl.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        D3D9Log("D3D9: GLSL %s program does not compile:\n%s\n", stage == ShaderStage::Vertex ? "vertex" : "pixel",
            ShaderLog(shader).c_str());
        glDeleteShader(shader);
        shader = 0;
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

bool LinkShaderProgram(const D3D9VertexShader& vertex, const D3D9PixelShader& pixel, D3D9Program& program)
{
    program = D3D9Program();
    program.program = glCreateProgram();
    glAttachShader(program.program, vertex.GLShader());
    glAttachShader(program.program, pixel.GLShader());
    glLinkProgram(program.program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        D3D9Log("D3D9: shader pair does not link:\n%s\n", ProgramLog(program.program).c_str());
        glDeleteProgram(program.program);
        program.program = 0;
        return false;
    }
    const ShaderBlob& vs = vertex.Blob();
    const ShaderBlob& ps = pixel.Blob();
    program.vertexConstants = ConstantArrayLocation(program.program, vs.constantArray);
    program.pixelConstants = ConstantArrayLocation(program.program, ps.constantArray);
    program.vertexConstantCount = vs.constantRegisterCount;
    program.pixelConstantCount = ps.constantRegisterCount;
    program.positionFixup = glGetUniformLocation(program.program, "lw_PositionFixup");
    glUseProgram(program.program);
    for (const ShaderSampler& sampler : ps.samplers)
    {
        const int location = glGetUniformLocation(program.program, sampler.glslName.c_str());
        if (location >= 0)
            glUniform1i(location, GLint(sampler.stage));
    }
    return true;
}
}
