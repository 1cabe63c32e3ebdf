#pragma once

// A member that may or may not own what it points to: it deletes its object
// only when told it owns it.

namespace base
{
template <class T>
class MaybeOwned
{
public:
    MaybeOwned() = default;
    MaybeOwned(T* object, bool owned) : mObject(object), mOwned(owned) {}
    ~MaybeOwned()
    {
        if (mOwned)
            delete mObject;
    }
    MaybeOwned(const MaybeOwned&) = delete;
    MaybeOwned& operator=(const MaybeOwned&) = delete;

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
