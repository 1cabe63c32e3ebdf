#pragma once

#include "Core/App/ThreadBase.h"
#include "Platform/Win32/Types.h"

#include <memory>

namespace app
{
// Priority levels of Start and SetPriority; any other value counts as normal.
enum ThreadPriority
{
    ThreadPriorityIdle = 0,
    ThreadPriorityBelowNormal = 1,
    ThreadPriorityNormal = 2,
    ThreadPriorityAboveNormal = 3,
    ThreadPriorityHighest = 4,
    ThreadPriorityTimeCritical = 5,
};

// The platform's priority for a level.
int NativeThreadPriority(int priority);

// A task tree run by a loop: on a native thread of its own after Start, or on
// the calling thread through Run (the application does that).
class ThreadWin32 : public ThreadBase
{
public:
    using ThreadBase::ThreadBase;
    // Waits for the native thread to end, then releases its handle.
    ~ThreadWin32() override;

    // Creates the native thread suspended, sets its priority, enters it in
    // the application's thread list and lets it run. False when the thread
    // cannot be created; it is then not listed. The caller keeps the thread
    // (one that is not auto-delete); the application only unlinks it.
    virtual bool Start(int priority);
    // The same for an auto-delete thread, which the application takes over
    // and deletes once it has ended; one that cannot be created is deleted
    // at once.
    static bool Start(std::unique_ptr<ThreadWin32> thread, int priority);
    // Ticks the frame timer and updates the tree until the task is finished
    // and childless.
    virtual void Run();
    virtual void SetPriority(int priority);

    bool IsPaused() const { return mPaused; }
    void SetPaused(bool paused) { mPaused = paused; }
    HANDLE GetThreadHandle() const { return mThreadHandle; }

private:
    // The native thread, suspended, with its priority; false when it cannot
    // be created.
    bool CreateSuspended(int priority);
    static DWORD ThreadProc(void* parameter);

    bool mPaused = false;
    HANDLE mThreadHandle = nullptr;
};
}
