#pragma once

#include "Core/App/ThreadBase.h"
#include "Platform/Win32/Types.h"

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
    // cannot be created; it is then not listed.
    virtual bool Start(int priority);
    // Ticks the frame timer and updates the tree until the task is finished
    // and childless.
    virtual void Run();
    virtual void SetPriority(int priority);

    bool IsPaused() const { return mPaused; }
    void SetPaused(bool paused) { mPaused = paused; }
    HANDLE GetThreadHandle() const { return mThreadHandle; }

private:
    static DWORD ThreadProc(void* parameter);

    bool mPaused = false;
    HANDLE mThreadHandle = nullptr;
};
}
