// BMP files are checked before DevIL decodes them, and DevIL may not take
// more memory for a picture than the largest texture's pixels.

#include "Core/Base/Stream.h"
#include "Core/Render/BmpLayout.h"
#include "Core/Render/ImageDataDevil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Writes the low byte first, whatever the host's byte order: Le(0x1234, 2) gives 0x34, 0x12.
// Higher bytes that do not fit are dropped. At most 4 bytes may be asked for, since a shift by 32
// is undefined.
std::string Le(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
    return out;
}

// The defaults describe a sound 6 x 5 picture of 32 bits, so a test changes just the field it
// wants to damage. Tests also fill it by position: {9, 2, 8, 0, 16} is 9 x 2, 8 bits, no
// compression, 16 colours. Reordering the fields would silently change those cases.
struct BmpFields
{
    int32_t width = 6;
    int32_t height = 5;
    uint32_t bits = 32;
    uint32_t compression = 0;
    uint32_t colours = 0;
    uint32_t infoSize = 40;
    uint32_t pixelsAt = 0; // 0: right after the headers and palette
    int64_t pixelBytes = -1; // -1: as many as the size needs
};

// Writes the fields as given even where they contradict each other, which is how the damaged files
// are made. With the defaults the pixels start at byte 14 + 40 = 54 and take 5 rows of 24 bytes.
std::string Bmp(const BmpFields& f)
{
    // Four bytes an entry, and a colour count of 0 means the full palette: 8 bits give 256 entries
    // or 1024 bytes, 16 colours give 64.
    const uint32_t palette = f.bits <= 8 ? (f.colours ? f.colours : 1u << f.bits) * 4 : 0;
    const uint32_t pixelsAt = f.pixelsAt ? f.pixelsAt : 14 + f.infoSize + palette;
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 *
    // 4 gives 12 bytes instead of 9.
    const uint32_t rowBytes = (static_cast<uint32_t>(f.width) * f.bits + 31) / 32 * 4;
    // A negative height marks rows stored top down. Widening before the negation keeps the lowest
    // int32_t value from overflowing.
    const int64_t rows = f.height < 0 ? -int64_t(f.height) : f.height;
    const size_t pixelBytes = f.pixelBytes >= 0 ? static_cast<size_t>(f.pixelBytes) : rowBytes * rows;
    std::string info = Le(f.infoSize, 4) + Le(static_cast<uint32_t>(f.width), 4) +
                       Le(static_cast<uint32_t>(f.height), 4) + Le(1, 2) + Le(f.bits, 2) + Le(f.compression, 4) +
                       Le(0, 4) + Le(2835, 4) + Le(2835, 4) + Le(f.colours, 4) + Le(0, 4);
    // The fields above take 40 bytes, so an infoSize of 41 adds one zero and the header really is
    // as long as it claims.
    info.resize(f.infoSize, '\0');
    std::string pixels(pixelBytes, '\0');
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>(i * 7);
    const std::string head = "BM" + Le(static_cast<uint32_t>(14 + info.size() + palette + pixels.size()), 4) +
                             Le(0, 4) + Le(pixelsAt, 4);
    return head + info + std::string(palette, '\x40') + pixels;
}

// Hands back the decoder's width even when Load fails, so callers can check what a refused file
// leaves behind.
LWResultEnum Decode(const std::string& bytes, const wchar_t* suffix, int* width = nullptr)
{
    base::MemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()));
    render::ImageDataDevil decoder;
    const LWResultEnum result = decoder.Load(stream, suffix);
    if (width)
        *width = decoder.mWidth;
    return result;
}
}

TEST(BmpLayoutTest, SoundFilesPassAndDecode)
{
    // The 9 x 2 picture has 16 palette entries but pixel bytes that climb in steps of 7, so from
    // the fourth byte (21) on it also uses indexes beyond its palette.
    for (const BmpFields& fields : {BmpFields{}, BmpFields{3, -4, 24}, BmpFields{9, 2, 8, 0, 16}, BmpFields{5, 5, 1}})
    {
        const std::string bmp = Bmp(fields);
        SCOPED_TRACE(::testing::Message() << fields.width << "x" << fields.height << "x" << fields.bits);
        EXPECT_EQ(render::CheckBmpLayout(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size()), "");
        int width = 0;
        EXPECT_EQ(Decode(bmp, L".bmp", &width), LWResultEnum::Ok);
        EXPECT_EQ(width, fields.width);
    }
}

