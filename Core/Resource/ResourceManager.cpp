#include "Core/Resource/ResourceManager.h"

namespace resource
{
ResourceManager::~ResourceManager()
{
    for (std::unique_ptr<Destroyer>& destroyer : mDestroyers)
        destroyer.reset(); // in order of first request
}
}
