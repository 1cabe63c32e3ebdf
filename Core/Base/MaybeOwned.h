#pragma once

// A member that may or may not own what it points to: it deletes its object
// only when told it owns it. Movable, so lists of such members can hold it.

#include <memory>

namespace base
{
template <class T>
class MaybeOwned
{
public:
    MaybeOwned() = default;
    MaybeOwned(T* object, bool owned) : mObject(object), mOwned(owned) {}
    explicit MaybeOwned(std::unique_ptr<T> object) : mObject(object.release()), mOwned(true) {}
    ~MaybeOwned()
    {
        if (mOwned)
            delete mObject;
    }
    MaybeOwned(const MaybeOwned&) = delete;
    MaybeOwned& operator=(const MaybeOwned&) = delete;
    MaybeOwned(MaybeOwned&& other) noexcept : mObject(other.mObject), mOwned(other.mOwned)
    {
        other.mObject = nullptr;
        other.mOwned = false;
    }
    MaybeOwned& operator=(MaybeOwned&& other) noexcept
    {
        if (this != &other)
        {
            Reset(other.mObject, other.mOwned);
            other.mObject = nullptr;
            other.mOwned = false;
        }
        return *this;
    }

    // Deletes a previously owned object first.
    void Reset(T* object, bool owned)
    {
        if (mOwned && mObject != object)
            delete mObject;
        mObject = object;
        mOwned = owned;
    }
    T* Get() const { return mObject; }
    bool IsOwned() const { return mOwned; }

private:
    T* mObject = nullptr;
    bool mOwned = false;
};
}
