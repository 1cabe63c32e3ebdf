#pragma once

#include "Core/Render/CommandBuffer.h"
#include "Core/Render/ShaderImpl.h"

#include <cstring>
#include <memory>

namespace math
{
struct Point4;
}

namespace render
{
// A typed value bound to one constant of a shader pair. Setting it records
// the value and flags it; the renderer sends the pair's variables with the
// next draw that uses the pair.
class ShaderVariable
{
public:
    explicit ShaderVariable(ShaderImpl* owner) : mOwner(owner) {}
    virtual ~ShaderVariable() = default;
    ShaderVariable(const ShaderVariable&) = delete;
    ShaderVariable& operator=(const ShaderVariable&) = delete;

    // The value in the variable's own encoding.
    virtual LWResultEnum Write(CommandBuffer& buffer) = 0;
    virtual LWResultEnum ReadAndApply(CommandBuffer& buffer) = 0;

    void SetChanged(bool changed)
    {
        mChanged = changed;
        if (changed)
            mOwner->SetVariablesChanged();
    }
    bool IsChanged() const { return mChanged; }

protected:
    ShaderImpl* mOwner;
    bool mChanged = true;
};

inline LWResultEnum ApplyScalar(ShaderScalarVariableImpl& impl, const math::Matrix4* matrix)
{
    return impl.SetMatrix(matrix);
}

inline LWResultEnum ApplyScalar(ShaderScalarVariableImpl& impl, const math::Point4& value)
{
    return impl.SetVector4(reinterpret_cast<const float*>(&value));
}

// A constant whose value is held by pointer (the projection matrix); the
// pointee must outlive the frame's replay. N is the element count; only
// single values are used.
template <class T, int N>
class ShaderScalarPointer : public ShaderVariable
{
    static_assert(N == 1);

public:
    ShaderScalarPointer(ShaderImpl* owner, std::unique_ptr<ShaderScalarVariableImpl> impl)
        : ShaderVariable(owner), mImpl(std::move(impl))
    {
    }

    void Set(const T* value)
    {
        if (value == mValue)
            return;
        mValue = value;
        SetChanged(true);
    }
    const T* Get() const { return mValue; }

    LWResultEnum Write(CommandBuffer& buffer) override { return buffer.Put(mValue); }

    LWResultEnum ReadAndApply(CommandBuffer& buffer) override
    {
        const T* value = nullptr;
        if (Failed(buffer.Get(value)))
            return LWResultEnum::Error;
        return ApplyScalar(*mImpl, value);
    }

private:
    std::unique_ptr<ShaderScalarVariableImpl> mImpl;
    const T* mValue = nullptr;
};

// A constant whose value is held by value (a float4 parameter).
template <class T, int N>
class ShaderScalarVariable : public ShaderVariable
{
    static_assert(N == 1);

public:
    ShaderScalarVariable(ShaderImpl* owner, std::unique_ptr<ShaderScalarVariableImpl> impl)
        : ShaderVariable(owner), mImpl(std::move(impl))
    {
    }

    void Set(const T& value)
    {
        if (std::memcmp(&value, &mValue, sizeof(T)) == 0)
            return;
        mValue = value;
        SetChanged(true);
    }
    const T& Get() const { return mValue; }

    LWResultEnum Write(CommandBuffer& buffer) override { return buffer.Put(mValue); }

    LWResultEnum ReadAndApply(CommandBuffer& buffer) override
    {
        T value{};
        if (Failed(buffer.Get(value)))
            return LWResultEnum::Error;
        return ApplyScalar(*mImpl, value);
    }

private:
    std::unique_ptr<ShaderScalarVariableImpl> mImpl;
    T mValue{};
};

// A sampler bound to a texture.
template <int N>
class ShaderTextureVariable : public ShaderVariable
{
    static_assert(N == 1);

public:
    ShaderTextureVariable(ShaderImpl* owner, std::unique_ptr<ShaderTextureVariableImpl> impl)
        : ShaderVariable(owner), mImpl(std::move(impl))
    {
    }

    void Set(Texture* texture)
    {
        if (texture == mValue)
            return;
        mValue = texture;
        SetChanged(true);
    }
    Texture* Get() const { return mValue; }

    LWResultEnum Write(CommandBuffer& buffer) override { return buffer.Put(mValue); }

    LWResultEnum ReadAndApply(CommandBuffer& buffer) override
    {
        Texture* value = nullptr;
        if (Failed(buffer.Get(value)))
            return LWResultEnum::Error;
        return mImpl->SetTexture(value);
    }

private:
    std::unique_ptr<ShaderTextureVariableImpl> mImpl;
    Texture* mValue = nullptr;
};
}
