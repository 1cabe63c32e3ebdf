/*
 * Converts between handles and KernelObject pointers and keeps one last-error value per thread,
 * which CloseHandle itself sets only on failure.
 */
#include "Platform/Win32/Handle.h"

namespace
{
thread_local DWORD gLastError = ERROR_SUCCESS;
}

HANDLE WrapKernelObject(KernelObject* object)
{
    return static_cast<HANDLE>(object);
}

KernelObject* UnwrapKernelObject(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return static_cast<KernelObject*>(handle);
}

BOOL CloseHandle(HANDLE handle)
{
    KernelObject* object = UnwrapKernelObject(handle);
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The virtual destructor runs the derived object's cleanup; the handle dangles afterwards.
    delete object;
    return TRUE;
}

DWORD GetLastError()
{
    return gLastError;
}

void SetLastError(DWORD error)
{
    gLastError = error;
}
