/*
 * Adapts FileHandleWin32 to the stream interface, turning its result codes into byte counts, so a
 * failed transfer and one of no bytes both give 0.
 */
#include "Core/File/FileStream.h"

namespace file
{
LWResultEnum FileStream::Open(const std::wstring& path, int access, int creation)
{
    return mHandle.Open(path, access, creation);
}

unsigned FileStream::Read(void* buffer, unsigned count)
{
    unsigned read = 0;
    return Failed(mHandle.Read(buffer, count, &read)) ? 0 : read;
}

unsigned FileStream::Write(const void* buffer, unsigned count)
{
    unsigned written = 0;
    return Failed(mHandle.Write(buffer, count, &written)) ? 0 : written;
}

unsigned FileStream::Seek(int offset, base::SeekOrigin origin)
{
    // The origin is passed by number, so SeekOrigin's values must match those
    // FileHandleWin32::Seek tests for.
    return mHandle.Seek(offset, static_cast<int>(origin));
}

LWResultEnum FileStreamCreator::Create(std::unique_ptr<base::Stream>& out)
{
    auto stream = std::make_unique<FileStream>();
    LWResultEnum result = stream->Open(mPath, mAccess, mCreation);
    // On failure out is left untouched and the half-made stream is destroyed.
    if (Failed(result))
        return result;
    out = std::move(stream);
    return LWResultEnum::Ok;
}
}
