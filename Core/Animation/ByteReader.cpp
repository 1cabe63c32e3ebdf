/*
 * Opens data files and decodes them from a memory copy. ReadAll must come first: it fills the
 * buffer and resets the position that U32, String and Skip move forward, while F32 goes through
 * U32. A failed read returns false and leaves the output untouched.
 */
#include "Core/Animation/ByteReader.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"

#include <cstring>

namespace animation
{
std::unique_ptr<base::Stream> OpenDataFile(const std::wstring& path, const wchar_t* kind)
{
    std::unique_ptr<base::Stream> stream(file::FileManager::Instance()->OpenStream(path));
    if (!stream)
        LW_LOG(L"%s '%s' not found\n") << kind << path;
    return stream;
}

LWResultEnum ByteReader::ReadAll(base::Stream& stream)
{
    const unsigned position = stream.Seek(0, base::SeekOrigin::Current);
    const unsigned size = stream.Size();
    // A stream already at or past its end gives an empty buffer, which is not an error.
    mBytes.assign(size > position ? size - position : 0u, 0);
    mPosition = 0;
    const unsigned count = static_cast<unsigned>(mBytes.size());
    if (count > 0 && stream.Read(mBytes.data(), count) != count)
        return LWResultEnum::Error;
    return LWResultEnum::Ok;
}

bool ByteReader::U32(uint32_t& out)
{
    if (Remaining() < 4)
        return false;
    const unsigned char* p = mBytes.data() + mPosition;
    // Built byte by byte, so the host's byte order does not matter: 10 27 00 00 gives 0x2710.
    out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    mPosition += 4;
    return true;
}

bool ByteReader::F32(float& out)
{
    uint32_t bits = 0;
    if (!U32(bits))
        return false;
    std::memcpy(&out, &bits, sizeof(out));
    return true;
}

bool ByteReader::String(std::string& out)
{
    uint32_t length = 0;
    if (!U32(length) || length > Remaining())
        return false;
    out.assign(reinterpret_cast<const char*>(mBytes.data() + mPosition), length);
    mPosition += length;
    return true;
}

bool ByteReader::Skip(uint32_t count)
{
    if (count > Remaining())
        return false;
    mPosition += count;
    return true;
}

bool ByteReader::Fits(uint32_t count, uint32_t recordSize) const
{
    // Multiplied in 64 bits: 0x40000000 records of 4 bytes would wrap to 0 in 32 bits and seem to
    // fit.
    return uint64_t(count) * recordSize <= Remaining();
}
}
