/*
 * Exercises callbacks bound to a member or free function, and the counted holder that shares them.
 * The call tests go through the abstract delegate types and check the target's state afterwards.
 * The comparison tests build separate delegates and expect equality by target and method, not by
 * delegate object. The holder tests hand over delegates that bump a counter when destroyed, so
 * each step can check that deletion comes exactly with the last share.
 */
#include "Core/Base/Delegate.h"

#include <gtest/gtest.h>

namespace
{
struct Receiver
{
    int Zero() { return ++calls; }
    void One(int value) { sum += value; }
    int Two(int a, int b) { return a * b + calls; }
    int OtherTwo(int a, int b) { return a + b; }

    int calls = 0;
    int sum = 0;
};

int Subtract(int a, int b)
{
    return a - b;
}

int Add(int a, int b)
{
    return a + b;
}

// Counts its own deletions, to watch the holder's ownership.
struct CountedDelegate : base::Delegate0<void>
{
    // The counter is borrowed and written by the destructor, so it must be declared before any
    // holder.
    explicit CountedDelegate(int& deletions) : mDeletions(deletions) {}
    ~CountedDelegate() override { ++mDeletions; }
    const void* Target() const override { return this; }
    base::DelegateMethod Method() const override { return {}; }
    void Invoke() override {}

    int& mDeletions;
};
}

TEST(Delegate, MemberAndStaticDelegatesCallTheirTarget)
{
    Receiver receiver;
    base::MemberDelegate0<Receiver, int> zero(&receiver, &Receiver::Zero);
    base::MemberDelegate1<Receiver, int, void> one(&receiver, &Receiver::One);
    base::MemberDelegate2<Receiver, int, int, int> two(&receiver, &Receiver::Two);
    base::StaticDelegate2<int, int, int> subtract(&Subtract);

    base::Delegate0<int>& zeroBase = zero;
    base::Delegate1<int, void>& oneBase = one;
    base::Delegate2<int, int, int>& twoBase = two;
    EXPECT_EQ(zeroBase.Invoke(), 1);
    oneBase.Invoke(5);
    EXPECT_EQ(receiver.sum, 5);
    // 3 * 4 plus the one call counted by Zero gives 13, so this check has to run after that call.
    EXPECT_EQ(twoBase.Invoke(3, 4), 13);
    EXPECT_EQ(subtract.Invoke(9, 2), 7);
}

TEST(Delegate, SameCallbackNeedsSameTargetAndMethod)
{
    Receiver first;
    Receiver second;
    using Member = base::MemberDelegate2<Receiver, int, int, int>;
    using Static = base::StaticDelegate2<int, int, int>;
    Member bound(&first, &Receiver::Two);

    EXPECT_TRUE(base::SameCallback(bound, Member(&first, &Receiver::Two)));
    EXPECT_FALSE(base::SameCallback(bound, Member(&second, &Receiver::Two)));
    EXPECT_FALSE(base::SameCallback(bound, Member(&first, &Receiver::OtherTwo)));
    EXPECT_TRUE(base::SameCallback(Static(&Add), Static(&Add)));
    EXPECT_FALSE(base::SameCallback(Static(&Add), Static(&Subtract)));
    EXPECT_EQ(bound.Target(), &first);
}

TEST(DelegatePtr, CopiesShareAndTheLastReleaseDeletes)
{
    int deletions = 0;
    base::DelegatePtr<base::Delegate0<void>> first;
    first.Reset(new CountedDelegate(deletions));
    {
        base::DelegatePtr<base::Delegate0<void>> second(first);
        base::DelegatePtr<base::Delegate0<void>> third;
        third = second;
        // Self-assignment must not lose a share; a lost one would show as an early deletion once
        // this block ends.
        third = third;
        EXPECT_EQ(third.Get(), first.Get());
        second.Release();
        EXPECT_EQ(second.Get(), nullptr);
        EXPECT_EQ(deletions, 0);
    }
    // The second holder was released and the third gave up its share at the closing brace, which
    // leaves the first as sole owner.
    EXPECT_EQ(deletions, 0);
    first.Release();
    EXPECT_EQ(deletions, 1);
    // Releasing an empty holder does nothing, so the delegate is not deleted twice.
    first.Release();
    EXPECT_EQ(deletions, 1);
}

TEST(DelegatePtr, ResetReleasesTheOldDelegate)
{
    int deletions = 0;
    base::DelegatePtr<base::Delegate0<void>> holder;
    holder.Reset(new CountedDelegate(deletions));
    holder.Reset(new CountedDelegate(deletions));
    EXPECT_EQ(deletions, 1);

    base::DelegatePtr<base::Delegate0<void>> other;
    other.Reset(new CountedDelegate(deletions));
    // The second delegate had no other owner and dies here; the third is now shared by both
    // holders.
    holder = other;
    EXPECT_EQ(deletions, 2);

    // Only this holder's share goes. The other one keeps the third delegate alive, so the count
    // stays at 2.
    holder.Reset(nullptr);
    EXPECT_EQ(holder.Get(), nullptr);
    base::DelegatePtr<base::Delegate0<void>> copyOfEmpty(holder);
    copyOfEmpty.Release();
    EXPECT_EQ(deletions, 2);
    other.Release();
    EXPECT_EQ(deletions, 3);
}

TEST(DelegatePtr, ResetWithTheHeldDelegateKeepsIt)
{
    int deletions = 0;
    auto* delegate = new CountedDelegate(deletions);
    base::DelegatePtr<base::Delegate0<void>> holder;
    holder.Reset(delegate);
    base::DelegatePtr<base::Delegate0<void>> copy(holder);
    // The number of shares must stay at two. One too few would delete the delegate at the first
    // release below, one too many would keep it alive after the last.
    holder.Reset(delegate);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(holder.Get(), delegate);
    holder.Release();
    EXPECT_EQ(deletions, 0);
    copy.Release();
    EXPECT_EQ(deletions, 1);
}
