/*
 * Queues objects that write their id into a vector held by the test, so the vector shows which
 * were deleted and in what order. Queueing alone must delete nothing, DeleteAll must empty the
 * queue, and destroying the manager must leave queued objects untouched.
 */
#include "Core/Base/DeferredDelete.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Recorded : base::DeferredDeletable
{
    Recorded(int id, std::vector<int>& deleted) : mId(id), mDeleted(deleted) {}
    ~Recorded() override { mDeleted.push_back(mId); }

    int mId;
    std::vector<int>& mDeleted;
};

// Queues a follower from its destructor, as a widget removing its child would.
struct QueuesFollower : Recorded
{
    QueuesFollower(int id, std::vector<int>& deleted, base::DeferredDeleteManager& manager)
        : Recorded(id, deleted), mManager(manager)
    {
    }
    ~QueuesFollower() override { mManager.QueueDelete(new Recorded(mId * 10, mDeleted)); }

    base::DeferredDeleteManager& mManager;
};
}

TEST(DeferredDeleteManager, DeletesInQueueingOrderIncludingLateArrivals)
{
    std::vector<int> deleted;
    base::DeferredDeleteManager manager;
    manager.DeleteAll();
    EXPECT_TRUE(deleted.empty());

    manager.QueueDelete(new Recorded(1, deleted));
    manager.QueueDelete(new QueuesFollower(2, deleted, manager));
    manager.QueueDelete(new Recorded(3, deleted));
    EXPECT_TRUE(deleted.empty());
    manager.DeleteAll();
    // Object 2 queues 20 from its destructor while 3 is already waiting, so 20 comes last, yet
    // within the same DeleteAll call.
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3, 20}));

    manager.DeleteAll();
    EXPECT_EQ(deleted.size(), 4u);
}

TEST(DeferredDeleteManager, DestructorLeavesQueuedObjectsAlone)
{
    std::vector<int> deleted;
    Recorded* survivor = new Recorded(7, deleted);
    {
        base::DeferredDeleteManager manager;
        manager.QueueDelete(survivor);
    }
    EXPECT_TRUE(deleted.empty());
    // The manager is gone without deleting it, so the test must free the object.
    delete survivor;
}
