#pragma once

#include <array>
#include <cstddef>
#include <cstring>

namespace base
{
// The second identity value of a delegate: the bytes of the bound member
// function pointer, all zero for a free function.
struct DelegateMethod
{
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};

    template <class M>
    static DelegateMethod Of(M method)
    {
        static_assert(sizeof(M) <= sizeof(bytes), "member function pointer too large");
        DelegateMethod id;
        std::memcpy(id.bytes.data(), &method, sizeof(M));
        return id;
    }

    bool operator==(const DelegateMethod&) const = default;
};

// What every delegate answers about the callback it stands for.
class DelegateBase
{
public:
    // The bound object, or the function of a static delegate.
    virtual const void* Target() const = 0;
    virtual DelegateMethod Method() const = 0;
    virtual ~DelegateBase() = default;
};

// Two delegates denote the same callback when both identity values are equal.
inline bool SameCallback(const DelegateBase& a, const DelegateBase& b)
{
    return a.Target() == b.Target() && a.Method() == b.Method();
}

template <class R>
class Delegate0 : public DelegateBase
{
public:
    virtual R Invoke() = 0;
};

template <class A1, class R>
class Delegate1 : public DelegateBase
{
public:
    virtual R Invoke(A1 a1) = 0;
};

template <class A1, class A2, class R>
class Delegate2 : public DelegateBase
{
public:
    virtual R Invoke(A1 a1, A2 a2) = 0;
};

template <class C, class R>
class MemberDelegate0 : public Delegate0<R>
{
public:
    using Function = R (C::*)();
    MemberDelegate0(C* object, Function function) : mObject(object), mFunction(function) {}

    const void* Target() const override { return mObject; }
    DelegateMethod Method() const override { return DelegateMethod::Of(mFunction); }
    R Invoke() override { return (mObject->*mFunction)(); }

private:
    C* mObject;
    Function mFunction;
};

template <class C, class A1, class R>
class MemberDelegate1 : public Delegate1<A1, R>
{
public:
    using Function = R (C::*)(A1);
    MemberDelegate1(C* object, Function function) : mObject(object), mFunction(function) {}

    const void* Target() const override { return mObject; }
    DelegateMethod Method() const override { return DelegateMethod::Of(mFunction); }
    R Invoke(A1 a1) override { return (mObject->*mFunction)(a1); }

private:
    C* mObject;
    Function mFunction;
};

template <class C, class A1, class A2, class R>
class MemberDelegate2 : public Delegate2<A1, A2, R>
{
public:
    using Function = R (C::*)(A1, A2);
    MemberDelegate2(C* object, Function function) : mObject(object), mFunction(function) {}

    const void* Target() const override { return mObject; }
    DelegateMethod Method() const override { return DelegateMethod::Of(mFunction); }
    R Invoke(A1 a1, A2 a2) override { return (mObject->*mFunction)(a1, a2); }

private:
    C* mObject;
    Function mFunction;
};

template <class A1, class A2, class R>
class StaticDelegate2 : public Delegate2<A1, A2, R>
{
public:
    using Function = R (*)(A1, A2);
    explicit StaticDelegate2(Function function) : mFunction(function) {}

    const void* Target() const override { return reinterpret_cast<const void*>(mFunction); }
    DelegateMethod Method() const override { return DelegateMethod{}; }
    R Invoke(A1 a1, A2 a2) override { return mFunction(a1, a2); }

private:
    Function mFunction;
};

// Counted holder of a delegate: copies share the delegate and one counter, and
// the last release deletes both.
template <class D>
class DelegatePtr
{
public:
    DelegatePtr() = default;
    DelegatePtr(const DelegatePtr& other) : mDelegate(other.mDelegate), mCounter(other.mCounter)
    {
        if (mCounter)
            ++*mCounter;
    }
    DelegatePtr& operator=(const DelegatePtr& other)
    {
        if (other.mCounter)
            ++*other.mCounter;
        D* delegate = other.mDelegate;
        int* counter = other.mCounter;
        Release();
        mDelegate = delegate;
        mCounter = counter;
        return *this;
    }
    ~DelegatePtr() { Release(); }

    // Takes ownership of `delegate` (may be null); the delegate already held
    // stays as it is.
    void Reset(D* delegate)
    {
        if (delegate && delegate == mDelegate)
            return;
        Release();
        mDelegate = delegate;
        if (delegate)
            mCounter = new int(1);
    }

    void Release()
    {
        if (mCounter && --*mCounter <= 0)
        {
            delete mDelegate;
            delete mCounter;
        }
        mDelegate = nullptr;
        mCounter = nullptr;
    }

    D* Get() const { return mDelegate; }

private:
    D* mDelegate = nullptr;
    int* mCounter = nullptr;
};
}
