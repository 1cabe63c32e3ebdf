/*
 * Walks the segments of a JPEG file from the start marker to the first scan and returns a reason
 * as soon as one breaks the rules. Each round of the loop consumes at least a 0xFF and a marker
 * byte, so the walk ends on any input. Coded data after the scan header is not looked at.
 */
#include "Core/Render/JpegLayout.h"

#include <cstdint>

namespace render
{
namespace
{
constexpr uint32_t kMaxSide = 16384; // as large as a texture may be

uint32_t U16(const unsigned char* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

// SOF0 to SOF15 without DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameHeader(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers without a length: TEM and the restart markers.
bool StandsAlone(unsigned char marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}
}

std::string CheckJpegLayout(const unsigned char* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return "not a JPEG file";
    bool framed = false;
    size_t at = 2;
    while (true)
    {
        if (at >= size)
            return "cut short before the first scan";
        if (data[at] != 0xFF)
            return "bytes between segments";
        while (at < size && data[at] == 0xFF) // fill bytes
            ++at;
        if (at >= size)
            return "cut short before the first scan";
        const unsigned char marker = data[at++];
        if (StandsAlone(marker))
            continue;
        if (marker == 0xD9 || marker == 0xD8 || marker == 0x00)
            return "no scan before the end of the image";
        // The first test must come first: it keeps U16 from reading past the end. The length
        // counts its own two bytes, so less than 2 is impossible.
        if (at + 2 > size || U16(data + at) < 2 || at + U16(data + at) > size)
            return "segment beyond the end of the file";
        const unsigned char* segment = data + at + 2;
        const uint32_t length = U16(data + at) - 2;
        if (IsFrameHeader(marker))
        {
            // One byte of precision, two of height, two of width and one component count make 6.
            if (length < 6)
                return "frame header cut short";
            const uint32_t height = U16(segment + 1);
            const uint32_t width = U16(segment + 3);
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
                return "picture size out of range";
            framed = true;
        }
        if (marker == 0xDA) // the first scan: its coded data follows
            return framed ? std::string() : "scan before the frame header";
        // The two length bytes plus the payload: a length field of 17 gives a payload of 15 and
        // moves on by 17.
        at += 2 + length;
    }
}
}
