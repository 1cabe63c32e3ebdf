#pragma once

#include <vector>

namespace base
{
// Objects that may be removed while they are still on the call stack are
// queued and deleted after the current update pass instead.
class DeferredDeletable
{
public:
    virtual ~DeferredDeletable() = default;
};

class DeferredDeleteManager
{
public:
    // The queue is not deleted here: owners flush it with DeleteAll while
    // the objects' surroundings still exist.
    ~DeferredDeleteManager() = default;

    // Takes ownership; the object is deleted by the next DeleteAll.
    void QueueDelete(DeferredDeletable* object);

    // Deletes the queued objects in queueing order, including any queued by
    // their destructors.
    void DeleteAll();

private:
    std::vector<DeferredDeletable*> mQueue;
};
}
