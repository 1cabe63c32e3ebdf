#pragma once

#include "Core/Render/ShaderImpl.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"

#include <string>

namespace render
{
class RenderDX9;

// A vertex and pixel shader pair compiled from HLSL for vs_1_1 and ps_2_0,
// with the constant tables its variables write through.
class ShaderImplDX9 : public ShaderImpl
{
public:
    explicit ShaderImplDX9(RenderDX9* render);
    ~ShaderImplDX9() override;

    LWResultEnum Create(const std::string& vertexText, const std::string& pixelText);

    std::unique_ptr<ShaderScalarVariableImpl> CreateScalarVariable(const std::string& name,
                                                                   ShaderProgram program) override;
    std::unique_ptr<ShaderTextureVariableImpl> CreateTextureVariable(const std::string& name) override;

    IDirect3DVertexShader9* GetVertexShader() const { return mVertexShader; }
    IDirect3DPixelShader9* GetPixelShader() const { return mPixelShader; }
    RenderDX9* GetRenderDX9() const { return mRenderDX9; }

private:
    LWResultEnum CreateVertexShader(const std::string& text);
    LWResultEnum CreatePixelShader(const std::string& text);

    RenderDX9* mRenderDX9;
    IDirect3DVertexShader9* mVertexShader = nullptr;
    IDirect3DPixelShader9* mPixelShader = nullptr;
    ID3DXConstantTable* mVertexConstants = nullptr;
    ID3DXConstantTable* mPixelConstants = nullptr;
};

// A float constant of one program. A constant the compiler removed has no
// handle: its values are accepted and dropped.
class ShaderScalarVariableImplDX9 : public ShaderScalarVariableImpl
{
public:
    ShaderScalarVariableImplDX9(ID3DXConstantTable* table, D3DXHANDLE handle, ShaderImplDX9* shader);

    LWResultEnum SetMatrix(const math::Matrix4* matrix) override;
    LWResultEnum SetVector4(const float* xyzw) override;
    LWResultEnum SetVector3(const float* xyz) override;
    LWResultEnum SetVector2(const float* xy) override;
    LWResultEnum SetFloat(float value) override;

private:
    LWResultEnum SetVector(float x, float y, float z, float w);

    ID3DXConstantTable* mTable;
    D3DXHANDLE mHandle;
    ShaderImplDX9* mShader;
};

// A sampler of the pixel program; its register index is the sampler stage.
class ShaderTextureVariableImplDX9 : public ShaderTextureVariableImpl
{
public:
    ShaderTextureVariableImplDX9(ShaderImplDX9* shader, const D3DXCONSTANT_DESC& desc);

    LWResultEnum SetTexture(Texture* texture) override;

private:
    ShaderImplDX9* mShader;
    D3DXCONSTANT_DESC mDesc;
};

// The HLSL texts of the built-in pairs.
extern const char* const gVertexShaderGeomText;
extern const char* const gPixelShaderGeomText;
extern const char* const gVertexShaderTexturedMultText;
extern const char* const gPixelShaderTexturedMultText;
extern const char* const gVertexShaderTexturedTintText;
extern const char* const gPixelShaderTexturedTintText;
extern const char* const gVertexShaderTexturedSpriteText;
extern const char* const gPixelShaderTexturedSpriteText;
extern const char* const gPixelShaderTexturedSquareSpriteText;
extern const char* const gVertexShaderTexturedPlainSpriteText;
extern const char* const gPixelShaderTexturedPlainSpriteText;
}
