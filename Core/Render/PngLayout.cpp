/*
 * Walks a PNG file chunk by chunk and returns the first fault it finds. The loop checks length and
 * CRC before it looks at the type, so the rules on order and content work on intact chunks. A few
 * flags carry what has been seen so far, and the tests after the loop use them for what can only
 * be known at IEND. Bytes after IEND are not examined.
 */
#include "Core/Render/PngLayout.h"

#include "Core/Base/Crc32.h"

#include <cstdint>
#include <cstring>

namespace render
{
namespace
{
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF; // the format's own limit
constexpr uint32_t kMaxSide = 16384;             // as large as a texture may be

uint32_t ReadU32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool IsType(const unsigned char* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// Bit depths allowed for each colour type (0 grey, 2 RGB, 3 palette, 4 grey
// with alpha, 6 RGBA).
bool IsValidFormat(unsigned colourType, unsigned depth)
{
    switch (colourType)
    {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

std::string CheckHeader(const unsigned char* data, uint32_t length)
{
    // Four bytes each of width and height, then one each for depth, colour type, compression,
    // filter and interlace.
    if (length != 13)
        return "IHDR has the wrong length";
    const uint32_t width = ReadU32(data);
    const uint32_t height = ReadU32(data + 4);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return "picture size out of range";
    if (!IsValidFormat(data[9], data[8]) || data[10] != 0 || data[11] != 0 || data[12] > 1)
        return "unknown pixel format, compression, filter or interlace method";
    return {};
}
}

std::string CheckPngLayout(const unsigned char* data, size_t size)
{
    if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
        return "no PNG signature";
    size_t at = sizeof(kSignature);
    unsigned colourType = 0;
    bool header = false, palette = false, imageData = false, imageDataEnded = false;
    while (true)
    {
        // A chunk without a body takes 12 bytes: length, type and CRC. The subtraction cannot
        // wrap, since at never passes size.
        if (size - at < 12)
            return "the file ends inside a chunk";
        const uint32_t length = ReadU32(data + at);
        const unsigned char* type = data + at + 4;
        // Compared with the bytes left rather than added to at, so a huge length cannot overflow
        // the sum.
        if (length > kMaxChunkLength || length > size - at - 12)
            return "a chunk runs past the end of the file";
        // The CRC covers type and body but not the length field, and is stored right behind the
        // body.
        if (base::Crc32(type, 4 + size_t(length)) != ReadU32(type + 4 + length))
            return "a chunk's CRC does not match";
        const unsigned char* body = type + 4;
        // Moves to the next chunk before the continue statements below: an IHDR at 8 with 13 bytes
        // of body leads to 33. At least 12 bytes go by each round, so the loop ends.
        at += 12 + size_t(length);

        if (!header)
        {
            if (!IsType(type, "IHDR"))
                return "the first chunk is not IHDR";
            if (std::string why = CheckHeader(body, length); !why.empty())
                return why;
            colourType = body[9];
            header = true;
            continue;
        }
        if (IsType(type, "IHDR"))
            return "a second IHDR";
        if (IsType(type, "IEND"))
            break;
        if (IsType(type, "IDAT"))
        {
            if (imageDataEnded)
                return "IDAT chunks are not in one run";
            imageData = true;
            continue;
        }
        // Any other chunk after an IDAT closes the run: IDAT, IDAT, tEXt is accepted, but one more
        // IDAT after it is refused.
        if (imageData)
            imageDataEnded = true;
        if (IsType(type, "PLTE"))
        {
            // Entries are three bytes, 256 at most: 768 passes, 769 and 771 do not.
            if (imageData || length == 0 || length % 3 != 0 || length > 256 * 3)
                return "a damaged or misplaced PLTE";
            palette = true;
        }
    }
    if (!imageData)
        return "no image data";
    // Only colour type 3 stores palette indices; for the others PLTE may be absent.
    if (colourType == 3 && !palette)
        return "a palette picture without PLTE";
    return {};
}
}
