/*
 * Runs each Windows-style thread as a detached POSIX thread whose state is shared between the
 * handle and the thread itself. CreateThread builds the state and starts ThreadEntry, which waits
 * until the suspend count is zero, applies the priority, runs the caller's routine and marks the
 * state done. The other calls look the state up from the handle and work on it under its mutex.
 * Critical sections are independent of this and wrap a recursive mutex.
 */
#include "Platform/Win32/Thread.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// What the handle and the running thread share; the last of the two frees it.
struct ThreadState
{
    // Guards the suspend count, done, nativeId and priority. start and parameter are set before
    // the thread exists and stay unchanged, so they are read without it.
    std::mutex mutex;
    std::condition_variable changed;
    DWORD suspendCount = 0;
    bool done = false;
    // 0 until the thread has begun to run; ApplyPriority does nothing while it is 0.
    int nativeId = 0;
    int priority = THREAD_PRIORITY_NORMAL;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
};

class ThreadObject : public KernelObject
{
public:
    explicit ThreadObject(std::shared_ptr<ThreadState> state) : mState(std::move(state)) {}
    ThreadState& State() { return *mState; }

private:
    std::shared_ptr<ThreadState> mState;
};

ThreadState* StateOf(HANDLE handle)
{
    // The cast turns away kernel objects of another kind. The pointer returned is borrowed from
    // the handle's object, so the handle must stay open while it is used.
    auto* object = dynamic_cast<ThreadObject*>(UnwrapKernelObject(handle));
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &object->State();
}

// Also serves as the check for known levels; nice is left untouched when it returns false. A lower
// nice value means more processor time, so THREAD_PRIORITY_HIGHEST (2) maps to -10.
bool NiceValueFor(int priority, int& nice)
{
    switch (priority)
    {
    case THREAD_PRIORITY_IDLE: nice = 19; return true;
    case THREAD_PRIORITY_LOWEST: nice = 10; return true;
    case THREAD_PRIORITY_BELOW_NORMAL: nice = 5; return true;
    case THREAD_PRIORITY_NORMAL: nice = 0; return true;
    case THREAD_PRIORITY_ABOVE_NORMAL: nice = -5; return true;
    case THREAD_PRIORITY_HIGHEST: nice = -10; return true;
    case THREAD_PRIORITY_TIME_CRITICAL: nice = -20; return true;
    default: return false;
    }
}

int StartPthread(void* (*entry)(void*), void* argument)
{
    pthread_t thread;
    int error = pthread_create(&thread, nullptr, entry, argument);
    if (error == 0)
        pthread_detach(thread);
    return error;
}

int SetThreadNice(int threadId, int nice)
{
    // On Linux PRIO_PROCESS accepts a thread id and then affects that thread alone.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice);
}

const win32::ThreadApi kDefaultApi = {StartPthread, SetThreadNice};
win32::ThreadApi gApi = kDefaultApi;

// Raising the priority needs privileges most users lack; the level is kept
// all the same, as a request the system may not honour.
void ApplyPriority(const ThreadState& state)
{
    int nice = 0;
    if (state.nativeId != 0 && NiceValueFor(state.priority, nice))
        gApi.SetNiceValue(state.nativeId, nice);
}

void* ThreadEntry(void* argument)
{
    // Takes over the heap-allocated reference from CreateThread, which keeps the state alive to
    // the end of this function even if the handle is closed earlier.
    std::unique_ptr<std::shared_ptr<ThreadState>> owner(static_cast<std::shared_ptr<ThreadState>*>(argument));
    ThreadState& state = **owner;
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        state.nativeId = static_cast<int>(syscall(SYS_gettid));
        // A thread created suspended parks here. The priority is applied afterwards, so a level
        // set in the meantime takes effect before the routine starts.
        state.changed.wait(lock, [&] { return state.suspendCount == 0; });
        ApplyPriority(state);
    }
    // Runs without the mutex, so other threads can wait on the handle or change the priority
    // meanwhile. The routine's return value is dropped.
    state.start(state.parameter);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Set under the mutex so that a waiter cannot miss it between testing the flag and going
        // to sleep.
        state.done = true;
    }
    state.changed.notify_all();
    return nullptr;
}
}

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    // The mutex lives on the heap behind a void pointer, so each section needs one
    // DeleteCriticalSection, made when no thread holds it.
    section->lock = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    delete static_cast<std::recursive_mutex*>(section->lock);
    section->lock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    static_cast<std::recursive_mutex*>(section->lock)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    static_cast<std::recursive_mutex*>(section->lock)->unlock();
}

HANDLE CreateThread(LPVOID, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId)
{
    auto state = std::make_shared<ThreadState>();
    state->start = start;
    state->parameter = parameter;
    state->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    // The new thread may start after this function has returned, so it gets its own counted
    // reference and not the address of a local.
    auto* argument = new std::shared_ptr<ThreadState>(state);
    if (gApi.StartNativeThread(ThreadEntry, argument) != 0)
    {
        // ThreadEntry never ran, so the reference is still owned here.
        delete argument;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId)
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->changed.wait_for(lock, std::chrono::seconds(1), [&] { return state->nativeId != 0; });
        *threadId = static_cast<DWORD>(state->nativeId);
    }
    return WrapKernelObject(new ThreadObject(std::move(state)));
}

DWORD ResumeThread(HANDLE thread)
{
    ThreadState* state = StateOf(thread);
    if (!state)
        return static_cast<DWORD>(-1);
    DWORD previous;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // With a count of 1 this returns 1 and lets the thread go; a further call returns 0 and
        // changes nothing.
        previous = state->suspendCount;
        if (state->suspendCount > 0)
            --state->suspendCount;
    }
    state->changed.notify_all();
    return previous;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    ThreadState* state = StateOf(thread);
    int nice = 0;
    if (!state || !NiceValueFor(priority, nice))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    state->priority = priority;
    // A suspended thread picks the level up in ThreadEntry. A finished one is skipped because the
    // system may have given its id to another thread.
    if (state->suspendCount == 0 && !state->done)
        ApplyPriority(*state);
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    ThreadState* state = StateOf(thread);
    if (!state)
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->priority;
}

DWORD WaitForSingleObject(HANDLE thread, DWORD milliseconds)
{
    ThreadState* state = StateOf(thread);
    if (!state)
        return WAIT_FAILED;
    std::unique_lock<std::mutex> lock(state->mutex);
    auto isDone = [&] { return state->done; };
    // INFINITE needs its own branch: taken as a number, 0xFFFFFFFF milliseconds would end after
    // about 49.7 days. A timeout of 0 below just polls.
    if (milliseconds == INFINITE)
    {
        state->changed.wait(lock, isDone);
        return WAIT_OBJECT_0;
    }
    return state->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isDone) ? WAIT_OBJECT_0
                                                                                          : WAIT_TIMEOUT;
}

namespace win32
{
ThreadApi& Threads()
{
    return gApi;
}

const ThreadApi& DefaultThreadApi()
{
    return kDefaultApi;
}
}
