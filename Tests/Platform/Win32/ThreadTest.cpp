/*
 * Tests threads and critical sections of the Win32 layer. Threads are created suspended, so that a
 * test can look at them before CountRun runs and adds to the shared gRuns. The critical section
 * test sets a standard thread against the test thread.
 */
#include "Platform/Win32/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
std::atomic<int> gRuns{0};

DWORD CountRun(LPVOID)
{
    ++gRuns;
    return 0;
}

TEST(PlatformThread, SuspendedThreadRunsOnlyAfterResume)
{
    gRuns = 0;
    HANDLE thread = CreateThread(nullptr, 0, CountRun, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    // A thread that ignored CREATE_SUSPENDED would end within this time and signal its handle.
    EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
    EXPECT_EQ(gRuns, 0);

    // The result is the suspend count before the call.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(gRuns, 1);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(PlatformThread, PriorityIsKeptAndUnknownLevelsFail)
{
    HANDLE thread = CreateThread(nullptr, 0, CountRun, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_IDLE));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_IDLE);
    EXPECT_FALSE(SetThreadPriority(thread, 7));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_IDLE);
    // Run to its end here, so that its late increment cannot disturb another test's gRuns.
    ResumeThread(thread);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

TEST(PlatformThread, FailedNativeStartGivesNoHandle)
{
    win32::Threads().StartNativeThread = [](void* (*)(void*), void*) { return 11; };
    HANDLE thread = CreateThread(nullptr, 0, CountRun, nullptr, CREATE_SUSPENDED, nullptr);
    // Restored before the check, so that later tests can start threads.
    win32::Threads() = win32::DefaultThreadApi();
    EXPECT_EQ(thread, nullptr);
}

TEST(PlatformCriticalSection, ReentrantForOwnerExclusiveForOthers)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);

    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    // Two enters need two leaves; after this one the section is still owned.
    LeaveCriticalSection(&section);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(entered);
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&section);
}
}
