/*
 * Compiles shader pairs for Direct3D 9, sets their constants on the device, and holds the source
 * texts of the built-in shaders. Create compiles each program and keeps its constant table;
 * CreateScalarVariable and CreateTextureVariable then look constants up by name in those tables,
 * so they need a successful Create first. The variable objects they return use the tables and the
 * device through plain pointers and must not be used after the pair is gone. The texts and the
 * lookups are tied together by names: the entry points, Proj and TextureSampler.
 */
#include "Core/Render/Shaders/DX9/ShaderImplDX9.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Math/Matrix.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace render
{
namespace
{
// The compiler's messages as text of the system code page, or empty.
std::wstring TakeMessages(ID3DXBuffer* messages)
{
    // The compiler hands back no buffer when it has nothing to report.
    if (!messages)
        return std::wstring();
    const char* bytes = static_cast<const char*>(messages->GetBufferPointer());
    // The length is bounded by the buffer size in case no terminator lies within it. The text is
    // copied before Release frees the bytes.
    std::string text(bytes, strnlen(bytes, messages->GetBufferSize()));
    messages->Release();
    return base::ToWide(text, base::TextEncoding::Ansi);
}

// Compiles one program. The compiler's messages are logged as a block,
// warnings of a good compilation and the errors of a failed one alike.
LWResultEnum Compile(const std::string& text, const char* entry, const char* profile, ID3DXBuffer** code,
                     ID3DXConstantTable** table)
{
    // On success the caller owns both code and table and has to release them.
    ID3DXBuffer* messages = nullptr;
    HRESULT hr = D3DXCompileShader(text.c_str(), static_cast<UINT>(text.size()), nullptr, nullptr, entry, profile,
                                   D3DXSHADER_DEBUG, code, &messages, table);
    // Taken before the result is looked at, because the buffer must be released whether or not the
    // compilation worked.
    const std::wstring message = TakeMessages(messages);
    if (!message.empty())
        LW_LOG_BLOCK(L"%s\n") << message;
    return FAILED(hr) ? LWResultEnum::Error : LWResultEnum::Ok;
}

void ReleaseCode(ID3DXBuffer* code)
{
    // The code is null when the compilation failed.
    if (code)
        code->Release();
}
}

ShaderImplDX9::ShaderImplDX9(RenderDX9* render) : ShaderImpl(render), mRenderDX9(render)
{
}

ShaderImplDX9::~ShaderImplDX9()
{
    // Each pointer is tested because Create may have stopped halfway, leaving the later ones null.
    if (mVertexShader)
        mVertexShader->Release();
    if (mPixelShader)
        mPixelShader->Release();
    if (mVertexConstants)
        mVertexConstants->Release();
    if (mPixelConstants)
        mPixelConstants->Release();
}

LWResultEnum ShaderImplDX9::Create(const std::string& vertexText, const std::string& pixelText)
{
    if (!mRenderDX9)
        return LWResultEnum::Error;
    // A failure in either step leaves what was already created in the members, where the
    // destructor releases it.
    LWResultEnum r = CreateVertexShader(vertexText);
    if (Failed(r))
        return r;
    return CreatePixelShader(pixelText);
}

LWResultEnum ShaderImplDX9::CreateVertexShader(const std::string& text)
{
    ID3DXBuffer* code = nullptr;
    // The entry point name is fixed, so every vertex text given to Create, including one read from
    // a file, must define a function called vertex_shader.
    LWResultEnum r = Compile(text, "vertex_shader", "vs_1_1", &code, &mVertexConstants);
    // The failure test comes first so that code is dereferenced only after a good compilation.
    if (!Failed(r) &&
        FAILED(mRenderDX9->GetDevice()->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                                           &mVertexShader)))
        r = LWResultEnum::Error;
    // The device keeps its own copy of the program, so the code can go as soon as the shader is
    // created.
    ReleaseCode(code);
    return r;
}

LWResultEnum ShaderImplDX9::CreatePixelShader(const std::string& text)
{
    ID3DXBuffer* code = nullptr;
    // As with the vertex program, the text must define a function called pixel_shader.
    LWResultEnum r = Compile(text, "pixel_shader", "ps_2_0", &code, &mPixelConstants);
    if (!Failed(r) &&
        FAILED(mRenderDX9->GetDevice()->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                                          &mPixelShader)))
        r = LWResultEnum::Error;
    ReleaseCode(code);
    return r;
}

