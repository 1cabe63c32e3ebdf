#include "Game/Content/OwnedVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records, when deleted, how many elements its owning vector still showed.
struct Watcher
{
    std::vector<Watcher*>* owner = nullptr;
    std::vector<int>* seenSizes = nullptr;
    std::vector<int>* order = nullptr;
    int id = 0;

    ~Watcher()
    {
        seenSizes->push_back(static_cast<int>(owner->size()));
        order->push_back(id);
    }
};
}

TEST(OwnedVectorTest, DeletesFrontToBackAndHidesDeletedElements)
{
    std::vector<Watcher*> items;
    std::vector<int> seenSizes;
    std::vector<int> order;
    for (int id = 0; id < 4; ++id)
        items.push_back(new Watcher{&items, &seenSizes, &order, id});

    zv::clearOwnedVector(items);

    EXPECT_TRUE(items.empty());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // No destructor ever sees a pointer to an already deleted sibling.
    EXPECT_EQ(seenSizes, (std::vector<int>{0, 0, 0, 0}));

    // The emptied vector stays usable; clearing it again is harmless.
    items.push_back(new Watcher{&items, &seenSizes, &order, 9});
    zv::clearOwnedVector(items);
    zv::clearOwnedVector(items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(order.back(), 9);
}

TEST(OwnedVectorTest, SkipsNullElements)
{
    std::vector<int*> items{new int(1), nullptr, new int(3)};
    zv::clearOwnedVector(items);
    EXPECT_TRUE(items.empty());
}
