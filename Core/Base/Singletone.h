#pragma once

#include "Core/Base/NoCopy.h"

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace base
{
class SingletoneRegistry;

// A process-wide object, entered in a registry that deletes it at exit.
class SingletoneBase : public NoCopy
{
public:
    virtual ~SingletoneBase();

    // The singletons that must outlive this one; the teardown deletes this one
    // before each of them. Build the list from Singletone<T>::Existing(), never
    // from Instance(), so that asking does not create anything.
    virtual std::vector<SingletoneBase*> GetDependencies();

protected:
    explicit SingletoneBase(SingletoneRegistry& registry);

private:
    SingletoneRegistry* mRegistry;
};

// The dependency list of the singletons that exist: pass each candidate's
// Existing(), nulls included.
std::vector<SingletoneBase*> ExistingDependencies(std::initializer_list<SingletoneBase*> candidates);

// The live singletons of one registry and the order in which they go.
// Teardown deletes them in creation order, except that a singleton goes before
// every singleton it depends on and the first of a pair before its second.
// A dependency cycle cannot stall it: the oldest member of the cycle goes first.
class SingletoneRegistry : public NoCopy
{
public:
    SingletoneRegistry() = default;
    ~SingletoneRegistry();

    // The process's registry; its teardown runs from the exit handlers.
    static SingletoneRegistry& Global();

    void Register(SingletoneBase* singleton);
    void RegisterPair(SingletoneBase* first, SingletoneBase* second);
    void Unregister(SingletoneBase* singleton);

    // Deletes every registered singleton, also those created while it runs.
    void Teardown();

    const std::vector<SingletoneBase*>& Live() const { return mLive; }

private:
    size_t NextToDelete();
    bool MustWait(SingletoneBase* candidate);

    std::vector<SingletoneBase*> mLive;
    std::vector<std::pair<SingletoneBase*, SingletoneBase*>> mPairs;
    bool mExitHandlerArmed = false;
};

// One instance per T, created on first use of Instance() and deleted by the
// global registry at exit. Deleting it clears the instance pointer.
template <class T>
class Singletone : public SingletoneBase
{
public:
    static T* Instance()
    {
        if (!sInstance)
        {
            T* created = NewInstance();
            sInstance = created;
            sIdentity = created;
        }
        return sInstance;
    }

    // The instance, or null when none exists; never creates one.
    static T* Existing() { return sInstance; }

    // Builds the instance: `new T` unless the type declares an explicit
    // specialization (the application's is declared next to app::Application
    // and defined by the game, which knows the concrete class).
    static T* NewInstance();

protected:
    Singletone() : SingletoneBase(SingletoneRegistry::Global()) {}
    ~Singletone() override
    {
        if (sIdentity == this)
        {
            sInstance = nullptr;
            sIdentity = nullptr;
        }
    }

private:
    static inline T* sInstance = nullptr;
    // The same object seen as this base, so the destructor can recognise it
    // without converting a pointer to the already destroyed T.
    static inline Singletone* sIdentity = nullptr;
};

template <class T>
T* Singletone<T>::NewInstance()
{
    return new T();
}
}
