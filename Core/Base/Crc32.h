#pragma once

// The CRC-32 of PNG chunks and zip files (the polynomial 0xEDB88320 as zlib's
// crc32 computes it), over a run of bytes.

#include <cstddef>
#include <cstdint>

namespace base
{
// Continues `crc` (0 to start) over the bytes.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);
}