std::unique_ptr<ShaderScalarVariableImpl> ShaderImplDX9::CreateScalarVariable(const std::string& name,
                                                                              ShaderProgram program)
{
    // Each program has its own table, so a constant is found only in the one it was compiled into.
    ID3DXConstantTable* table = program == ProgramVertex ? mVertexConstants : mPixelConstants;
    if (!table)
        return nullptr;
    D3DXHANDLE handle = table->GetConstantByName(nullptr, name.c_str());
    // The compiler drops constants that a program does not use, so a missing name is not treated
    // as an error. The variable is still made with a null handle, and its setters then do nothing
    // and report Ok, which lets Shader::InitVariables succeed for a program without Proj.
    if (!handle)
        LW_LOG(L"Shader constant '%s' is not used by the compiled program; its values are ignored\n")
            << base::ToWide(name, base::TextEncoding::Utf8);
    return std::make_unique<ShaderScalarVariableImplDX9>(table, handle, this);
}

// Stricter than the scalar case: a sampler the pixel program does not use gives null, and
// ShaderTextured::InitVariables fails on that.
std::unique_ptr<ShaderTextureVariableImpl> ShaderImplDX9::CreateTextureVariable(const std::string& name)
{
    if (!mPixelConstants)
        return nullptr;
    D3DXHANDLE handle = mPixelConstants->GetConstantByName(nullptr, name.c_str());
    D3DXCONSTANT_DESC desc{};
    // Tells GetConstantDesc how many descriptions fit, here the single desc; the call writes back
    // how many it filled.
    UINT count = 1;
    if (!handle || FAILED(mPixelConstants->GetConstantDesc(handle, &desc, &count)))
        return nullptr;
    return std::make_unique<ShaderTextureVariableImplDX9>(this, desc);
}

ShaderScalarVariableImplDX9::ShaderScalarVariableImplDX9(ID3DXConstantTable* table, D3DXHANDLE handle,
                                                         ShaderImplDX9* shader)
    : mTable(table), mHandle(handle), mShader(shader)
{
}

LWResultEnum ShaderScalarVariableImplDX9::SetMatrix(const math::Matrix4* matrix)
{
    // A null matrix is skipped without error, so the device keeps the value it had.
    if (!mHandle || !matrix)
        return LWResultEnum::Ok;
    D3DXMATRIX m;
    // Copies the raw elements, so both types must share one layout. The shaders multiply a row
    // vector by Proj, which puts a translation in the fourth row.
    std::memcpy(m.m, matrix->m, sizeof(m.m));
    HRESULT hr = mTable->SetMatrix(mShader->GetRenderDX9()->GetDevice(), mHandle, &m);
    return FAILED(hr) ? LWResultEnum::Error : LWResultEnum::Ok;
}

LWResultEnum ShaderScalarVariableImplDX9::SetVector(float x, float y, float z, float w)
{
    // A null handle marks a constant the compiled program does not use.
    if (!mHandle)
        return LWResultEnum::Ok;
    const D3DXVECTOR4 v{x, y, z, w};
    HRESULT hr = mTable->SetVector(mShader->GetRenderDX9()->GetDevice(), mHandle, &v);
    return FAILED(hr) ? LWResultEnum::Error : LWResultEnum::Ok;
}

