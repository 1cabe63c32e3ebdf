/*
 * Reads DDS images in two stages, so that a texture can be created between them. Load checks the
 * head, records size, level count and pixel layout, and keeps the stream; Fill then reads all
 * remaining data from where Load stopped, so the stream must live until then. Fill leaves every
 * level in mData, either as blocks or as 4-byte pixels, and FillLevel copies the smaller levels
 * from there. The calls must come in that order: Load, Fill, FillLevel.
 */
#include "Core/Render/ImageDataDDS.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace render
{
namespace
{
constexpr unsigned kHeadSize = 128; // magic + header
constexpr uint32_t kFourCCFlag = 4; // DDPF_FOURCC
// On the 0..255 scale and compared with >: alpha 10 misses, 11 is hit.
constexpr unsigned kAlphaThreshold = 10;

// Offsets in the 124-byte header after the magic.
constexpr unsigned kHeightAt = 8;
constexpr unsigned kWidthAt = 12;
constexpr unsigned kMipMapCountAt = 24;
constexpr unsigned kPixelFlagsAt = 76;
constexpr unsigned kFourCCAt = 80;
constexpr unsigned kBitCountAt = 84;
constexpr unsigned kRedMaskAt = 88; // then green, blue and alpha masks
constexpr uint32_t kAlphaPixelsFlag = 1; // DDPF_ALPHAPIXELS

// Assembles the value byte by byte, low byte first, so neither alignment nor the machine's byte
// order matters.
uint32_t ReadU32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t FourCC(const char* code)
{
    return ReadU32(reinterpret_cast<const unsigned char*>(code));
}

// Halves per level but stops at 1: a size of 5 gives 5, 2, 1, 1. The level must stay below 32 for
// the shift to be defined.
unsigned LevelSize(unsigned size, unsigned level)
{
    return std::max(1u, size >> level);
}

// The bit position of a channel mask of exactly eight adjacent bits inside
// a pixel of the given size, or -1 for any other mask.
int ByteChannelShift(uint32_t mask, unsigned pixelBits)
{
    // A zero mask has 32 trailing zeros, and shifting by 32 below would be undefined.
    if (mask == 0)
        return -1;
    const int shift = std::countr_zero(mask);
    // The 32-bit case is tested first because shifting a 32-bit mask by 32 is undefined.
    const bool inside = pixelBits == 32 || (mask >> pixelBits) == 0;
    // 0x00FF0000 gives 16; 0x0FF0 fails because it straddles two bytes, 0x7F00 because it has only
    // seven bits.
    return (mask >> shift) == 0xFF && shift % 8 == 0 && inside ? shift : -1;
}

// The 16 alphas of a DXT block, texels row by row.
void BlockAlphas(uint32_t compression, const unsigned char* block, unsigned alphas[16])
{
    // DXT1 has no alpha field: when color0 <= color1 as numbers, index 3 means transparent, and
    // everything else is opaque.
    if (compression == CompressionDXT1)
    {
        const unsigned color0 = block[0] | block[1] << 8;
        const unsigned color1 = block[2] | block[3] << 8;
        const uint32_t indices = ReadU32(block + 4);
        for (unsigned i = 0; i < 16; ++i)
            alphas[i] = (color0 <= color1 && ((indices >> (2 * i)) & 3) == 3) ? 0 : 255;
    }
    else if (compression == CompressionDXT3)
    {
        // Four bits per texel, low nibble first; times 17 stretches 0..15 to exactly 0..255.
        for (unsigned i = 0; i < 16; ++i)
            alphas[i] = ((block[i / 2] >> (4 * (i % 2))) & 0xF) * 17;
    }
    else
    {
        const unsigned a0 = block[0];
        const unsigned a1 = block[1];
        unsigned palette[8] = {a0, a1};
        // The order of the two end alphas selects the palette. With 210 and 0, six steps lie
        // between them, starting at 180; with 0 and 100, four steps of 20, and the last two
        // entries are fixed at 0 and 255.
        if (a0 > a1)
        {
            for (unsigned k = 2; k < 8; ++k)
                palette[k] = ((8 - k) * a0 + (k - 1) * a1) / 7;
        }
        else
        {
            for (unsigned k = 2; k < 6; ++k)
                palette[k] = ((6 - k) * a0 + (k - 1) * a1) / 5;
            palette[6] = 0;
            palette[7] = 255;
        }
        // The 16 three-bit indices fill 48 bits and cross byte borders, so the six bytes are
        // joined before they are split.
        uint64_t indices = 0;
        for (unsigned b = 0; b < 6; ++b)
            indices |= uint64_t(block[2 + b]) << (8 * b);
        for (unsigned i = 0; i < 16; ++i)
            alphas[i] = palette[(indices >> (3 * i)) & 7];
    }
}
}

// The zero width makes a later Fill return an error as well.
LWResultEnum ImageDataDDS::Fail()
{
    mWidth = mHeight = 0;
    return LWResultEnum::Error;
}

unsigned ImageDataDDS::RowBytes(unsigned level, unsigned pixelBytes) const
{
    const unsigned width = LevelSize(static_cast<unsigned>(mWidth), level);
    if (mCompression == CompressionNone)
        return width * pixelBytes;
    // Partial blocks are stored whole: a width of 5 takes 2 blocks, 16 bytes in DXT1.
    return ((width + 3) / 4) * (mCompression == CompressionDXT1 ? 8u : 16u);
}

unsigned ImageDataDDS::RowCount(unsigned level) const
{
    const unsigned height = LevelSize(static_cast<unsigned>(mHeight), level);
    return mCompression == CompressionNone ? height : (height + 3) / 4;
}

// Sums the sizes of the larger levels, so passing the level count gives the size of all of them.
// Pass the file's pixel size for offsets in the file and 4 for offsets in mData; compressed levels
// ignore it.
size_t ImageDataDDS::LevelOffset(unsigned level, unsigned pixelBytes) const
{
    size_t offset = 0;
    for (unsigned l = 0; l < level; ++l)
        offset += size_t(RowBytes(l, pixelBytes)) * RowCount(l);
    return offset;
}

bool ImageDataDDS::ReadPixelFormat(const unsigned char* header)
{
    const uint32_t bits = ReadU32(header + kBitCountAt);
    if (bits != 24 && bits != 32)
        return false;
    mFilePixelBytes = bits / 8;
    const bool hasAlpha = ReadU32(header + kPixelFlagsAt) & kAlphaPixelsFlag;
    uint32_t taken = 0;
    for (unsigned channel = 0; channel < 4; ++channel)
    {
        const uint32_t mask = ReadU32(header + kRedMaskAt + 4 * channel);
        // The alpha mask counts only when the header's flag announces it.
        if (channel == 3 && (!hasAlpha || mask == 0))
        {
            mChannelShift[channel] = -1; // opaque
            break;
        }
        mChannelShift[channel] = ByteChannelShift(mask, bits);
        // Two channels sharing a byte are refused; the masks seen so far are collected in taken.
        if (mChannelShift[channel] < 0 || (taken & mask))
            return false;
        taken |= mask;
    }
    return true;
}

// Pixels without alpha have shift -1 and fail this test, so they go through the conversion, which
// writes 0xFF as their alpha.
bool ImageDataDDS::IsTextureLayout() const
{
    return mFilePixelBytes == 4 && mChannelShift[0] == 16 && mChannelShift[1] == 8 && mChannelShift[2] == 0 &&
           mChannelShift[3] == 24;
}

void ImageDataDDS::ConvertPixels(const std::vector<unsigned char>& file)
{
    // With one byte per pixel the offset past the last level is the pixel count: 4x4 with three
    // levels gives 16 + 4 + 1 = 21.
    const size_t pixelCount = LevelOffset(mLevelCount, 1);
    mData.resize(pixelCount * 4);
    const unsigned char* source = file.data();
    unsigned char* target = mData.data();
    for (size_t i = 0; i < pixelCount; ++i, source += mFilePixelBytes, target += 4)
    {
        // File bytes 10 20 30 (hex) become 0x302010, so a channel with shift 16 reads 0x30.
        uint32_t value = 0;
        for (unsigned b = 0; b < mFilePixelBytes; ++b)
            value |= uint32_t(source[b]) << (8 * b);
        // Texture bytes are B, G, R, A; the channels are read red first.
        target[2] = static_cast<unsigned char>(value >> mChannelShift[0]);
        target[1] = static_cast<unsigned char>(value >> mChannelShift[1]);
        target[0] = static_cast<unsigned char>(value >> mChannelShift[2]);
        target[3] = mChannelShift[3] < 0 ? 0xFF : static_cast<unsigned char>(value >> mChannelShift[3]);
    }
}

LWResultEnum ImageDataDDS::Load(base::Stream& stream, const std::wstring&)
{
    mStream = &stream;
    unsigned char head[kHeadSize];
    if (stream.Read(head, kHeadSize) != kHeadSize || std::memcmp(head, "DDS ", 4) != 0)
        return Fail();
    const unsigned char* header = head + 4;
    const uint32_t width = ReadU32(header + kWidthAt);
    const uint32_t height = ReadU32(header + kHeightAt);
    const uint32_t levels = ReadU32(header + kMipMapCountAt);
    mBytesPerPixel = 4;
    if (!(ReadU32(header + kPixelFlagsAt) & kFourCCFlag))
    {
        // Uncompressed pixels are 24 or 32 bits with a byte per channel, in
        // any order; other layouts (16-bit, luminance...) are refused.
        mCompression = CompressionNone;
        if (!ReadPixelFormat(header))
        {
            LW_LOG(L"DDS pixels of %d bits with these channel masks are not supported\n")
                << static_cast<int>(ReadU32(header + kBitCountAt));
            return Fail();
        }
    }
    else if (const uint32_t code = ReadU32(header + kFourCCAt); code == FourCC("DXT1"))
        mCompression = CompressionDXT1;
    else if (code == FourCC("DXT3"))
        mCompression = CompressionDXT3;
    else if (code == FourCC("DXT5"))
        mCompression = CompressionDXT5;
    else
        return Fail();
    // The sizes must be ones a texture can have, and the file must hold every
    // level it declares: a damaged header is refused here, before a texture
    // of its size is made.
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return Fail();
    // Set before the level check below, because LevelOffset computes from these members.
    mWidth = static_cast<int>(width);
    mHeight = static_cast<int>(height);
    // A header count of 0 means just the one full-size level.
    mLevelCount = levels ? levels : 1;
    // The longest possible chain down to 1x1: for 256 the bit width is 9, the levels 256 to 1.
    // This limit also keeps the shifts in LevelSize in range.
    const unsigned maxLevels = static_cast<unsigned>(std::bit_width(std::max(width, height)));
    mDataSize = stream.Size() - kHeadSize;
    // The level count is tested first, so LevelOffset runs only over a sensible number of levels.
    // Extra bytes after the last level are accepted.
    if (mLevelCount > maxLevels || LevelOffset(mLevelCount, mFilePixelBytes) > mDataSize)
        return Fail();
    return LWResultEnum::Ok;
}

// Source rows are tightly packed while target rows lie pitch bytes apart; padding in the target is
// not touched. For compressed data a row is a row of blocks.
void ImageDataDDS::WriteLevel(unsigned level, int pitch, void* bits) const
{
    const unsigned char* source = mData.data() + LevelOffset(level, 4);
    const unsigned rowBytes = RowBytes(level, 4);
    for (unsigned row = 0; row < RowCount(level); ++row, source += rowBytes)
        std::memcpy(static_cast<unsigned char*>(bits) + static_cast<std::ptrdiff_t>(row) * pitch, source, rowBytes);
}

// The mask must already hold width times height bits, since entries are assigned and not appended.
void ImageDataDDS::BuildMask(AlphaMask& mask) const
{
    const unsigned width = static_cast<unsigned>(mWidth);
    const unsigned height = static_cast<unsigned>(mHeight);
    if (mCompression == CompressionNone)
    {
        for (size_t i = 0; i < size_t(width) * height; ++i)
            mask[i] = mData[i * 4 + 3] > kAlphaThreshold;
        return;
    }
    const unsigned blockBytes = mCompression == CompressionDXT1 ? 8 : 16;
    const unsigned blocksAcross = (width + 3) / 4;
    unsigned alphas[16];
    for (unsigned by = 0; by < (height + 3) / 4; ++by)
        for (unsigned bx = 0; bx < blocksAcross; ++bx)
        {
            BlockAlphas(mCompression, mData.data() + (size_t(by) * blocksAcross + bx) * blockBytes, alphas);
            for (unsigned i = 0; i < 16; ++i)
            {
                const unsigned x = bx * 4 + i % 4;
                const unsigned y = by * 4 + i / 4;
                // Blocks at the right and bottom edges may reach past the image: at width 5 the
                // second block covers columns 4 to 7, and only column 4 is kept.
                if (x < width && y < height)
                    mask[size_t(y) * width + x] = alphas[i] > kAlphaThreshold;
            }
        }
}

LWResultEnum ImageDataDDS::Fill(int pitch, void* bits, AlphaMask& mask)
{
    if (!mStream || mWidth <= 0)
        return LWResultEnum::Error;
    // Reads all levels in one go, because FillLevel has no access to the stream and relies on
    // mData.
    mData.resize(mDataSize);
    if (mStream->Read(mData.data(), mDataSize) != mDataSize)
        return LWResultEnum::Error;
    if (mCompression == CompressionNone && !IsTextureLayout())
    {
        // The file's bytes are moved out first, as ConvertPixels resizes and overwrites mData
        // while reading them.
        const std::vector<unsigned char> file = std::move(mData);
        ConvertPixels(file);
    }
    WriteLevel(0, pitch, bits);
    BuildMask(mask);
    return LWResultEnum::Ok;
}

LWResultEnum ImageDataDDS::FillLevel(unsigned level, int pitch, void* bits)
{
    // The offset of the next level is the end of this one. Before Fill has run mData is empty, so
    // the call fails here.
    if (level >= mLevelCount || mData.size() < LevelOffset(level + 1, 4))
        return LWResultEnum::Error;
    WriteLevel(level, pitch, bits);
    return LWResultEnum::Ok;
}
}
