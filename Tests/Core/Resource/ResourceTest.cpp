/*
 * Follows the reference counting of ResourcePtr and the registry of ResourceManager, using a fake
 * resource that counts its loads, unloads and deletions. Handles got by the same name share one
 * object; releasing the last one unloads and deletes it and drops its entry, unless the unload
 * fails. The manager is a singleton that TearDown deletes, so each test starts with an empty
 * registry.
 */
#include "Core/Base/Log.h"
#include "Core/Resource/ResourceManager.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// A resource that counts what happens to it; failUnload makes UnLoad fail once.
struct Counts
{
    int loads = 0;
    int unloads = 0;
    int deletes = 0;
    bool failUnload = false;
};
// Global, because deletions have to be read after the object itself is gone.
Counts gCounts;

class FakeResource : public resource::Resource
{
public:
    ~FakeResource() override { ++gCounts.deletes; }
    // The registry is kept per type, so the resource names its own type to reach the map that
    // holds it.
    LWResultEnum Release() override { return resource::ResourceManager::Instance()->Release<FakeResource>(this); }
    LWResultEnum DoLoad() override
    {
        ++gCounts.loads;
        return LWResultEnum::Ok;
    }
    LWResultEnum DoUnLoad() override
    {
        ++gCounts.unloads;
        if (gCounts.failUnload)
        {
            // Clearing the flag lets a second release in the same test unload and delete the
            // object.
            gCounts.failUnload = false;
            return LWResultEnum::Error;
        }
        return LWResultEnum::Ok;
    }
};

class Resources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCounts = Counts();
        manager = resource::ResourceManager::Instance();
    }
    // The handles local to the test body are gone by now, so they were released while the manager
    // still existed.
    void TearDown() override { delete resource::ResourceManager::Existing(); }

    size_t Registered() { return manager->GetMap<FakeResource>().size(); }

    resource::ResourceManager* manager = nullptr;
};

TEST_F(Resources, HandlesShareOneResourceUntilTheLastRelease)
{
    resource::ResourcePtr first = manager->Get<FakeResource>(L"font");
    resource::ResourcePtr second = manager->Get<FakeResource>(L"font");
    // Names are case-sensitive: "Font" is a second entry, and the one still registered after
    // "font" is freed.
    resource::ResourcePtr other = manager->Get<FakeResource>(L"Font");
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), other.Get());
    EXPECT_EQ(first.UseCount(), 2);
    EXPECT_EQ(first->GetName(), L"font");
    EXPECT_FALSE(first->IsLoaded());
    ASSERT_EQ(first->Load(), LWResultEnum::Ok);

    {
        resource::ResourcePtr copy = first;
        EXPECT_EQ(first.UseCount(), 3);
    }
    // Empties this handle and lowers the count; the object lives on through second.
    first.Release();
    EXPECT_FALSE(first);
    EXPECT_EQ(second.UseCount(), 1);
    EXPECT_EQ(gCounts.deletes, 0);
    second.Release();
    EXPECT_EQ(gCounts.unloads, 1);
    EXPECT_EQ(gCounts.deletes, 1);
    EXPECT_EQ(Registered(), 1u);

    // The old object was deleted, so the same name gives a new one that is not loaded yet.
    resource::ResourcePtr again = manager->Get<FakeResource>(L"font");
    EXPECT_EQ(again.UseCount(), 1);
    EXPECT_FALSE(again->IsLoaded());
    resource::ResourcePtr empty;
    empty.Release();
    EXPECT_EQ(empty.UseCount(), 0);
}

TEST_F(Resources, SelfAssignmentAndAliasAssignmentKeepTheResource)
{
    resource::ResourcePtr handle = manager->Get<FakeResource>(L"texture");
    EXPECT_EQ(handle->Load(), LWResultEnum::Ok);
    resource::ResourcePtr& alias = handle;
    // The count is 1, so letting go of the old target before taking the new one would delete the
    // resource.
    handle = alias;
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle.UseCount(), 1);
    EXPECT_EQ(gCounts.deletes, 0);
    EXPECT_TRUE(handle->IsLoaded());

    // The only holder of b is a; assigning a from a handle that lives inside
    // b's lifetime must not free b before it is taken.
    auto* holder = new resource::ResourcePtr(manager->Get<FakeResource>(L"b"));
    resource::ResourcePtr a = *holder;
    delete holder;
    a = a;
    EXPECT_EQ(a.UseCount(), 1);
    // The temporary raises the count to 2 during the assignment and gives its share back at the
    // end of the statement.
    a = resource::ResourcePtr(a);
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_EQ(gCounts.deletes, 0);
    // a was the last holder of "b", so this deletes "b" and makes a the second holder of
    // "texture".
    a = handle;
    EXPECT_EQ(gCounts.deletes, 1);
    EXPECT_EQ(handle.UseCount(), 2);
}

TEST_F(Resources, LoadAndUnloadTwiceLogOnce)
{
    std::wstring log;
    base::MainLog::Instance()->AttachPlainOutput(std::make_unique<test::LogToString>(&log));
    // Starts the comparison from an empty text, whatever attaching the output has written.
    log.clear();
    resource::ResourcePtr handle = manager->Get<FakeResource>(L"shader/x");
    // A new resource counts as unloaded. Unloading it, like loading it twice, returns Ok and
    // leaves a log line without calling the fake's own method again.
    EXPECT_EQ(handle->UnLoad(), LWResultEnum::Ok);
    EXPECT_EQ(handle->Load(), LWResultEnum::Ok);
    EXPECT_EQ(handle->Load(), LWResultEnum::Ok);
    EXPECT_EQ(gCounts.loads, 1);
    EXPECT_EQ(log, L"Trying to UnLoad already unloaded resource 'shader/x'.\n"
                   L"Trying to Load already loaded resource 'shader/x'.\n");
    // The log was given a pointer to the local string, so it goes before the string does.
    delete base::MainLog::Existing();
}

TEST_F(Resources, FailedUnloadKeepsTheEntryAtCountZero)
{
    resource::ResourcePtr handle = manager->Get<FakeResource>(L"sound");
    EXPECT_EQ(handle->Load(), LWResultEnum::Ok);
    resource::Resource* kept = handle.Get();
    gCounts.failUnload = true;
    // The failed unload keeps object and entry with no holder left, so the next Get finds the same
    // object and counts it from 0 to 1.
    handle.Release();
    EXPECT_EQ(gCounts.deletes, 0);
    EXPECT_EQ(Registered(), 1u);
    resource::ResourcePtr again = manager->Get<FakeResource>(L"sound");
    EXPECT_EQ(again.Get(), kept);
    EXPECT_EQ(again.UseCount(), 1);
    again.Release();
    EXPECT_EQ(gCounts.deletes, 1);
}

TEST_F(Resources, HandlesReleasedAfterTeardownLeaveTheRegistryAlone)
{
    resource::ResourcePtr late = manager->Get<FakeResource>(L"late");
    resource::ResourcePtr lateCopy = late;
    resource::Resource* orphan = late.Get();
    // Removes the manager while two handles still point at the resource. Their later releases
    // delete nothing, so the test frees the object through the raw pointer.
    delete resource::ResourceManager::Existing();
    late.Release();
    lateCopy.Release();
    EXPECT_EQ(gCounts.deletes, 0);
    delete orphan;

    // A new manager starts with a fresh registry.
    manager = resource::ResourceManager::Instance();
    EXPECT_EQ(Registered(), 0u);
}
}