LWResultEnum ShaderScalarVariableImplDX9::SetVector4(const float* xyzw)
{
    return SetVector(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
}

LWResultEnum ShaderScalarVariableImplDX9::SetVector3(const float* xyz)
{
    // The register holds four floats, so w is filled with 1: (2, 3, 4) is sent as (2, 3, 4, 1).
    return SetVector(xyz[0], xyz[1], xyz[2], 1.0f);
}

LWResultEnum ShaderScalarVariableImplDX9::SetVector2(const float* xy)
{
    // Missing parts become z 0 and w 1: (2, 3) is sent as (2, 3, 0, 1).
    return SetVector(xy[0], xy[1], 0.0f, 1.0f);
}

LWResultEnum ShaderScalarVariableImplDX9::SetFloat(float value)
{
    if (!mHandle)
        return LWResultEnum::Ok;
    HRESULT hr = mTable->SetFloat(mShader->GetRenderDX9()->GetDevice(), mHandle, value);
    return FAILED(hr) ? LWResultEnum::Error : LWResultEnum::Ok;
}

ShaderTextureVariableImplDX9::ShaderTextureVariableImplDX9(ShaderImplDX9* shader, const D3DXCONSTANT_DESC& desc)
    : mShader(shader), mDesc(desc)
{
}

LWResultEnum ShaderTextureVariableImplDX9::SetTexture(Texture* texture)
{
    // A null texture is passed on as null, which unbinds the stage. The cast relies on the texture
    // having been made by the Direct3D 9 renderer.
    IDirect3DTexture9* d3dTexture = texture ? static_cast<TextureDX9*>(texture)->GetD3DTexture() : nullptr;
    // The sampler's register number is also the texture stage: a sampler compiled into register s0
    // is set on stage 0.
    HRESULT hr = mShader->GetRenderDX9()->GetDevice()->SetTexture(mDesc.RegisterIndex, d3dTexture);
    return FAILED(hr) ? LWResultEnum::Error : LWResultEnum::Ok;
}

// Untextured geometry: the position has three parts and gets w 1 here, unlike the textured inputs,
// which bring their own w. The constant must be called Proj, the name Shader looks up by default.
const char* const gVertexShaderGeomText = R"(//gVertexShaderGeomText
float4x4 Proj;

struct VS_INPUT
{
    float3 pos : POSITION;
    float4 color : COLOR0;
};

struct VS_OUTPUT
{
    float4 Pos : POSITION;
    float4 Color : COLOR0;
};

VS_OUTPUT vertex_shader(VS_INPUT In)
{
    VS_OUTPUT Out;
    Out.Pos = mul(float4(In.pos, 1), Proj);
    Out.Color = In.color;
    return Out;
}
)";

// Writes the interpolated vertex colour unchanged and has no sampler, so CreateTextureVariable
// would return null for this program.
const char* const gPixelShaderGeomText = R"(//gPixelShaderGeomText
struct PS_INPUT
{
    float4 Pos : POSITION;
    float4 Color : COLOR0;
};

void pixel_shader(PS_INPUT Input, out float4 vColorOut : COLOR0)
{
    vColorOut = Input.Color;
}
)";

// The parts the textured shaders share: the vertex input with its projection,
// and the sampler of the image. Joined at compile time, so the texts are
// constants like the others.
constexpr char kTexturedVertexInput[] = R"(float4x4 Proj;

struct VS_INPUT
{
    float4 pos : POSITION;
    float4 color : COLOR0;
    float4 colorSpec : COLOR1;
    float2 TuTv : TEXCOORD0;
};
)";
// CreateTextureVariable finds the sampler by the name TextureSampler, so a rename here has to be
// made in ShaderTextured too. The state block takes effect only through the D3DX effect framework;
// in a plainly compiled program, filtering follows the device's sampler states.
constexpr char kTexturedPixelSampler[] = R"(texture g_MeshTexture;
sampler TextureSampler = sampler_state
{
    Texture = <g_MeshTexture>;
    MipFilter = LINEAR;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};
)";

// Joins string literals into one terminated array at compile time. Each N counts its literal's
// terminator, so those are taken off and one is added back: "ab" and "c" have sizes 3 and 2,
// giving 5 - 2 + 1 = 4 characters.
template <size_t... N>
constexpr std::array<char, (N + ...) - sizeof...(N) + 1> Join(const char (&... parts)[N])
{
    // Zero-filled, which supplies the final terminator, as the copies below leave every literal's
    // own one out.
    std::array<char, (N + ...) - sizeof...(N) + 1> joined{};
    // The write position moves on by each literal's length: "ab" goes to 0 and 1, "c" to 2, and
    // element 3 stays zero.
    size_t at = 0;
    ((std::copy_n(parts, N - 1, joined.begin() + at), at += N - 1), ...);
    return joined;
}

// Passes colour and texture coordinate through. The shared input also declares colorSpec, which
// this program leaves unread, so both textured programs accept the same vertex layout.
constexpr auto kVertexShaderTexturedMult = Join(R"(//gVertexShaderTexturedMultText
)", kTexturedVertexInput, R"(
struct VS_OUTPUT
{
    float4 Pos : POSITION;
    float4 Color : COLOR0;
    float2 TuTv : TEXCOORD0;
};

VS_OUTPUT vertex_shader(VS_INPUT In)
{
    VS_OUTPUT Out;
    Out.Pos = mul(In.pos, Proj);
    Out.TuTv = In.TuTv;
    Out.Color = In.color;
    return Out;
}
)");
// The array has static storage and ends in a terminator, so the pointer stays valid and works as a
// C string.
const char* const gVertexShaderTexturedMultText = kVertexShaderTexturedMult.data();

