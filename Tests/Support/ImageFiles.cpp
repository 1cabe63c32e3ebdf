/*
 * Builds complete image files in memory as byte strings. The PNG, TGA, BMP and GIF encoders append
 * their fields through shared byte writers, low byte first except where PNG and zlib want the high
 * byte first. PNG nests its output: scanlines go into a zlib stream, the stream into a chunk, the
 * chunks behind the signature. JPEG goes through DevIL's global state instead, and DDS fills a
 * fixed header by offset. Pixel counts are not checked, so callers must pass width * height
 * entries.
 */
#include "Tests/Support/ImageFiles.h"

#include "Core/Base/Crc32.h"

#include <IL/il.h>

#include <cstdlib>

#include <cstring>

namespace test
{
namespace
{
void Put8(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
}

void Put16(std::string& out, unsigned value)
{
    Put8(out, value);
    Put8(out, value >> 8);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put32BigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        Put8(out, value >> shift);
}

// The length counts the data alone, while the CRC covers type and data together, hence the joined
// body. An empty chunk such as IEND still gets a length of 0 and a CRC.
void PngChunk(std::string& out, const char* type, const std::string& data)
{
    Put32BigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    Put32BigEndian(out, base::Crc32(body.data(), body.size()));
}

// zlib stream of stored (uncompressed) deflate blocks.
std::string StoredZlib(const std::string& raw)
{
    std::string out = "\x78\x01";
    size_t at = 0;
    // Testing at the end gives empty input its one final block. A stored block's length field has
    // 16 bits, so 70000 bytes become blocks of 65535 and 4465, and only the second carries the
    // final flag.
    do
    {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        Put8(out, at + length == raw.size() ? 1 : 0);
        Put16(out, static_cast<unsigned>(length));
        // Deflate repeats the length as its one's complement, which a decoder checks before it
        // copies the bytes.
        Put16(out, static_cast<unsigned>(~length & 0xFFFF));
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, stored high byte first, unlike the block lengths above.
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32BigEndian(out, b << 16 | a);
    return out;
}
}

std::string EncodePng(int width, int height, const std::vector<uint32_t>& pixels)
{
    std::string header;
    Put32BigEndian(header, static_cast<uint32_t>(width));
    Put32BigEndian(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    std::string raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            // PNG wants R, G, B, A: 0x80FF0000 is written as FF 00 00 80.
            Put8(raw, p >> 16);
            Put8(raw, p >> 8);
            Put8(raw, p);
            Put8(raw, p >> 24);
        }
    }
    std::string out = "\x89PNG\r\n\x1a\n";
    PngChunk(out, "IHDR", header);
    PngChunk(out, "IDAT", StoredZlib(raw));
    PngChunk(out, "IEND", "");
    return out;
}

std::string EncodeTga(int width, int height, const std::vector<uint32_t>& pixels, bool bottomUp)
{
    std::string out;
    Put8(out, 0);              // no id
    Put8(out, 0);              // no colour map
    Put8(out, 2);              // uncompressed true colour
    out.append(5, '\0');       // colour map spec
    Put16(out, 0);             // x origin
    Put16(out, 0);             // y origin
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    Put8(out, 32);
    Put8(out, 8 | (bottomUp ? 0 : 0x20)); // 8 alpha bits; bit 5: rows from the top
    for (int row = 0; row < height; ++row)
    {
        // With bottomUp and a height of 3, the rows are taken as y = 2, 1, 0.
        const int y = bottomUp ? height - 1 - row : row;
        for (int x = 0; x < width; ++x)
            Put32(out, pixels[static_cast<size_t>(y) * width + x]); // B, G, R, A
    }
    return out;
}

std::string EncodeBmp(int width, int height, const std::vector<uint32_t>& pixels)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 2 needs 6 bytes and takes 8, a
    // width of 4 needs 12 and takes 12.
    const unsigned rowBytes = (static_cast<unsigned>(width) * 3 + 3) & ~3u;
    std::string out = "BM";
    // The pixels start after 14 bytes of file header and 40 of info header, so a 2x2 image is 54 +
    // 16 = 70 bytes long.
    Put32(out, 54 + rowBytes * height);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0); // BI_RGB
    Put32(out, rowBytes * height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // A positive height in the header means the bottom row comes first, so the loop must run
    // downwards.
    for (int y = height - 1; y >= 0; --y)
    {
        std::string row;
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            Put8(row, p);
            Put8(row, p >> 8);
            Put8(row, p >> 16);
        }
        row.resize(rowBytes, '\0');
        out += row;
    }
    return out;
}

