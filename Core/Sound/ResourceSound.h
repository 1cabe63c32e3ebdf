#pragma once

// A sound sample shared by every Sound made from the same file: the file is
// decoded once into the mixer and freed when the last handle goes.

#include "Core/Resource/Resource.h"
#include "Platform/Bass/Bass.h"

namespace sound
{
class ResourceSound : public resource::Resource
{
public:
    LWResultEnum Release() override;
    // Finds the file under the name as given, then with ".ogg", then ".wav".
    // A missing file fails; a file that does not decode loads as sample 0.
    LWResultEnum DoLoad() override;
    LWResultEnum DoUnLoad() override;

    HSAMPLE GetSample() const { return mSample; }

private:
    HSAMPLE mSample = 0;
};
}
