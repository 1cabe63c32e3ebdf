/*
 * Checks the order in which a registry deletes its singletons at teardown, and the life of a
 * singleton created on first use. Most tests use a private registry and objects that append their
 * name to a shared list when destroyed, so the list is the deletion order. Creation order is the
 * default; registered pairs and the dependencies each object reports override it. The last tests
 * use the global registry, where Instance creates the object, Existing only looks, and process
 * exit triggers the teardown.
 */
#include "Core/Base/Singletone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A singleton of a private registry that records when it is deleted.
class Tracked : public base::SingletoneBase
{
public:
    Tracked(base::SingletoneRegistry& registry, std::string name, std::vector<std::string>& deleted)
        : SingletoneBase(registry), mName(std::move(name)), mDeleted(deleted)
    {
    }
    ~Tracked() override { mDeleted.push_back(mName); }

    std::vector<SingletoneBase*> GetDependencies() override { return mDependencies; }

    std::string mName;
    std::vector<std::string>& mDeleted;
    std::vector<SingletoneBase*> mDependencies;
};

class SingletoneRegistryTest : public ::testing::Test
{
protected:
    // The constructor enters the object in the registry, whose Teardown deletes it, so tests do
    // not free the result unless they want it gone early.
    Tracked* Make(const std::string& name) { return new Tracked(mRegistry, name, mDeleted); }

    size_t PositionOf(const std::string& name) const
    {
        // A name that was never recorded gives the list's size, one past the last position.
        return static_cast<size_t>(std::find(mDeleted.begin(), mDeleted.end(), name) - mDeleted.begin());
    }

    base::SingletoneRegistry mRegistry;
    std::vector<std::string> mDeleted;
};

using Order = std::vector<std::string>;
}

TEST_F(SingletoneRegistryTest, WithoutDependenciesDeletesInCreationOrder)
{
    Make("a");
    Make("b");
    Make("c");
    mRegistry.Teardown();
    EXPECT_EQ(mDeleted, (Order{"a", "b", "c"}));
    EXPECT_TRUE(mRegistry.Live().empty());
}

TEST_F(SingletoneRegistryTest, PairsPutTheirFirstAheadOfTheirSecond)
{
    Tracked* second = Make("second");
    Tracked* first = Make("first");
    // The older object has to wait for the younger one here. The next pair already agrees with
    // creation order and stays as it is.
    mRegistry.RegisterPair(first, second);
    Tracked* early = Make("early");
    Tracked* late = Make("late");
    mRegistry.RegisterPair(early, late);
    mRegistry.Teardown();
    EXPECT_EQ(mDeleted, (Order{"first", "second", "early", "late"}));
}

TEST_F(SingletoneRegistryTest, SingletonGoesBeforeWhatItDependsOn)
{
    Tracked* a = Make("a");
    Tracked* b = Make("b");
    Tracked* c = Make("c");
    // The user of an object goes before the object itself: c needs b and b needs a, which reverses
    // the creation order.
    c->mDependencies = {b};
    b->mDependencies = {a};
    mRegistry.Teardown();
    EXPECT_EQ(mDeleted, (Order{"c", "b", "a"}));
}

TEST_F(SingletoneRegistryTest, CycleStillDeletesEverythingOldestFirst)
{
    Tracked* a = Make("a");
    Tracked* b = Make("b");
    Tracked* c = Make("c");
    a->mDependencies = {b};
    b->mDependencies = {a};
    // An object's dependency on itself and a null entry are both ignored. Nothing else needs c, so
    // it goes first, and the cycle is then broken at its older member, a.
    c->mDependencies = {c, nullptr};
    mRegistry.Teardown();
    EXPECT_EQ(mDeleted, (Order{"c", "a", "b"}));
}

TEST_F(SingletoneRegistryTest, ExitOrderOfTheProgramsSingletons)
{
    // The declared needs: whatever logs at exit depends on the log, the
    // profile store reads the application's flags, the application goes
    // before the resource manager (pair) and the sound system before it.
    Tracked* app = Make("application");
    Tracked* log = Make("log");
    Tracked* files = Make("file manager");
    Tracked* userData = Make("user data");
    Tracked* profiles = Make("profiles");
    Tracked* resources = Make("resource manager");
    Tracked* sound = Make("sound system");
    base::SingletoneRegistry elsewhere;
    Tracked* unrelated = new Tracked(elsewhere, "elsewhere", mDeleted);
    mRegistry.RegisterPair(app, resources);
    app->mDependencies = {log};
    files->mDependencies = {log};
    profiles->mDependencies = {userData, app, log};
    // A dependency that lives in another registry must not hold up this teardown or be deleted by
    // it.
    resources->mDependencies = {log, unrelated};
    sound->mDependencies = {resources, log};
    mRegistry.Teardown();

    const std::pair<const char*, const char*> before[] = {
        {"profiles", "application"}, {"profiles", "user data"}, {"application", "resource manager"},
        {"sound system", "resource manager"}, {"application", "log"}, {"file manager", "log"},
        {"resource manager", "log"}, {"sound system", "log"}, {"profiles", "log"},
    };
    // Checked before the positions, because a missing name would otherwise only show up as a
    // confusing position.
    ASSERT_EQ(mDeleted.size(), 7u);
    // Only the required pairs are compared, which leaves the order of unrelated singletons open.
    for (const auto& [first, second] : before)
        EXPECT_LT(PositionOf(first), PositionOf(second)) << first << " before " << second;
    EXPECT_EQ(mDeleted.back(), "log");
}