TEST(BmpLayoutTest, DamagedHeadersAreRefusedBeforeDevilSeesThem)
{
    struct Case
    {
        const char* name;
        BmpFields fields;
        const char* why;
    };
    BmpFields farPixels; // found by fuzzing: DevIL read far outside the file
    // The low byte 0x36 is 54, the right offset for these headers; the high byte is the damage.
    // The pixels themselves stay at byte 54.
    farPixels.pixelsAt = 0xAC000036;
    BmpFields tall; // found by fuzzing: DevIL asked for gigabytes
    tall.height = 0x053E0000;
    // Keeps the test file small; filling that height at 24 bytes a row would take about 2.1 GB.
    tall.pixelBytes = 120;
    BmpFields cut;
    // The size needs 120 bytes.
    cut.pixelBytes = 100;
    BmpFields noWidth;
    noWidth.width = 0;
    BmpFields oddBits;
    oddBits.bits = 7;
    BmpFields bigPalette;
    bigPalette.bits = 4;
    bigPalette.colours = 17;
    BmpFields rleOf24;
    rleOf24.bits = 24;
    rleOf24.compression = 1;
    BmpFields oddInfo;
    oddInfo.infoSize = 41;
    const Case cases[] = {
        {"pixels far beyond the file", farPixels, "pixel data offset"},
        {"height of millions", tall, "size out of range"},
        {"pixels cut short", cut, "pixel data beyond"},
        {"no width", noWidth, "size out of range"},
        {"7 bits a pixel", oddBits, "pixel format"},
        {"17 colours of 4 bits", bigPalette, "palette larger"},
        {"RLE8 of 24-bit pixels", rleOf24, "compression"},
        {"41-byte info header", oddInfo, "info header"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string bmp = Bmp(c.fields);
        const std::string why = render::CheckBmpLayout(reinterpret_cast<const unsigned char*>(bmp.data()), bmp.size());
        // Each case matches a fragment of the reason, so a file refused by the wrong check fails
        // here.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        int width = -1;
        EXPECT_EQ(Decode(bmp, L".bmp", &width), LWResultEnum::Error);
        // The -1 set before the call shows that the 0 comes from the decoder.
        EXPECT_EQ(width, 0);
    }
    EXPECT_NE(render::CheckBmpLayout(reinterpret_cast<const unsigned char*>("BM"), 2), "");
}

// Found by fuzzing: DevIL looked pixel values up beyond a palette shorter
// than the bit count allows. The palette is filled up with black first.
TEST(BmpLayoutTest, PixelsBeyondAShortPaletteAreBlack)
{
    BmpFields fields;
    fields.width = 4;
    fields.height = 1;
    fields.bits = 8;
    fields.colours = 1;
    std::string bmp = Bmp(fields); // palette entry 0 is 0x40 grey
    // One row of 4 one-byte pixels needs no padding, so the pixels are the last 4 bytes.
    const size_t pixelsAt = bmp.size() - 4;
    bmp[pixelsAt] = 0;
    bmp[pixelsAt + 1] = static_cast<char>(255);
    bmp[pixelsAt + 2] = static_cast<char>(200);
    bmp[pixelsAt + 3] = 0;
    base::MemoryStream stream(bmp.data(), static_cast<unsigned>(bmp.size()));
    render::ImageDataDevil decoder;
    ASSERT_EQ(decoder.Load(stream, L".bmp"), LWResultEnum::Ok);
    ASSERT_EQ(decoder.mWidth, 4);
    std::vector<unsigned char> bits(4 * 4);
    render::AlphaMask mask(4);
    ASSERT_EQ(decoder.Fill(16, bits.data(), mask), LWResultEnum::Ok);
    for (int x = 0; x < 4; ++x)
    {
        SCOPED_TRACE(x);
        // The outer pixels use index 0, the one entry present; 255 and 200 lie beyond it.
        const unsigned char grey = (x == 0 || x == 3) ? 0x40 : 0;
        EXPECT_EQ(bits[4 * x], grey);
        EXPECT_EQ(bits[4 * x + 1], grey);
        EXPECT_EQ(bits[4 * x + 2], grey);
    }
}

// The sanitizer runtime's malloc hook, where the build has one.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*)) __attribute__((weak));

namespace
{
std::atomic<size_t> gLargestAllocation{0};

void RecordAllocation(const volatile void*, size_t size)
{
    // A failed exchange reloads seen, so the loop ends as soon as another thread has recorded a
    // size at least this large.
    size_t seen = gLargestAllocation.load();
    while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size))
    {
    }
}

void IgnoreFree(const volatile void*) {}
}

// Found by fuzzing: a GIF header cut after its screen width made DevIL ask
// for gigabytes. No decode may take more than the largest texture's pixels.
TEST(BmpLayoutTest, DevilMayNotTakeMoreThanATexturesPixels)
{
    // The weak symbol is null when the runtime is not linked in, so its address must be tested
    // before the call.
    if (!__sanitizer_install_malloc_and_free_hooks ||
        !__sanitizer_install_malloc_and_free_hooks(RecordAllocation, IgnoreFree))
        GTEST_SKIP() << "needs the sanitizer runtime's allocation hooks";
    int width = -1;
    EXPECT_EQ(Decode(std::string("GIF87A\xF3\xC4", 8), L".gif", &width), LWResultEnum::Error);
    EXPECT_EQ(width, 0);
    // The limit is 1 GiB. The record covers each allocation reported since the hooks went in, not
    // just the decoder's.
    EXPECT_LE(gLargestAllocation.load(), size_t(16384) * 16384 * 4);
}
