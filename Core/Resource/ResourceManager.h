#pragma once

// The registry of shared resources: one map per resource type from name
// (exact, case-sensitive) to the resource and its handle count. The registry
// holds no reference of its own: the last handle's release unloads and
// deletes the resource, and the next Get creates it again. Get never loads.

#include "Core/Base/Singletone.h"
#include "Core/Resource/Resource.h"
#include "Core/Resource/ResourcePtr.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace resource
{
// The resource and its count belong to the handles: the last handle's
// release deletes both (a count outlives the registry while handles live).
template <class T>
struct RegistryEntry
{
    T* resource;
    RefCount* counter;
};

template <class T>
using Registry = std::map<std::wstring, RegistryEntry<T>>;

// Owns one registry. Teardown frees the map and the counts no handle holds;
// resources still registered are neither unloaded nor deleted, and handles
// still alive keep their counts, now marked unregistered.
class Destroyer
{
public:
    virtual ~Destroyer() = default;
};

// Owns the registry of type T; the slot is where the manager finds it.
template <class T>
class MapDestroyer : public Destroyer
{
public:
    explicit MapDestroyer(Registry<T>*& slot) : mRegistry(std::make_unique<Registry<T>>()), mSlot(slot)
    {
        mSlot = mRegistry.get();
    }
    ~MapDestroyer() override
    {
        for (auto& [name, entry] : *mRegistry)
        {
            if (entry.counter->count > 0)
                entry.counter->registered = false;
            else
                delete entry.counter;
        }
        mSlot = nullptr;
    }

private:
    std::unique_ptr<Registry<T>> mRegistry;
    Registry<T>*& mSlot;
};

class ResourceManager : public base::Singletone<ResourceManager>
{
public:
    ~ResourceManager() override;

    template <class T>
    ResourcePtr Get(const std::wstring& name);
    template <class T>
    LWResultEnum Release(Resource* resource);
    template <class T>
    Registry<T>& GetMap();

private:
    // The registry of type T, owned by its destroyer; null before the first request.
    template <class T>
    static Registry<T>*& Slot()
    {
        static Registry<T>* registry = nullptr;
        return registry;
    }

    std::vector<std::unique_ptr<Destroyer>> mDestroyers; // in order of first request
};

template <class T>
Registry<T>& ResourceManager::GetMap()
{
    Registry<T>*& registry = Slot<T>();
    if (!registry)
        mDestroyers.push_back(std::make_unique<MapDestroyer<T>>(registry));
    return *registry;
}

template <class T>
ResourcePtr ResourceManager::Get(const std::wstring& name)
{
    Registry<T>& registry = GetMap<T>();
    auto it = registry.find(name);
    if (it != registry.end())
    {
        ++it->second.counter->count;
        return ResourcePtr(it->second.resource, it->second.counter);
    }
    auto resource = std::make_unique<T>();
    if (Failed(resource->SetName(name)))
        return ResourcePtr();
    RefCount* counter = new RefCount{1, true};
    registry.emplace(name, RegistryEntry<T>{resource.get(), counter});
    return ResourcePtr(resource.release(), counter);
}

template <class T>
LWResultEnum ResourceManager::Release(Resource* resource)
{
    Registry<T>& registry = GetMap<T>();
    for (auto it = registry.begin(); it != registry.end(); ++it)
    {
        if (static_cast<Resource*>(it->second.resource) != resource)
            continue;
        if (resource->IsLoaded())
        {
            LWResultEnum result = resource->UnLoad();
            if (Failed(result))
                return result; // stays registered at count 0
        }
        delete it->second.resource;
        delete it->second.counter;
        registry.erase(it);
        return LWResultEnum::Ok;
    }
    return LWResultEnum::Ok;
}
}
