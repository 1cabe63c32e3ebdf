#pragma once

// Threads and critical sections of the platform layer over POSIX threads.
// Thread handles are kernel objects (Platform/Win32/Handle.h): CloseHandle
// releases the handle, not the thread.

#include "Platform/Win32/Handle.h"
#include "Platform/Win32/Types.h"

#include <cstddef>

typedef size_t SIZE_T;
typedef void* LPVOID;
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define CREATE_SUSPENDED 0x00000004u
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// Re-entrant: the owning thread may enter again and leaves as often.
struct CRITICAL_SECTION
{
    void* lock;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

// security and stackSize are accepted and ignored (defaults are used).
HANDLE CreateThread(LPVOID security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, DWORD* threadId);
// Returns the previous suspend count; at 1 the thread starts running.
DWORD ResumeThread(HANDLE thread);
// The level is kept with the thread and applied to it as a nice value where
// the system allows; unknown levels fail.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// Waits for a thread to end.
DWORD WaitForSingleObject(HANDLE thread, DWORD milliseconds);

namespace win32
{
struct ThreadApi
{
    // Starts a native thread running entry(argument); 0 on success.
    int (*StartNativeThread)(void* (*entry)(void*), void* argument);
    // Sets the nice value of a native thread id; 0 on success.
    int (*SetNiceValue)(int threadId, int nice);
};

// The primitives in use; tests assign entries and restore them afterwards.
ThreadApi& Threads();
const ThreadApi& DefaultThreadApi();
}
