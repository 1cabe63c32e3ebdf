/*
 * Loads a vertex and pixel shader pair and offers setters for its constants. DoLoad reads both
 * texts, has the renderer build the pair, then calls the virtual InitVariables to bind the
 * constants. The setters dereference those bindings, so they may be called only after
 * InitVariables succeeded and before DoUnLoad.
 */
#include "Core/Render/Shader.h"

#include "Core/File/FileHelpers.h"
#include "Core/Render/Render.h"

namespace render
{
Shader::Shader() = default;

Shader::Shader(Render* render, std::unique_ptr<ShaderImpl> impl) : mRender(render), mImpl(std::move(impl))
{
    mLoaded = true;
}

Shader::~Shader() = default;

LWResultEnum Shader::Release()
{
    return resource::ResourceManager::Instance()->Release<Shader>(this);
}

LWResultEnum Shader::SetRender(Render* render)
{
    if (!render)
        return LWResultEnum::Error;
    mRender = render;
    return LWResultEnum::Ok;
}

LWResultEnum Shader::DoLoad()
{
    if (!mRender)
        return LWResultEnum::Error;
    // Nothing is put between name and file, so the resource name must end in its separator: fx/
    // gives fx/PS.hlsl and fx/VS.hlsl.
    const std::string pixelText = file::ReadTextFile(mName + L"PS.hlsl", nullptr);
    const std::string vertexText = file::ReadTextFile(mName + L"VS.hlsl", nullptr);
    std::unique_ptr<ShaderImpl> impl;
    LWResultEnum r = mRender->CreateShaderImpl(vertexText, pixelText, impl);
    mImpl = std::move(impl);
    if (Failed(r))
        return r;
    return InitVariables();
}

LWResultEnum Shader::DoUnLoad()
{
    mImpl.reset();
    // The variable was destroyed with the pair, so the pointer must go too.
    mProjection = nullptr;
    return LWResultEnum::Ok;
}

LWResultEnum Shader::InitVariables()
{
    std::unique_ptr<ShaderScalarVariableImpl> impl = mImpl->CreateScalarVariable(mProjectionName, ProgramVertex);
    if (!impl)
        return LWResultEnum::Error;
    mProjection =
        mImpl->AddVariable(std::make_unique<ShaderScalarPointer<math::Matrix4, 1>>(mImpl.get(), std::move(impl)));
    return LWResultEnum::Ok;
}

void Shader::SetProjection(const math::Matrix4* projection)
{
    // Compared by address: changing the matrix in place and passing the same pointer flags no
    // change.
    mProjection->Set(projection);
}

LWResultEnum ShaderTextured::Release()
{
    return resource::ResourceManager::Instance()->Release<ShaderTextured>(this);
}

LWResultEnum ShaderTextured::InitVariables()
{
    // The base call comes first, which puts the projection at index 0 of the pair's list and the
    // texture at index 1.
    LWResultEnum r = Shader::InitVariables();
    if (Failed(r))
        return r;
    std::unique_ptr<ShaderTextureVariableImpl> impl = mImpl->CreateTextureVariable(mTextureName);
    if (!impl)
        return LWResultEnum::Error;
    mTexture = mImpl->AddVariable(std::make_unique<ShaderTextureVariable<1>>(mImpl.get(), std::move(impl)));
    return LWResultEnum::Ok;
}

LWResultEnum ShaderTextured::DoUnLoad()
{
    mTexture = nullptr;
    return Shader::DoUnLoad();
}

void ShaderTextured::SetTexture(Texture* texture)
{
    mTexture->Set(texture);
}
}
