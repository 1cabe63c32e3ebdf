#include "Core/Render/DrawParam.h"

namespace render
{
LWResultEnum DrawParticlesParam::Execute(const DrawParam&)
{
    return LWResultEnum::Ok;
}
}
