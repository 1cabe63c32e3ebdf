// The enemies' pixel program: the texture times the vertex colour, its
// colour multiplied towards color2.rgb by the strength color2.a (0 leaves
// the sprite as drawn, 1 tints it fully). The alpha is never tinted.
float4 color2;

texture g_MeshTexture;
sampler TextureSampler = sampler_state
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
    float4 c = Input.Color * tex2D(TextureSampler, Input.TuTv);
    vColorOut.rgb = lerp(c.rgb, c.rgb * color2.rgb, color2.a);
    vColorOut.a = c.a;
}