// Multiplies texel and vertex colour part by part: a texel of (0.5, 1, 1, 1) under colour (1, 0,
// 0, 0.5) gives (0.5, 0, 0, 0.5).
constexpr auto kPixelShaderTexturedMult = Join(R"(//gPixelShaderTexturedMultText
)", kTexturedPixelSampler, R"(
struct PS_INPUT
{
    float4 Pos : POSITION;
    float4 Color : COLOR0;
    float2 TuTv : TEXCOORD0;
};

void pixel_shader(PS_INPUT Input, out float4 vColorOut : COLOR0)
{
    vColorOut = Input.Color*tex2D(TextureSampler, Input.TuTv);
}
)");
const char* const gPixelShaderTexturedMultText = kPixelShaderTexturedMult.data();

// Uses only two parts of the second colour: green becomes Tint.x, the weight of the vertex colour,
// and blue becomes Tint.y, the weight of the texel.
constexpr auto kVertexShaderTexturedTint = Join(R"(//gVertexShaderTexturedTintText
)", kTexturedVertexInput, R"(
struct VS_OUTPUT
{
    float4 Pos : POSITION;
    float4 Color : COLOR0;
    float2 TuTv : TEXCOORD0;
    float2 Tint : TEXCOORD1;
};

VS_OUTPUT vertex_shader(VS_INPUT In)
{
    VS_OUTPUT Out;
    Out.Pos = mul(In.pos, Proj);
    Out.TuTv = In.TuTv;
    Out.Tint.xy = In.colorSpec.gb;
    Out.Color = In.color;
    return Out;
}
)");
const char* const gVertexShaderTexturedTintText = kVertexShaderTexturedTint.data();

// Mixes texel and vertex colour by the two weights, while alpha is still a product. With both
// weights 0.5, a texel part of 0.8 and a colour part of 0.2 give 0.4 + 0.1 = 0.5. Weights 0 and 1
// leave the texel's colour as it is; 1 and 0 fill the image's shape with the vertex colour.
constexpr auto kPixelShaderTexturedTint = Join(R"(//gPixelShaderTexturedTintText
)", kTexturedPixelSampler, R"(
struct PS_INPUT
{
    float4 Pos : POSITION;
    float4 Color : COLOR0;
    float2 TuTv : TEXCOORD0;
    float2 Tint : TEXCOORD1;
};

void pixel_shader(PS_INPUT Input, out float4 vColorOut : COLOR0)
{
    float4 t = tex2D(TextureSampler, Input.TuTv);
    vColorOut.rgb = t.rgb*Input.Tint.y + Input.Color.rgb*Input.Tint.x;
    vColorOut.a = t.a*Input.Color.a;
}
)");
const char* const gPixelShaderTexturedTintText = kPixelShaderTexturedTint.data();

// Image quads drawn as point sprites (SVertexSprite): the sprite coordinate
// replaces the first texture coordinate in the pixel shader, so the vertex
// shader writes none. Everything else is one value for the whole sprite, so
// it is not interpolated. Fragments of the square beyond a narrower quad are
// dropped; square quads need no test.
constexpr char kSpriteVertexInput[] = R"(float4x4 Proj;

struct VS_INPUT
{
    float4 pos : POSITION;
    float4 color : COLOR0;
    float4 rect : TEXCOORD0;
    float3 limit : TEXCOORD1;
};
)";

// The third part of limit is the point size in pixels; the first two go on as the bounds the pixel
// shader clips against.
constexpr auto kVertexShaderTexturedSprite = Join(R"(//gVertexShaderTexturedSpriteText
)", kSpriteVertexInput, R"(
struct VS_OUTPUT
{
    float4 Pos : POSITION;
    float Size : PSIZE;
    float4 Color : COLOR0;
    float4 Rect : TEXCOORD1;
    float2 Limit : TEXCOORD2;
};

VS_OUTPUT vertex_shader(VS_INPUT In)
{
    VS_OUTPUT Out;
    Out.Pos = mul(In.pos, Proj);
    Out.Size = In.limit.z;
    Out.Color = In.color;
    Out.Rect = In.rect;
    Out.Limit = In.limit.xy;
    return Out;
}
)");
const char* const gVertexShaderTexturedSpriteText = kVertexShaderTexturedSprite.data();

