/*
 * Moves bytes through a common stream interface, backed by a growable memory buffer or by a window
 * onto another stream. Both kinds keep their position between 0 and their size, so the unsigned
 * subtractions that give the bytes left cannot wrap. CopyFrom uses only the virtual calls and so
 * works between different kinds of stream. FrameStreamCreator opens an inner stream and hands it
 * over to a new FrameStream.
 */
#include "Core/Base/Stream.h"

#include <algorithm>
#include <cstring>

namespace base
{
namespace
{
constexpr unsigned kCopyChunk = 1u << 20;

// The position a seek asks for, clamped to [0, size].
unsigned ClampedSeek(unsigned position, unsigned size, int offset, SeekOrigin origin)
{
    long long base = 0;
    if (origin == SeekOrigin::Current)
        base = position;
    else if (origin == SeekOrigin::End)
        base = size;
    // The sum is 64 bits wide so that it cannot overflow before the clamp. With size 10 and
    // position 8, Current +5 gives 13 and lands on 10.
    long long target = base + offset;
    return static_cast<unsigned>(std::clamp<long long>(target, 0, size));
}
}

LWResultEnum Stream::Write32(const void* value)
{
    // A short write is not undone, so up to 3 bytes may already be in the stream on Error.
    return Write(value, 4) == 4 ? LWResultEnum::Ok : LWResultEnum::Error;
}

unsigned Stream::CopyFrom(Stream& source, unsigned count)
{
    if (count == 0)
        return 0;
    unsigned remaining;
    if (count == kWholeStream)
    {
        remaining = source.Size();
        source.Seek(0, SeekOrigin::Begin);
    }
    else
    {
        // A seek by 0 leaves the position alone and returns it; the interface has no other query
        // for it.
        unsigned position = source.Seek(0, SeekOrigin::Current);
        unsigned size = source.Size();
        remaining = std::min(count, size > position ? size - position : 0u);
    }

    std::vector<unsigned char> buffer(std::min(remaining, kCopyChunk));
    unsigned copied = 0;
    while (remaining > 0)
    {
        unsigned got = source.Read(buffer.data(), std::min(remaining, kCopyChunk));
        if (got == 0)
            break; // the source ended before its size said it would
        unsigned written = Write(buffer.data(), got);
        copied += written;
        // The source has already moved past all the bytes read, so after a short write it stands
        // beyond the last byte copied.
        if (written < got)
            break; // this stream is full or failing
        remaining -= got;
    }
    return copied;
}

MemoryStream::MemoryStream(const void* data, unsigned size)
    : mBuffer(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size)
{
}

unsigned MemoryStream::Read(void* buffer, unsigned count)
{
    unsigned n = std::min(BufferSize() - mPosition, count);
    if (n > 0)
        std::memcpy(buffer, mBuffer.data() + mPosition, n);
    mPosition += n;
    return n;
}

unsigned MemoryStream::Write(const void* buffer, unsigned count)
{
    if (count == 0 || count > ~0u - mPosition)
        return 0; // nothing, or more than a 32-bit size can hold
    if (BufferSize() - mPosition < count)
        Resize(mPosition + count, true);
    std::memcpy(mBuffer.data() + mPosition, buffer, count);
    mPosition += count;
    return count;
}

unsigned MemoryStream::Seek(int offset, SeekOrigin origin)
{
    mPosition = ClampedSeek(mPosition, BufferSize(), offset, origin);
    return mPosition;
}

void MemoryStream::Resize(unsigned size, bool keep)
{
    if (keep)
        mBuffer.resize(size);
    else
        mBuffer.assign(size, 0);
    mBuffer.shrink_to_fit();
    // Shrinking can leave the position past the end, which would make the subtraction in Read
    // wrap.
    mPosition = std::min(mPosition, size);
}

FrameStream::FrameStream(Stream* inner, bool ownsInner, unsigned start, unsigned size)
    : mInner(inner, ownsInner), mStart(start), mSize(size)
{
}

unsigned FrameStream::Read(void* buffer, unsigned count)
{
    unsigned n = std::min(mSize - mPosition, count);
    Stream* inner = mInner.Get();
    if (n == 0 || !inner)
        return 0;
    // The inner position is set before each read, because other users of the inner stream may have
    // moved it.
    inner->Seek(static_cast<int>(mStart + mPosition), SeekOrigin::Begin);
    unsigned got = inner->Read(buffer, n);
    mPosition += got;
    return got;
}

unsigned FrameStream::Seek(int offset, SeekOrigin origin)
{
    mPosition = ClampedSeek(mPosition, mSize, offset, origin);
    return mPosition;
}

FrameStreamCreator::FrameStreamCreator(StreamCreator* inner, bool ownsInner, unsigned start, unsigned size)
    : mInner(inner, ownsInner), mStart(start), mSize(size)
{
}

LWResultEnum FrameStreamCreator::Create(std::unique_ptr<Stream>& out)
{
    if (!mInner.Get())
        return LWResultEnum::Error;
    std::unique_ptr<Stream> inner;
    LWResultEnum result = mInner.Get()->Create(inner);
    if (Failed(result))
        return result;
    out = std::make_unique<FrameStream>(inner.release(), true, mStart, mSize);
    return LWResultEnum::Ok;
}
}
