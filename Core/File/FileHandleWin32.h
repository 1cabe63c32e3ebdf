#pragma once

// A file opened through the platform's CreateFileW: what file::FileStream and
// the archive code read and write through.

#include "Core/Base/Result.h"
#include "Platform/Win32/Types.h"

#include <string>

namespace file
{
// 0 read, 1 write, 2 read and write; other values open with no access.
enum FileAccess : int
{
    FileAccessRead = 0,
    FileAccessWrite = 1,
    FileAccessReadWrite = 2,
};

// 0 create always, 1 create new, 2 open existing.
enum FileCreation : int
{
    FileCreateAlways = 0,
    FileCreateNew = 1,
    FileOpenExisting = 2,
};

class FileHandleWin32
{
public:
    FileHandleWin32() = default;
    ~FileHandleWin32();
    FileHandleWin32(const FileHandleWin32&) = delete;
    FileHandleWin32& operator=(const FileHandleWin32&) = delete;

    LWResultEnum Open(const std::wstring& name, int access, int creation);
    // Error when the call fails; the count transferred goes through the pointer when one is given.
    LWResultEnum Read(void* buffer, unsigned count, unsigned* read);
    LWResultEnum Write(const void* buffer, unsigned count, unsigned* written);
    // origin 0 begin, 1 current, else end. Returns the new position, or the
    // current one when the move fails.
    unsigned Seek(int offset, int origin);
    unsigned GetSize() const;
    // Pushes written data to the disk, for saves that must survive a crash.
    LWResultEnum Flush();
    LWResultEnum Close();

    bool IsOpen() const;
    const std::wstring& GetName() const { return mName; }

private:
    HANDLE mHandle = INVALID_HANDLE_VALUE;
    std::wstring mName;
};
}
