#include "Core/Base/DeferredDelete.h"

namespace base
{
void DeferredDeleteManager::QueueDelete(DeferredDeletable* object)
{
    if (object)
        mQueue.push_back(object);
}

void DeferredDeleteManager::DeleteAll()
{
    // A destructor may queue more objects; take the batch out first so the
    // vector is never changed under the loop.
    while (!mQueue.empty())
    {
        std::vector<DeferredDeletable*> batch;
        batch.swap(mQueue);
        for (DeferredDeletable* object : batch)
            delete object;
    }
}
}
