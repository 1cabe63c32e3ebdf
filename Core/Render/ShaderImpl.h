#pragma once

#include "Core/Base/Result.h"

#include <memory>
#include <string>
#include <vector>

namespace math
{
struct Matrix4;
}

namespace render
{
class Render;
class Texture;
class CommandBuffer;
class ShaderVariable;

enum ShaderProgram : unsigned
{
    ProgramVertex = 0,
    ProgramPixel = 1,
};

// Device side of a scalar shader constant.
class ShaderScalarVariableImpl
{
public:
    virtual ~ShaderScalarVariableImpl() = default;
    virtual LWResultEnum SetMatrix(const math::Matrix4* matrix) = 0;
    virtual LWResultEnum SetVector4(const float* xyzw) = 0;
    virtual LWResultEnum SetVector3(const float* xyz) = 0;
    virtual LWResultEnum SetVector2(const float* xy) = 0;
    virtual LWResultEnum SetFloat(float value) = 0;
};

// Device side of a sampler.
class ShaderTextureVariableImpl
{
public:
    virtual ~ShaderTextureVariableImpl() = default;
    virtual LWResultEnum SetTexture(Texture* texture) = 0;
};

// Base of the device shader pairs. Owns its variables, whose position in the
// list is their index in the shader-variables command. Registers itself with
// its renderer.
class ShaderImpl
{
public:
    explicit ShaderImpl(Render* render);
    virtual ~ShaderImpl();
    ShaderImpl(const ShaderImpl&) = delete;
    ShaderImpl& operator=(const ShaderImpl&) = delete;

    // After a device reset every value is sent again.
    virtual LWResultEnum Restore();
    virtual void ReleaseDevice() {}
    virtual void OnActivate();
    // Variables are sent again when the pair comes back.
    virtual void OnDeactivate();
    virtual std::unique_ptr<ShaderScalarVariableImpl> CreateScalarVariable(const std::string& name,
                                                                           ShaderProgram program) = 0;
    virtual std::unique_ptr<ShaderTextureVariableImpl> CreateTextureVariable(const std::string& name) = 0;

    // The pair owns its variables; the shader that adds one keeps the
    // returned pointer to set it.
    template <class V>
    V* AddVariable(std::unique_ptr<V> variable)
    {
        V* added = variable.get();
        mVariables.push_back(std::move(variable));
        mVariablesChanged = true;
        return added;
    }
    ShaderVariable* GetVariable(size_t index) const { return mVariables[index].get(); }
    size_t GetVariableCount() const { return mVariables.size(); }

    bool HasChangedVariables() const { return mVariablesChanged; }
    void SetVariablesChanged() { mVariablesChanged = true; }
    void MarkAllVariablesChanged();

    // The variable block of the shader-variables command: the count of
    // changed variables, then index and value of each. Clears the pair's flag.
    LWResultEnum WriteVariables(CommandBuffer& buffer);
    // Replays a variable block onto the device.
    LWResultEnum ReadAndApplyVariables(CommandBuffer& buffer);

    Render* GetRender() const { return mRender; }

protected:
    std::vector<std::unique_ptr<ShaderVariable>> mVariables;
    Render* mRender;
    bool mVariablesChanged = true;
};
}
