#pragma once

// A stream over a file handle, and the creator that opens one on demand.

#include "Core/Base/Stream.h"
#include "Core/File/FileHandleWin32.h"

#include <string>

namespace file
{
class FileStream : public base::Stream
{
public:
    LWResultEnum Open(const std::wstring& path, int access, int creation);

    // A file stream never reports its end; readers go by Size or by counts.
    bool IsEnd() const override { return false; }
    unsigned Size() const override { return mHandle.GetSize(); }
    // The bytes transferred, 0 when the handle reports a failure.
    unsigned Read(void* buffer, unsigned count) override;
    unsigned Write(const void* buffer, unsigned count) override;
    unsigned Seek(int offset, base::SeekOrigin origin) override;

    FileHandleWin32& Handle() { return mHandle; }

private:
    FileHandleWin32 mHandle;
};

class FileStreamCreator : public base::StreamCreator
{
public:
    FileStreamCreator(const std::wstring& path, int access, int creation)
        : mPath(path), mAccess(access), mCreation(creation)
    {
    }

    // Hands out an open FileStream, or returns the open's failure.
    LWResultEnum Create(std::unique_ptr<base::Stream>& out) override;

private:
    std::wstring mPath;
    int mAccess;
    int mCreation;
};
}
