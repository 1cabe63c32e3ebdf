/*
 * Tests thread tasks, their registration with the application, and the frame timer. A
 * CountingThread started at a given priority runs its updates on a native thread of its own and
 * appears in the application's thread list, and repeated application updates take it out again
 * once it is done. UpdateUntil drives those updates under a time limit. Failures and clock
 * readings come from replaced entries in the global Win32 tables, which the tests put back
 * afterwards.
 */
#include "Core/App/Thread.h"
#include "Core/App/TimerLocal.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Thread.h"
#include "Tests/Core/App/TestApplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace
{
// Updates the application until the condition holds, for at most 5 s.
template <class Condition>
bool UpdateUntil(app::Application& application, Condition done)
{
    // The steady clock does not jump when the system time is set, so the limit stays 5 s. The
    // condition is tested before each update, which means that one already true causes no update
    // at all.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        EXPECT_EQ(application.Update(0.0f), LWResultEnum::Ok);
    }
    return true;
}

// A thread task that counts its updates and ends itself after a few.
class CountingThread : public app::Thread
{
public:
    // The flag belongs to the test and must outlive the task, because the destructor writes to it,
    // possibly during a later application update.
    CountingThread(bool autoDelete, std::atomic<bool>* deleted = nullptr)
        : app::Thread(autoDelete, false, false, true), mDeleted(deleted)
    {
    }
    ~CountingThread() override
    {
        if (mDeleted)
            *mDeleted = true;
    }
    LWResultEnum OnUpdate(float) override
    {
        // Exact comparison: the fifth update asks for the end. The counter is atomic because it
        // advances on the task's own thread.
        if (++mUpdates == 5)
            SetFinished();
        return LWResultEnum::Ok;
    }
    std::atomic<int> mUpdates{0};

private:
    std::atomic<bool>* mDeleted;
};

// The six levels from 0 to 5 follow the native priorities in rising order, and numbers just
// outside, -1 and 6, fall back to normal.
TEST(AppThread, PriorityLevelsMapToNativeOnesAndOthersAreNormal)
{
    const int expected[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                            THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,      THREAD_PRIORITY_TIME_CRITICAL};
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(app::NativeThreadPriority(level), expected[level]) << level;
    EXPECT_EQ(app::NativeThreadPriority(-1), THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(app::NativeThreadPriority(6), THREAD_PRIORITY_NORMAL);
}

TEST(AppThread, ThreadThatCannotBeCreatedIsNotListed)
{
    TestApplication& application = FreshApplication();
    CountingThread thread(false);
    std::atomic<bool> ownedDeleted{false};
    // A non-zero result reports that no native thread was made, so both ways of starting must
    // return false and must leave nothing in the application's list.
    win32::Threads().StartNativeThread = [](void* (*)(void*), void*) { return 11; };
    EXPECT_FALSE(thread.Start(app::ThreadPriorityNormal));
    // A thread handed over is deleted at once: nobody else holds it.
    EXPECT_FALSE(
        app::Thread::Start(std::make_unique<CountingThread>(true, &ownedDeleted), app::ThreadPriorityNormal));
    EXPECT_TRUE(ownedDeleted);
    win32::Threads() = win32::DefaultThreadApi();

    EXPECT_EQ(application.ThreadCount(), 0u);
    // So the application is done at its first update.
    EXPECT_EQ(application.Update(0.0f), LWResultEnum::Ok);
    EXPECT_TRUE(application.IsFinished());
}

TEST(AppThread, StartedThreadRunsItsTreeAndLeavesTheListWhenDone)
{
    TestApplication& application = FreshApplication();
    std::atomic<bool> deleted{false};
    auto owned = std::make_unique<CountingThread>(true, &deleted);
    // Taken before the ownership moves into Start. The test reads through this pointer only before
    // the first application update, and afterwards it relies on the deleted flag alone.
    CountingThread* thread = owned.get();
    ASSERT_TRUE(app::Thread::Start(std::move(owned), app::ThreadPriorityBelowNormal));
    EXPECT_EQ(GetThreadPriority(thread->GetThreadHandle()), THREAD_PRIORITY_BELOW_NORMAL);
    ASSERT_EQ(application.ThreadCount(), 1u);

    // The application stays unfinished while the thread is listed.
    ASSERT_TRUE(UpdateUntil(application, [&] {
        EXPECT_EQ(application.IsFinished(), application.ThreadCount() == 0);
        return deleted.load();
    }));
    EXPECT_EQ(application.ThreadCount(), 0u);
    // The thread can leave the list in the very update that ended the wait, so one more update
    // lets the application notice that it has no work left.
    EXPECT_EQ(application.Update(0.0f), LWResultEnum::Ok);
    EXPECT_TRUE(application.IsFinished());
}

TEST(AppThread, FinishingTheApplicationFinishesItsThreads)
{
    TestApplication& application = FreshApplication();
    // Never ends by itself: 5 updates are not reached while paused.
    CountingThread thread(false);
    thread.SetPaused(true);
    ASSERT_TRUE(thread.Start(app::ThreadPriorityNormal));
    // Both the request and the finished state are expected at once, without an application update
    // in between. Only the removal from the list takes further updates.
    application.Finish();
    EXPECT_TRUE(thread.IsFinishRequested());
    EXPECT_TRUE(thread.IsFinished());
    // The task lives on this stack, so it has to be out of the application's list before the test
    // returns.
    EXPECT_TRUE(UpdateUntil(application, [&] { return application.ThreadCount() == 0; }));
}

TEST(AppTimer, FirstTickMeasuresFromInitThenFromTheLastTick)
{
    // Static, so that the clock function, which captures nothing, can read it. Values are
    // nanoseconds: 500000000 more gives 0.5 s, 1000000 more gives 0.001 s, and an unchanged clock
    // gives 0.
    static int64_t now = 0;
    win32::Process().MonotonicNanoseconds = [] { return now; };
    app::TimerLocal timer;
    now = 1000;
    timer.Init();
    now = 1000 + 500000000;
    EXPECT_FLOAT_EQ(timer.Tick(), 0.5f);
    now += 1000000;
    EXPECT_FLOAT_EQ(timer.Tick(), 0.001f);
    EXPECT_FLOAT_EQ(timer.Tick(), 0.0f);
    win32::Process() = win32::DefaultProcessApi();

    // Once more with the real clock. The second tick must stay below 1 s, which shows that it
    // measures from the first tick and not from the start of the clock.
    timer.Init();
    float first = timer.Tick();
    float second = timer.Tick();
    EXPECT_GE(first, 0.0f);
    EXPECT_GE(second, 0.0f);
    EXPECT_LT(second, 1.0f);
}
}
