/*
 * Carries shader values from recording to replay through a command buffer. WriteVariables stores
 * the flagged variables by list index, and ReadAndApplyVariables reads them back in the same order
 * and sets them on the device. The list must therefore keep its order between the two.
 */
#include "Core/Render/ShaderImpl.h"

#include "Core/Render/Render.h"
#include "Core/Render/ShaderVariable.h"

#include <cstdint>

namespace render
{
ShaderImpl::ShaderImpl(Render* render) : mRender(render)
{
    mRender->RegisterShaderImpl(this);
}

ShaderImpl::~ShaderImpl()
{
    // A derived destructor has already run by now, so a variable's destructor must not use the
    // pair's device objects.
    mVariables.clear();
    mRender->UnregisterShaderImpl(this);
}

LWResultEnum ShaderImpl::Restore()
{
    MarkAllVariablesChanged();
    return LWResultEnum::Ok;
}

void ShaderImpl::OnActivate()
{
}

void ShaderImpl::OnDeactivate()
{
    MarkAllVariablesChanged();
}

void ShaderImpl::MarkAllVariablesChanged()
{
    for (const auto& variable : mVariables)
        variable->SetChanged(true);
}

LWResultEnum ShaderImpl::WriteVariables(CommandBuffer& buffer)
{
    uint8_t count = 0;
    // With two variables of which only the second is flagged, the block is count 1, index 1,
    // value. The count is a single byte, which limits a block to 255 variables.
    for (const auto& variable : mVariables)
        count += variable->IsChanged() ? 1 : 0;
    if (Failed(buffer.Put(count)))
        return LWResultEnum::Error;
    for (size_t i = 0; i < mVariables.size(); ++i)
    {
        if (!mVariables[i]->IsChanged())
            continue;
        if (Failed(buffer.Put(static_cast<uint8_t>(i))) || Failed(mVariables[i]->Write(buffer)))
            return LWResultEnum::Error;
    }
    mVariablesChanged = false;
    return LWResultEnum::Ok;
}

LWResultEnum ShaderImpl::ReadAndApplyVariables(CommandBuffer& buffer)
{
    uint8_t count = 0;
    if (Failed(buffer.Get(count)))
        return LWResultEnum::Error;
    for (uint8_t n = 0; n < count; ++n)
    {
        uint8_t index = 0;
        if (Failed(buffer.Get(index)) || index >= mVariables.size())
            return LWResultEnum::Error;
        // The variable reads its own encoding, so a failure leaves the buffer partly read and
        // earlier values already applied.
        LWResultEnum r = mVariables[index]->ReadAndApply(buffer);
        if (Failed(r))
            return r;
    }
    return LWResultEnum::Ok;
}
}