std::string EncodeGif(int width, int height, const std::vector<uint32_t>& palette, const std::vector<uint8_t>& indices)
{
    std::string out = "GIF89a";
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    Put8(out, 0xF1); // global table of 4 colours
    Put8(out, 0);
    Put8(out, 0);
    // The header promises four entries, so a shorter palette is filled up with black and colours
    // past the fourth are dropped.
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        Put8(out, c >> 16);
        Put8(out, c >> 8);
        Put8(out, c);
    }
    Put8(out, 0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    Put8(out, 0);
    // LZW with minimum code size 2 kept at 3-bit codes: a clear code before
    // every two literals stops the table from growing.
    const unsigned kClear = 4, kEnd = 5;
    std::string codes;
    uint32_t bits = 0;
    int bitCount = 0;
    // Packs 3-bit codes from the low bit up and moves each full byte to codes. Indices 1, 2 give
    // the codes 4, 1, 2, 5, which become the bytes 8C 0A, the last one flushed after the loop.
    auto emit = [&](unsigned code) {
        bits |= code << bitCount;
        bitCount += 3;
        while (bitCount >= 8)
        {
            Put8(codes, bits);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i)
    {
        if (i % 2 == 0)
            emit(kClear);
        // An index must be 0 to 3: 4 and 5 would read as the clear and end codes, and anything
        // larger would spill into the next code's bits.
        emit(indices[i]);
    }
    emit(kEnd);
    if (bitCount > 0)
        Put8(codes, bits);
    Put8(out, 2);
    // GIF data travels in sub-blocks whose length is one byte, hence at most 255 each; the zero
    // length written afterwards ends the list.
    for (size_t at = 0; at < codes.size(); at += 255)
    {
        const size_t length = std::min<size_t>(255, codes.size() - at);
        Put8(out, static_cast<unsigned>(length));
        out.append(codes, at, length);
    }
    Put8(out, 0);
    Put8(out, 0x3B);
    return out;
}

std::string EncodeJpeg(int width, int height, const std::vector<uint32_t>& pixels)
{
    std::vector<unsigned char> rgb;
    for (uint32_t p : pixels)
        rgb.insert(rgb.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                               static_cast<unsigned char>(p)});
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    // DevIL calls act on the bound image, so binding must come before the upload, the origin and
    // the save.
    ilBindImage(image);
    std::string out;
    if (ilTexImage(static_cast<ILuint>(width), static_cast<ILuint>(height), 1, 3, IL_RGB, IL_UNSIGNED_BYTE,
                   rgb.data()))
    {
        ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
        ilSetInteger(IL_JPG_QUALITY, 99);
        // A null buffer makes DevIL report the size needed. The real save gets 4096 bytes of
        // headroom, and the string is then cut to the bytes written; a size of 0 leaves it empty.
        const ILuint size = ilSaveL(IL_JPG, nullptr, 0);
        out.resize(size ? size + 4096 : 0);
        if (size)
            out.resize(ilSaveL(IL_JPG, out.data(), static_cast<ILuint>(out.size())));
    }
    ilDeleteImages(1, &image);
    ilShutDown();
    return out;
}

std::string EncodeDds(int width, int height, unsigned levels, const std::string& fourCC, const std::string& data,
                      const DdsPixelFormat& format)
{
    std::string out = "DDS ";
    std::string header(124, '\0');
    // Offsets count from the end of the four-byte magic, so they are 4 less than positions in the
    // file.
    auto at = [&](unsigned offset, uint32_t value) { std::memcpy(&header[offset], &value, 4); };
    at(0, 124);
    // Caps, height, width and pixel format are flagged as present; the mipmap count is flagged
    // only when there is more than one level.
    at(4, 0x1 | 0x2 | 0x4 | 0x1000 | (levels > 1 ? 0x20000 : 0));
    at(8, static_cast<uint32_t>(height));
    at(12, static_cast<uint32_t>(width));
    at(24, levels);
    at(72, 32);
    if (fourCC.empty())
    {
        at(76, format.alpha ? 0x41 : 0x40); // RGB, with alpha when it has a mask
        at(84, format.bits);
        at(88, format.red);
        at(92, format.green);
        at(96, format.blue);
        at(100, format.alpha);
    }
    else
    {
        // Marks the format as named by its code, leaving bit count and masks at zero. Exactly four
        // bytes are copied, so fourCC must hold at least four.
        at(76, 0x4);
        std::memcpy(&header[80], fourCC.data(), 4);
    }
    at(104, 0x1000);
    return out + header + data;
}

// The arguments pass through the shell, so the caller does the quoting. A missing tool also gives
// a non-zero status and thus false.
bool RunConvert(const std::string& arguments)
{
    return std::system(("convert " + arguments + " 2>/dev/null").c_str()) == 0;
}
}