// Left open after the shared members: each text that joins it must close the struct, adding its
// own members first if it has any.
constexpr char kSpritePixelInput[] = R"(
struct PS_INPUT
{
    float4 Pos : POSITION;
    nointerpolation float4 Color : COLOR0;
    float2 Sprite : TEXCOORD0;
    nointerpolation float4 Rect : TEXCOORD1;
)";
// Closes the function the joining text opened. The sprite coordinate is scaled by the rectangle's
// extent and moved to its origin: with Rect (0.25, 0.5, 0.5, 0.25), the sprite's middle (0.5, 0.5)
// samples at (0.5, 0.625).
constexpr char kSpritePixelColour[] = R"(
    vColorOut = Input.Color*tex2D(TextureSampler, Input.Rect.xy + Input.Sprite*Input.Rect.zw);
}
)";

// clip drops the pixel when either difference is negative. For a 32 by 16 quad in a 32 pixel
// sprite, a Limit of (1, 0.5) keeps the upper half: a sprite y of 0.6 gives -0.1 and is dropped.
constexpr auto kPixelShaderTexturedSprite = Join(R"(//gPixelShaderTexturedSpriteText
)", kTexturedPixelSampler, kSpritePixelInput, R"(    nointerpolation float2 Limit : TEXCOORD2;
};

void pixel_shader(PS_INPUT Input, out float4 vColorOut : COLOR0)
{
    clip(Input.Limit - Input.Sprite);)", kSpritePixelColour);
const char* const gPixelShaderTexturedSpriteText = kPixelShaderTexturedSprite.data();

// Closes the shared struct without Limit and skips the clip. It still reads Color, so it needs the
// vertex shader that writes one, not the plain sprite's.
constexpr auto kPixelShaderTexturedSquareSprite = Join(R"(//gPixelShaderTexturedSquareSpriteText
)", kTexturedPixelSampler, kSpritePixelInput, R"(};

void pixel_shader(PS_INPUT Input, out float4 vColorOut : COLOR0)
{)", kSpritePixelColour);
const char* const gPixelShaderTexturedSquareSpriteText = kPixelShaderTexturedSquareSprite.data();

// Square sprites of opaque white, the common image: the colour would multiply
// by one, so the pair passes only the texture rectangle. The rasteriser sets
// up every channel the pixel stage reads for each point, so each one left out
// is time saved on every sprite.
constexpr auto kVertexShaderTexturedPlainSprite = Join(R"(//gVertexShaderTexturedPlainSpriteText
)", kSpriteVertexInput, R"(
struct VS_OUTPUT
{
    float4 Pos : POSITION;
    float Size : PSIZE;
    float4 Rect : TEXCOORD1;
};

VS_OUTPUT vertex_shader(VS_INPUT In)
{
    VS_OUTPUT Out;
    Out.Pos = mul(In.pos, Proj);
    Out.Size = In.limit.z;
    Out.Rect = In.rect;
    return Out;
}
)");
const char* const gVertexShaderTexturedPlainSpriteText = kVertexShaderTexturedPlainSprite.data();

// Declares its own input because the shared one includes Color, which the plain vertex shader does
// not write. The vertex colour has no effect here, so a sprite with alpha 0.5 would be drawn with
// the texel's full alpha and must use one of the other pairs.
constexpr auto kPixelShaderTexturedPlainSprite = Join(R"(//gPixelShaderTexturedPlainSpriteText
)", kTexturedPixelSampler, R"(
struct PS_INPUT
{
    float4 Pos : POSITION;
    float2 Sprite : TEXCOORD0;
    nointerpolation float4 Rect : TEXCOORD1;
};

void pixel_shader(PS_INPUT Input, out float4 vColorOut : COLOR0)
{
    vColorOut = tex2D(TextureSampler, Input.Rect.xy + Input.Sprite*Input.Rect.zw);
}
)");
const char* const gPixelShaderTexturedPlainSpriteText = kPixelShaderTexturedPlainSprite.data();
}
