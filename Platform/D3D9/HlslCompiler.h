#pragma once

// HLSL (Direct3D 9 dialect) to the GLSL 330 program of a ShaderBlob: the
// HLSL front end of glslang to SPIR-V, then SPIRV-Cross to GLSL, with the
// program's interface renamed to the fixed names of ShaderBlob.h. The front
// end runs in a child process: damaged text that crashes it fails the
// compile, not the program.

#include "Platform/D3D9/ShaderBlob.h"

#include <string>
#include <string_view>

namespace d3d9
{
struct HlslCompileResult
{
    bool ok = false;
    ShaderBlob blob;
    std::string messages;  // errors, or the warnings of a successful compile
};

// `maxConstantRegisters` is the profile's float register file size.
HlslCompileResult CompileHlsl(std::string_view source, const char* entry, ShaderStage stage,
                              uint32_t maxConstantRegisters);
}
