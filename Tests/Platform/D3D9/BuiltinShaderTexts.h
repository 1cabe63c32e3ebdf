#pragma once

// The renderer's six built-in programs, as the renderer holds them.

namespace test
{
inline const char* const kVertexShaderGeomText = R"(//gVertexShaderGeomText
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

inline const char* const kPixelShaderGeomText = R"(//gPixelShaderGeomText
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

inline const char* const kVertexShaderTexturedMultText = R"(//gVertexShaderTexturedMultText
float4x4 Proj;
struct VS_INPUT
{
    float4 pos : POSITION;
    float4 color : COLOR0;
    float4 colorSpec : COLOR1;
    float2 TuTv : TEXCOORD0;
};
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
)";

inline const char* const kPixelShaderTexturedMultText = R"(//gPixelShaderTexturedMultText
texture g_MeshTexture;
sampler TextureSampler =
sampler_state
{
    Texture = <g_MeshTexture>;
    MipFilter = LINEAR;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};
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
)";

inline const char* const kVertexShaderTexturedTintText = R"(//gVertexShaderTexturedTintText
float4x4 Proj;
struct VS_INPUT
{
    float4 pos : POSITION;
    float4 color : COLOR0;
    float4 colorSpec : COLOR1;
    float2 TuTv : TEXCOORD0;
};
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
)";

inline const char* const kPixelShaderTexturedTintText = R"(//gPixelShaderTexturedTintText
texture g_MeshTexture;
sampler TextureSampler =
sampler_state
{
    Texture = <g_MeshTexture>;
    MipFilter = LINEAR;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};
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
)";
}
