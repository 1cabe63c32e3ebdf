#pragma once

// The base of every shared, named, loadable resource (fonts, textures,
// shaders, sounds...). A type registers through ResourceManager::Get<T> and
// gives itself back through its Release, which every type writes as
//     LWResultEnum Release() override { return ResourceManager::Instance()->Release<ThisType>(this); }

#include "Core/Base/Result.h"

#include <string>

namespace resource
{
class Resource
{
public:
    virtual ~Resource() = default;
    // Called when the last handle goes.
    virtual LWResultEnum Release() = 0;
    // Runs once the name is set.
    virtual LWResultEnum Prepare() { return LWResultEnum::Ok; }
    virtual LWResultEnum DoLoad() = 0;
    virtual LWResultEnum DoUnLoad() = 0;

    LWResultEnum SetName(const std::wstring& name);
    // A second Load (or an UnLoad of an unloaded resource) logs and succeeds.
    LWResultEnum Load();
    LWResultEnum UnLoad();

    const std::wstring& GetName() const { return mName; }
    bool IsLoaded() const { return mLoaded; }

protected:
    std::wstring mName; // the registry key; for files also the path loaded from
    bool mLoaded = false;
};
}
