/*
 * Keeps the shared count in step as handles are copied, moved and dropped. A copy adds one, a move
 * hands the reference over and empties its source, and both assignments drop the old target
 * through Release. The count is a plain int changed without a lock, so handles of one resource
 * must not be used from two threads at once.
 */
#include "Core/Resource/ResourcePtr.h"

#include "Core/Resource/Resource.h"

#include <utility>

namespace resource
{
ResourcePtr::ResourcePtr(const ResourcePtr& other) : mResource(other.mResource), mCounter(other.mCounter)
{
    if (mCounter)
        ++mCounter->count;
}

ResourcePtr::ResourcePtr(ResourcePtr&& other) noexcept
    : mResource(std::exchange(other.mResource, nullptr)), mCounter(std::exchange(other.mCounter, nullptr))
{
}

ResourcePtr& ResourcePtr::operator=(const ResourcePtr& other)
{
    Resource* resource = other.mResource;
    RefCount* counter = other.mCounter;
    if (counter)
        ++counter->count;
    Release();
    mResource = resource;
    mCounter = counter;
    return *this;
}

ResourcePtr& ResourcePtr::operator=(ResourcePtr&& other) noexcept
{
    if (this != &other)
    {
        Resource* resource = std::exchange(other.mResource, nullptr);
        RefCount* counter = std::exchange(other.mCounter, nullptr);
        Release();
        mResource = resource;
        mCounter = counter;
    }
    return *this;
}

void ResourcePtr::Release()
{
    // Both members are emptied before the count drops, so a repeated Release, or the destructor
    // after one, finds no counter and returns.
    Resource* resource = std::exchange(mResource, nullptr);
    RefCount* counter = std::exchange(mCounter, nullptr);
    if (!counter || --counter->count > 0)
        return;
    if (counter->registered)
        (void)resource->Release(); // the registry frees the counter with the resource; a release has no caller to tell
    else
        delete counter; // the registry is gone; the resource stays, as at teardown
}
}
