/*
 * Wraps one Win32 file handle for blocking reads, writes and seeks. mHandle equals
 * INVALID_HANDLE_VALUE whenever nothing is open; Open drops the previous file first and Close puts
 * that value back, so one object can serve several files in turn. Sizes and positions are 32-bit.
 */
#include "Core/File/FileHandleWin32.h"

#include "Platform/Win32/Files.h"

namespace file
{
namespace
{
void AccessAndShare(int access, DWORD* desired, DWORD* share)
{
    *share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    switch (access)
    {
    case FileAccessRead: *desired = GENERIC_READ; break;
    case FileAccessWrite: *desired = GENERIC_WRITE; break;
    case FileAccessReadWrite: *desired = GENERIC_READ | GENERIC_WRITE; break;
    default: *desired = 0; *share = 0; break;
    }
}

// Zero is not a valid disposition, so CreateFileW fails for an unknown creation value.
DWORD Disposition(int creation)
{
    switch (creation)
    {
    case FileCreateAlways: return CREATE_ALWAYS;
    case FileCreateNew: return CREATE_NEW;
    case FileOpenExisting: return OPEN_EXISTING;
    default: return 0;
    }
}
}

FileHandleWin32::~FileHandleWin32()
{
    (void)Close(); // Error only when nothing was open
}

LWResultEnum FileHandleWin32::Open(const std::wstring& name, int access, int creation)
{
    (void)Close(); // Error only when nothing was open
    mName = name;
    DWORD desired = 0;
    DWORD share = 0;
    AccessAndShare(access, &desired, &share);
    mHandle = CreateFileW(name.c_str(), desired, share, nullptr, Disposition(creation), 0, nullptr);
    return IsOpen() ? LWResultEnum::Ok : LWResultEnum::Error;
}

LWResultEnum FileHandleWin32::Read(void* buffer, unsigned count, unsigned* read)
{
    // Reaching the end of the file is a success with fewer bytes, or 0, so callers must compare
    // the count. On failure *read keeps its old value.
    DWORD done = 0;
    if (!ReadFile(mHandle, buffer, count, &done, nullptr))
        return LWResultEnum::Error;
    if (read)
        *read = done;
    return LWResultEnum::Ok;
}

LWResultEnum FileHandleWin32::Write(const void* buffer, unsigned count, unsigned* written)
{
    DWORD done = 0;
    if (!WriteFile(mHandle, buffer, count, &done, nullptr))
        return LWResultEnum::Error;
    if (written)
        *written = done;
    return LWResultEnum::Ok;
}

unsigned FileHandleWin32::Seek(int offset, int origin)
{
    DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : FILE_END;
    // SetFilePointer's failure value can also be a valid position, so the last error decides. It
    // must be cleared first, or an older error would count as a failed move. After a failure,
    // moving by 0 bytes yields the current position.
    SetLastError(ERROR_SUCCESS);
    DWORD position = SetFilePointer(mHandle, offset, nullptr, method);
    if (GetLastError() != ERROR_SUCCESS)
        return SetFilePointer(mHandle, 0, nullptr, FILE_CURRENT);
    return position;
}

unsigned FileHandleWin32::GetSize() const
{
    if (!IsOpen())
        return 0;
    // A failed query gives 0, the same as an empty file.
    DWORD size = GetFileSize(mHandle, nullptr);
    return size == INVALID_FILE_SIZE ? 0 : size;
}

LWResultEnum FileHandleWin32::Flush()
{
    return FlushFileBuffers(mHandle) ? LWResultEnum::Ok : LWResultEnum::Error;
}

LWResultEnum FileHandleWin32::Close()
{
    if (!IsOpen())
        return LWResultEnum::Error;
    BOOL closed = CloseHandle(mHandle);
    // Reset even when CloseHandle fails, so the destructor does not close the same handle twice.
    mHandle = INVALID_HANDLE_VALUE;
    mName.clear();
    return closed ? LWResultEnum::Ok : LWResultEnum::Error;
}

bool FileHandleWin32::IsOpen() const
{
    return mHandle != INVALID_HANDLE_VALUE;
}
}
