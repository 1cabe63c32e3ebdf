#include "Game/Content/PZFrameEntry.h"

#include "Core/Render/Image.h"

namespace zv
{
PZFrameEntry::~PZFrameEntry()
{
    if (mOwnsImage)
        delete mImage;
}

bool compareLayerOrder(const PZFrameEntry* a, const PZFrameEntry* b)
{
    return a->mLayerOrder < b->mLayerOrder;
}
}
