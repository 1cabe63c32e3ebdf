#include "Core/Base/Singletone.h"

#include <algorithm>
#include <cstdlib>

namespace base
{
std::vector<SingletoneBase*> ExistingDependencies(std::initializer_list<SingletoneBase*> candidates)
{
    std::vector<SingletoneBase*> dependencies;
    for (SingletoneBase* candidate : candidates)
        if (candidate)
            dependencies.push_back(candidate);
    return dependencies;
}

SingletoneBase::SingletoneBase(SingletoneRegistry& registry) : mRegistry(&registry)
{
    registry.Register(this);
}

SingletoneBase::~SingletoneBase()
{
    mRegistry->Unregister(this);
}

std::vector<SingletoneBase*> SingletoneBase::GetDependencies()
{
    return {};
}

SingletoneRegistry::~SingletoneRegistry()
{
    Teardown();
}

SingletoneRegistry& SingletoneRegistry::Global()
{
    // Never destroyed: singletons may still come and go while static objects
    // are destroyed after the exit handlers have run.
    static SingletoneRegistry* registry = new SingletoneRegistry();
    return *registry;
}

void SingletoneRegistry::Register(SingletoneBase* singleton)
{
    mLive.push_back(singleton);
    if (this == &Global() && !mExitHandlerArmed)
    {
        mExitHandlerArmed = true;
        std::atexit([] { Global().Teardown(); });
    }
}

void SingletoneRegistry::RegisterPair(SingletoneBase* first, SingletoneBase* second)
{
    mPairs.emplace_back(first, second);
}

void SingletoneRegistry::Unregister(SingletoneBase* singleton)
{
    std::erase(mLive, singleton);
    std::erase_if(mPairs, [singleton](const auto& pair) {
        return pair.first == singleton || pair.second == singleton;
    });
}

bool SingletoneRegistry::MustWait(SingletoneBase* candidate)
{
    for (SingletoneBase* other : mLive)
    {
        if (other == candidate)
            continue;
        for (SingletoneBase* dependency : other->GetDependencies())
        {
            if (dependency == candidate)
                return true;
        }
    }
    for (const auto& [first, second] : mPairs)
    {
        if (second == candidate && first != candidate &&
            std::find(mLive.begin(), mLive.end(), first) != mLive.end())
            return true;
    }
    return false;
}

size_t SingletoneRegistry::NextToDelete()
{
    for (size_t i = 0; i < mLive.size(); ++i)
    {
        if (!MustWait(mLive[i]))
            return i;
    }
    // Every live singleton waits for another: a cycle. The oldest goes first.
    return 0;
}

void SingletoneRegistry::Teardown()
{
    // One at a time, asking again after each deletion: the dependencies are
    // only asked of live objects, and singletons created by a destructor
    // (a record logged at exit) join the queue.
    while (!mLive.empty())
    {
        size_t next = NextToDelete();
        SingletoneBase* singleton = mLive[next];
        mLive.erase(mLive.begin() + static_cast<std::ptrdiff_t>(next));
        delete singleton;
    }
    mLive.shrink_to_fit();
    mPairs.clear();
    mPairs.shrink_to_fit();
    mExitHandlerArmed = false;
}
}
