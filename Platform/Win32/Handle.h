#pragma once

// Kernel handles of the platform layer. Every object a HANDLE points at derives
// from KernelObject, so CloseHandle can free any of them; each kind checks its
// own handles with dynamic_cast.

#include "Platform/Win32/Types.h"

#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_GEN_FAILURE 31u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_LOCK_VIOLATION 33u
#define ERROR_FILE_EXISTS 80u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_DISK_FULL 112u
#define ERROR_NEGATIVE_SEEK 131u
#define ERROR_DIR_NOT_EMPTY 145u
#define ERROR_ALREADY_EXISTS 183u

struct KernelObject
{
    virtual ~KernelObject() = default;
};

HANDLE WrapKernelObject(KernelObject* object);
KernelObject* UnwrapKernelObject(HANDLE handle);

BOOL CloseHandle(HANDLE handle);

// The calling thread's last error, as the platform calls leave it.
DWORD GetLastError();
void SetLastError(DWORD error);
