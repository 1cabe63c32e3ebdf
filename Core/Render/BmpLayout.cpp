/*
 * Checks that the headers, palette and pixels of a BMP file held in memory fit inside it, and
 * extends a palette that lists fewer colours than its bit count allows. CheckBmpLayout reads each
 * field only after the size tests that cover it. FillBmpPalette repeats none of these tests, so it
 * must be given a file that CheckBmpLayout has accepted.
 */
#include "Core/Render/BmpLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace render
{
namespace
{
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12; // the OS/2 form: 16-bit sizes, 3-byte palette entries
constexpr int64_t kMaxSide = 16384;      // as large as a texture may be

uint32_t U16(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t U32(const unsigned char* p)
{
    return U16(p) | U16(p + 2) << 16;
}

// Goes through int32_t to keep the sign, so FF FF FF FF gives -1. The 64-bit result lets a height
// be negated without overflow.
int64_t I32(const unsigned char* p)
{
    return static_cast<int32_t>(U32(p));
}

bool IsInfoHeaderSize(uint32_t size)
{
    for (uint32_t known : {kCoreHeaderSize, 40u, 52u, 56u, 64u, 108u, 124u})
        if (size == known)
            return true;
    return false;
}

bool IsBitCount(uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Compression 0 (none), 1 (RLE8), 2 (RLE4), 3 (bit fields), each with the bit counts it is defined for.
bool IsCompression(uint32_t compression, uint32_t bits)
{
    switch (compression)
    {
    case 0:
        return true;
    case 1:
        return bits == 8;
    case 2:
        return bits == 4;
    case 3:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}
}

// Returns the reason for a refusal, or an empty text when every check passes.
std::string CheckBmpLayout(const unsigned char* data, size_t size)
{
    // The 4 extra bytes cover the info header's size field, which is read before the header's
    // length is known.
    if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
        return "not a BMP file";
    const uint64_t pixelsAt = U32(data + 10);
    const unsigned char* info = data + kFileHeaderSize;
    const uint32_t infoSize = U32(info);
    if (!IsInfoHeaderSize(infoSize) || kFileHeaderSize + infoSize > size)
        return "info header of unknown size or cut short";
    const bool core = infoSize == kCoreHeaderSize;
    const int64_t width = core ? U16(info + 4) : I32(info + 4);
    const int64_t height = core ? U16(info + 6) : I32(info + 8);
    const uint32_t planes = U16(info + (core ? 8 : 12));
    const uint32_t bits = U16(info + (core ? 10 : 14));
    const uint32_t compression = core ? 0 : U32(info + 16);
    if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide)
        return "picture size out of range";
    if (planes != 1 || !IsBitCount(bits) || !IsCompression(compression, bits))
        return "unknown pixel format or compression";

    // The palette (or the three bit-field masks of a 40-byte header) follows
    // the info header; the pixels follow both.
    uint64_t tableBytes = 0;
    if (bits <= 8)
    {
        // Zero means a full palette: 4 bits with 0 entries given takes 16 * 4 = 64 bytes.
        const uint64_t used = core ? 0 : U32(info + 32);
        if (used > (1u << bits))
            return "palette larger than the bit count allows";
        tableBytes = (used ? used : (1u << bits)) * (core ? 3 : 4);
    }
    else if (compression == 3 && infoSize == 40)
        tableBytes = 12;
    const uint64_t headersEnd = kFileHeaderSize + infoSize + tableBytes;
    if (headersEnd > size)
        return "palette beyond the end of the file";
    if (pixelsAt < kFileHeaderSize + infoSize || pixelsAt > size)
        return "pixel data offset outside the file";
    if (compression == 0 || compression == 3)
    {
        // Rows are padded to 4 bytes: width 5 at 24 bits is 120 bits, (120 + 31) / 32 = 4 words,
        // so 16 bytes.
        const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
        // The subtraction cannot wrap because pixelsAt has been checked against size above.
        if (rowBytes * rows > size - pixelsAt)
            return "pixel data beyond the end of the file";
    }
    return {};
}

void FillBmpPalette(std::vector<unsigned char>& file)
{
    unsigned char* info = file.data() + kFileHeaderSize;
    const uint32_t infoSize = U32(info);
    const uint32_t bits = U16(info + 14);
    if (infoSize == kCoreHeaderSize || bits > 8)
        return;
    const uint32_t used = U32(info + 32);
    const uint32_t full = 1u << bits;
    if (used == 0 || used == full)
        return;
    // The missing entries go right after the given ones; the pixels, wherever
    // they start, move by as much.
    const size_t paletteEnd = kFileHeaderSize + infoSize + size_t(used) * 4;
    // With 8 bits, a 40-byte header and 16 colours given, the palette ends at 14 + 40 + 64 = 118
    // and 240 * 4 = 960 zero bytes go in there. Pixels that started at 118 then start at 1078.
    const size_t added = size_t(full - used) * 4;
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(paletteEnd), added, 0);
    // The insertion may have moved the buffer, so the old pointer must not be used any more.
    info = file.data() + kFileHeaderSize;
    std::fill(info + 32, info + 36, 0); // 0: as many entries as the bit count allows
    uint32_t pixelsAt = U32(file.data() + 10);
    if (pixelsAt >= paletteEnd)
        pixelsAt += static_cast<uint32_t>(added);
    for (int i = 0; i < 4; ++i)
        file[10 + i] = static_cast<unsigned char>(pixelsAt >> (8 * i));
}
}