TEST_F(SingletoneRegistryTest, SingletonCreatedDuringTeardownIsDeletedToo)
{
    // A destructor that logs at exit may create the log again.
    struct Spawner : Tracked
    {
        Spawner(base::SingletoneRegistry& registry, std::vector<std::string>& deleted)
            : Tracked(registry, "spawner", deleted), mRegistry(registry)
        {
        }
        // This body runs before the base destructor records "spawner", so the new object is
        // registered while its creator is still being deleted.
        ~Spawner() override { new Tracked(mRegistry, "spawned", mDeleted); }
        base::SingletoneRegistry& mRegistry;
    };
    new Spawner(mRegistry, mDeleted);
    Make("other");
    mRegistry.Teardown();
    // The newcomer joins behind "other", so Teardown has to notice entries added while it runs.
    EXPECT_EQ(mDeleted, (Order{"spawner", "other", "spawned"}));
    EXPECT_TRUE(mRegistry.Live().empty());
}

TEST_F(SingletoneRegistryTest, DeletedSingletonLeavesRegistryAndPairs)
{
    Tracked* a = Make("a");
    Tracked* b = Make("b");
    mRegistry.RegisterPair(b, a);
    // Deleting by hand must remove the object from the live list and from its pair, or Teardown
    // would work with a dangling pointer.
    delete b;
    EXPECT_EQ(mRegistry.Live(), (std::vector<base::SingletoneBase*>{a}));
    Tracked* c = Make("c");
    mRegistry.RegisterPair(c, a);
    mRegistry.Teardown();
    // The pair registered after the deletion still counts: c is younger than a but goes first.
    EXPECT_EQ(mDeleted, (Order{"b", "c", "a"}));
}

namespace
{
// Tells a reused object from a newly built one.
int gCounterConstructions = 0;

class Counter : public base::Singletone<Counter>
{
public:
    Counter() { ++gCounterConstructions; }
    int mValue = 0;
};
}

TEST(Singletone, CreatedOnFirstUseAndClearedWhenDeleted)
{
    EXPECT_EQ(Counter::Existing(), nullptr);
    Counter* first = Counter::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_EQ(gCounterConstructions, 1);
    // Held by reference, so the search after the deletion sees the updated list.
    const auto& live = base::SingletoneRegistry::Global().Live();
    EXPECT_NE(std::find(live.begin(), live.end(), first), live.end());

    delete first;
    EXPECT_EQ(Counter::Existing(), nullptr);
    EXPECT_EQ(std::find(live.begin(), live.end(), static_cast<base::SingletoneBase*>(first)), live.end());

    // A later use gets a fresh object instead of the freed one.
    Counter* second = Counter::Instance();
    EXPECT_EQ(second->mValue, 0);
    EXPECT_EQ(gCounterConstructions, 2);
    // Deleted here so that nothing is left in the global registry for process exit.
    delete second;
}

namespace
{
class Inner : public base::Singletone<Inner>
{
public:
    ~Inner() override { std::fputs("inner;", stderr); }
};

// Created after Inner but uses it in its destructor.
class Outer : public base::Singletone<Outer>
{
public:
    ~Outer() override { std::fputs(Inner::Existing() ? "outer;" : "outer without inner;", stderr); }
    // Asks for the existing object so that the query itself creates nothing; the result may be
    // null, which the registry tolerates.
    std::vector<SingletoneBase*> GetDependencies() override { return {Inner::Existing()}; }
};
}

TEST(SingletoneDeathTest, ExitHandlerDeletesInDependencyOrder)
{
    // The block runs in a child process because it ends in exit, and the pattern is matched
    // against that child's stderr. Inner is created first, so creation order alone would delete it
    // first and print "inner;outer without inner;". The expected text appears only if the reported
    // dependency is honoured.
    EXPECT_EXIT(
        {
            Inner::Instance();
            Outer::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^outer;inner;$");
}
