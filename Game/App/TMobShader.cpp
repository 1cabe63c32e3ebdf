#include "Game/App/TMobShader.h"

#include "Core/Render/ShaderImpl.h"

namespace zv
{
LWResultEnum TMobShader::Release()
{
    return resource::ResourceManager::Instance()->Release<TMobShader>(this);
}

LWResultEnum TMobShader::InitVariables()
{
    // A program without the constant still gets the variable (its values
    // then reach no constant); only a pair without constants fails.
    std::unique_ptr<render::ShaderScalarVariableImpl> impl =
        mImpl->CreateScalarVariable("color2", render::ProgramPixel);
    if (!impl)
        return LWResultEnum::Error;
    mColor2 = mImpl->AddVariable(
        std::make_unique<render::ShaderScalarVariable<math::Point4, 1>>(mImpl.get(), std::move(impl)));
    return render::ShaderTextured::InitVariables();
}

LWResultEnum TMobShader::DoUnLoad()
{
    mColor2 = nullptr;
    return render::ShaderTextured::DoUnLoad();
}
}
