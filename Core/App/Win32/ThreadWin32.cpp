/*
 * Runs a task tree in a loop, on a native thread or on the caller's. Both Start forms create the
 * thread suspended, enter it in the application's list and then resume it, so it cannot end before
 * it is listed. ThreadProc receives the object as its parameter and enters Run.
 */
#include "Core/App/Win32/ThreadWin32.h"

#include "Core/App/Application.h"
#include "Core/App/TimerLocal.h"
#include "Platform/Win32/Thread.h"

namespace app
{
int NativeThreadPriority(int priority)
{
    switch (priority)
    {
    case ThreadPriorityIdle: return THREAD_PRIORITY_IDLE;
    case ThreadPriorityBelowNormal: return THREAD_PRIORITY_BELOW_NORMAL;
    case ThreadPriorityAboveNormal: return THREAD_PRIORITY_ABOVE_NORMAL;
    case ThreadPriorityHighest: return THREAD_PRIORITY_HIGHEST;
    case ThreadPriorityTimeCritical: return THREAD_PRIORITY_TIME_CRITICAL;
    default: return THREAD_PRIORITY_NORMAL;
    }
}

ThreadWin32::~ThreadWin32()
{
    if (!mThreadHandle)
        return;
    // The loop works on this object, so the wait lasts until Run has returned, which takes a
    // finished task without children.
    WaitForSingleObject(mThreadHandle, INFINITE);
    CloseHandle(mThreadHandle);
}

// Listed only once the thread exists: a listed thread that never runs would
// never finish and would keep the application alive.
bool ThreadWin32::Start(int priority)
{
    if (!CreateSuspended(priority))
        return false;
    Application::Instance()->LinkThread(*this);
    ResumeThread(mThreadHandle);
    return true;
}

bool ThreadWin32::Start(std::unique_ptr<ThreadWin32> thread, int priority)
{
    // Taken before the move empties the pointer, because the handle is still needed for the
    // resume.
    ThreadWin32& started = *thread;
    if (!started.CreateSuspended(priority))
        return false;
    Application::Instance()->AddThread(std::move(thread));
    ResumeThread(started.mThreadHandle);
    return true;
}

bool ThreadWin32::CreateSuspended(int priority)
{
    HANDLE handle = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!handle)
        return false;
    mThreadHandle = handle;
    SetPriority(priority);
    return true;
}

void ThreadWin32::Run()
{
    TimerLocal timer;
    timer.Init();
    while (!(IsFinished() && HasNoChildren()))
    {
        // Ticks while paused as well, so the first update after a pause does not get the whole
        // pause as its dt.
        float dt = timer.Tick();
        // Nobody waits on a thread's result: a failing pass is simply run again.
        if (!mPaused)
            (void)Update(dt);
    }
    timer.Tick();
}

void ThreadWin32::SetPriority(int priority)
{
    if (mThreadHandle)
        SetThreadPriority(mThreadHandle, NativeThreadPriority(priority));
}

DWORD ThreadWin32::ThreadProc(void* parameter)
{
    static_cast<ThreadWin32*>(parameter)->Run();
    return 0;
}
}
