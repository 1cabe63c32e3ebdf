#pragma once

// The compiled form of one HLSL program: what D3DXCompileShader hands out in
// its code buffer and what CreateVertexShader / CreatePixelShader read back.
//
// The program is GLSL 330 core. Its interface is fixed by convention so that
// the device needs no knowledge of the HLSL source:
//
// - Vertex inputs are named "lw_in_<SEMANTIC><index>" (lw_in_POSITION0,
//   lw_in_COLOR1, lw_in_TEXCOORD0) with layout(location) set to
//   ShaderInputLocation(semantic, index); `inputs` lists them.
// - Vertex outputs and pixel inputs are named "lw_<SEMANTIC><index>", so a
//   vertex and a pixel program link by semantic. A vertex output with the
//   POSITION semantic is gl_Position (PSIZE is gl_PointSize); a pixel input
//   with POSITION reads gl_FragCoord.
// - Pixel outputs are "lw_out_COLOR<n>" at location n (depth is gl_FragDepth).
// - Float constants live in one uniform array "vec4 <constantArray>[N]"
//   ("lw_vs_c" or "lw_ps_c"), register r being element r, exactly as the
//   device's SetVertexShaderConstantF / SetPixelShaderConstantF registers.
//   The device uploads registers [0, constantRegisterCount) before a draw.
// - Samplers are "uniform sampler2D <glslName>"; the device sets each to the
//   texture unit of its stage.
// - Vertex programs declare "uniform vec4 lw_PositionFixup" and end with
//       gl_Position.xy += lw_PositionFixup.xy * gl_Position.w;
//       gl_Position.y  *= 1.0 - 2.0 * lw_PositionFixup.z;
//       gl_Position.z   = 2.0 * gl_Position.z - gl_Position.w;
//   xy: the half-pixel shift in clip units (the device keeps Direct3D 9's
//   pixel centres with it), z: 1 flips y (render targets), 0 leaves it. The
//   default value (all zero) changes nothing but the depth range, which maps
//   Direct3D's [0, w] onto OpenGL's [-w, w].

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3d9
{
enum class ShaderStage : uint32_t
{
    Vertex = 0,
    Pixel = 1,
};

// Same numbering as Direct3D 9's declaration usages.
enum class ShaderSemantic : uint32_t
{
    Position = 0,
    BlendWeight = 1,
    BlendIndices = 2,
    Normal = 3,
    PointSize = 4,
    TexCoord = 5,
    Tangent = 6,
    Binormal = 7,
    Color = 10,
    Fog = 11,
    Depth = 12,
};

// One input or output of a program, bound by semantic.
struct ShaderVarying
{
    ShaderSemantic semantic = ShaderSemantic::Position;
    uint32_t index = 0;
    std::string glslName;
    int32_t location = -1;  // vertex inputs and pixel outputs; -1 otherwise
};

enum class ShaderConstantClass : uint32_t
{
    Scalar = 0,
    Vector = 1,
    MatrixRows = 2,     // row_major: register i holds row i
    MatrixColumns = 3,  // column_major (HLSL default): register i holds column i
};

// One float constant: registers [registerIndex, registerIndex + registerCount)
// of the program's register file.
struct ShaderConstant
{
    std::string name;
    ShaderConstantClass constantClass = ShaderConstantClass::Vector;
    uint32_t registerIndex = 0;
    uint32_t registerCount = 1;
    uint32_t rows = 1;
    uint32_t columns = 4;
    uint32_t elements = 1;  // array length, 1 for a single value
};

// One sampler of a pixel program, bound to a sampler stage.
struct ShaderSampler
{
    std::string name;      // the HLSL name
    std::string glslName;  // the sampler2D uniform in `glsl`
    uint32_t stage = 0;
};

struct ShaderBlob
{
    ShaderStage stage = ShaderStage::Vertex;
    std::string glsl;
    std::vector<ShaderVarying> inputs;
    std::vector<ShaderVarying> outputs;
    std::string constantArray;  // empty when the program reads no constant
    uint32_t constantRegisterCount = 0;
    std::vector<ShaderConstant> constants;
    std::vector<ShaderSampler> samplers;
};

// Attribute location of a vertex input: POSITION0 0, BLENDWEIGHT0 1,
// BLENDINDICES0 2, NORMAL0 3, PSIZE0 4, COLOR0/COLOR1 5/6, TANGENT0 7,
// TEXCOORD0..7 8..15; -1 for any other semantic (a compile error).
int32_t ShaderInputLocation(ShaderSemantic semantic, uint32_t index);

// "POSITION", "COLOR", "TEXCOORD"...: the semantic's HLSL name.
const char* ShaderSemanticName(ShaderSemantic semantic);

// The registers SetMatrix writes for `constant` from a row-major 4x4 matrix
// (m[row * 4 + column]): the matrix's columns for a column_major constant,
// so that mul(v, M) computes the row vector v times M, and its rows
// otherwise. Returns the register count written (at most 4, at most the
// constant's).
uint32_t PackMatrixRegisters(const ShaderConstant& constant, const float* matrix, float* registers);

// The bytes start with a header that holds their total size, so a blob can be
// read back from a pointer alone (CreateVertexShader gets no length).
std::vector<uint8_t> SerializeShaderBlob(const ShaderBlob& blob);

// Total size recorded in a serialized blob's header (`data` must hold at
// least the 12 header bytes); 0 when `data` does not start with a header.
size_t ShaderBlobByteSize(const void* data);

// Reads a serialized blob of at most `available` bytes; false (and `out`
// untouched) on a malformed or truncated blob.
bool DeserializeShaderBlob(const void* data, size_t available, ShaderBlob& out);
}
