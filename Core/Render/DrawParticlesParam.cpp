/*
 * Hands a particle draw to its emitter, and fails when the graphics or emitter is missing.
 */
#include "Core/Render/DrawParam.h"

#include "Core/Render/ParticleEmitter.h"

namespace render
{
LWResultEnum DrawParticlesParam::Execute(const DrawParam& param)
{
    if (!mGraphics || !mEmitter)
        return LWResultEnum::Error;
    return mEmitter->Draw(mGraphics, param, mCountOut, mBoundsOut, mTransformedBoundsOut);
}
}
