#pragma once

#include "Core/Math/Matrix.h"
#include "Core/Render/Render.h"
#include "Core/Resource/Resource.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Render/ShaderVariable.h"

#include <string>

namespace render
{
class Render;

// A vertex and pixel shader pair with its typed variables. Built-in shaders
// are made by the renderer; others are resources loaded from a folder with
// "VS.hlsl" and "PS.hlsl".
class Shader : public resource::Resource
{
public:
    // Resource construction: the resource manager sets the name; SetRender
    // and Load follow.
    Shader();
    // Built-in construction: wraps a compiled pair, flagged as loaded.
    Shader(Render* render, std::unique_ptr<ShaderImpl> impl);
    ~Shader() override;

    LWResultEnum Release() override;
    LWResultEnum Prepare() override { return LWResultEnum::Ok; }
    LWResultEnum DoLoad() override;
    LWResultEnum DoUnLoad() override;
    // Binds the variables to the pair's constants. A subclass adds its own
    // variables before calling this.
    virtual LWResultEnum InitVariables();

    LWResultEnum SetRender(Render* render);
    void SetProjection(const math::Matrix4* projection);

    ShaderImpl* GetImpl() const { return mImpl.get(); }

protected:
    Render* mRender = nullptr;
    // Owns the variables, which the pointers below only name.
    std::unique_ptr<ShaderImpl> mImpl;
    std::string mProjectionName = "Proj";
    ShaderScalarPointer<math::Matrix4, 1>* mProjection = nullptr;
};

// A shader that samples one texture through "TextureSampler".
class ShaderTextured : public Shader
{
public:
    ShaderTextured() = default;
    ShaderTextured(Render* render, std::unique_ptr<ShaderImpl> impl) : Shader(render, std::move(impl)) {}

    // Gives the shader back to the registry it was created in.
    LWResultEnum Release() override;
    LWResultEnum InitVariables() override;
    LWResultEnum DoUnLoad() override;

    void SetTexture(Texture* texture);

protected:
    std::string mTextureName = "TextureSampler";
    ShaderTextureVariable<1>* mTexture = nullptr;
};

template <class S>
LWResultEnum Render::LoadShader(const std::wstring& folder, resource::ResourcePtr& handle)
{
    resource::ResourcePtr shader = resource::ResourceManager::Instance()->Get<S>(folder);
    if (!shader)
        return LWResultEnum::Error;
    S* loaded = shader.As<S>();
    LWResultEnum r = loaded->SetRender(this);
    if (!Failed(r) && !loaded->IsLoaded())
        r = loaded->Load();
    if (Failed(r))
        return r;
    handle = shader;
    return LWResultEnum::Ok;
}
}
