#pragma once

// Little-endian reading of a file held whole in memory. Every read checks
// the bytes left, so counts and string lengths from a damaged file can never
// read past its end or ask for more memory than the file could describe.

#include "Core/Base/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace base
{
class Stream;
}

namespace animation
{
// The file through the file manager; a missing file is logged as `kind`
// ("Animation", "Mesh library") and gives null.
std::unique_ptr<base::Stream> OpenDataFile(const std::wstring& path, const wchar_t* kind);

class ByteReader
{
public:
    // The rest of the stream, from its position; Error when it reads short.
    LWResultEnum ReadAll(base::Stream& stream);

    bool U32(uint32_t& out);
    bool F32(float& out);
    // A u32 byte count, then that many bytes.
    bool String(std::string& out);
    bool Skip(uint32_t count);
    // True when count records of recordSize bytes can still be in the file.
    bool Fits(uint32_t count, uint32_t recordSize) const;

    size_t Remaining() const { return mBytes.size() - mPosition; }

private:
    std::vector<unsigned char> mBytes;
    size_t mPosition = 0;
};
}
