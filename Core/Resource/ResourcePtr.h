#pragma once

// The counted handle of a resource: the resource and a shared count of the
// handles that hold it. The last release gives the resource back to its
// registry, which unloads and deletes it.

namespace resource
{
class Resource;

// Shared by every handle of one resource. registered is cleared when the
// manager's teardown drops the registry, so late releases stay away from it.
struct RefCount
{
    int count = 0;
    bool registered = true;
};

class ResourcePtr
{
public:
    ResourcePtr() = default;
    ResourcePtr(const ResourcePtr& other);
    ResourcePtr(ResourcePtr&& other) noexcept;
    // Takes the new reference before dropping the old one, so assigning a
    // handle to itself, or from a handle that only the old resource keeps
    // alive, never frees what it is about to hold.
    ResourcePtr& operator=(const ResourcePtr& other);
    ResourcePtr& operator=(ResourcePtr&& other) noexcept;
    ~ResourcePtr() { Release(); }

    void Release();

    Resource* Get() const { return mResource; }
    Resource* operator->() const { return mResource; }
    template <class T>
    T* As() const
    {
        return static_cast<T*>(mResource);
    }
    explicit operator bool() const { return mResource != nullptr; }
    int UseCount() const { return mCounter ? mCounter->count : 0; }

private:
    friend class ResourceManager;
    // Adopts one reference already counted.
    ResourcePtr(Resource* resource, RefCount* counter) : mResource(resource), mCounter(counter) {}

    Resource* mResource = nullptr;
    RefCount* mCounter = nullptr;
};
}
