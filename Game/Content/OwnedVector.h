#pragma once

// Owning vectors of raw pointers: the owner deletes what it created.

#include <vector>

namespace zv
{
// Deletes every element front to back and leaves the vector empty. The
// elements are taken out first, so a destructor that looks at the vector
// finds it empty instead of finding pointers that are already deleted.
template <typename T>
void clearOwnedVector(std::vector<T*>& items)
{
    std::vector<T*> doomed;
    doomed.swap(items);
    for (T* item : doomed)
        delete item;
}
}
