// Images loaded through the renderer onto the test device.
//
// Sections:
//   ImageTest         each decoder's pixels and hit masks, DDS layouts and
//                     levels, suffix search, shared textures, damaged files,
//                     layer pixels in memory
//   AtlasTest         regions of an atlas image
//   RenderTargetTest  drawing into images, device loss

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/QuadFrame.h"

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Image.h"
#include "Core/App/RenderInitParam.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/Shader.h"
#include "Core/Resource/ResourceManager.h"
#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/PsdWriter.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace render::test
{
using ::test::LogCapture;
namespace
{
// Colours are ARGB words with alpha in the top byte; kClear is black as well as transparent.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kClear = 0x00000000u;

// 2 x 2: red, transparent / green, blue.
const std::vector<uint32_t> kPixels = {kRed, kClear, kGreen, kBlue};

// Copies the words as they lie in memory. On a little-endian machine 0xFFFF0000 becomes 00 00 FF
// FF, blue byte first, which is the order the default DDS format of these tests stores.
std::string Bytes(const std::vector<uint32_t>& words)
{
    return std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

// Takes ints so that values such as 0xFF can be listed without a narrowing error, and appends byte
// by byte so that zero bytes stay in the string.
std::string ByteString(std::initializer_list<int> values)
{
    std::string b;
    for (int v : values)
        b.push_back(static_cast<char>(v));
    return b;
}

// The level-0 pixels of an image's device texture, rows from the top.
std::vector<uint32_t> TexturePixels(const Image& image)
{
    auto* texture = static_cast<TextureDX9*>(image.GetTexture());
    std::vector<uint32_t> pixels;
    D3DLOCKED_RECT locked{};
    // A missing texture or a failed lock gives an empty list, which then fails the caller's
    // comparison.
    if (!texture || FAILED(texture->GetD3DTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return pixels;
    // Rows are found by the pitch, which may be larger than width * 4. Pixels are read as 32-bit
    // words, so the texture must have a 32-bit format.
    for (uint32_t y = 0; y < texture->GetHeight(); ++y)
        for (uint32_t x = 0; x < texture->GetWidth(); ++x)
            pixels.push_back(*reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(locked.pBits) +
                                                                y * locked.Pitch + x * 4));
    texture->GetD3DTexture()->UnlockRect(0);
    return pixels;
}

// Goes row by row over the image's own size, so for an image that fills its texture an index means
// the same pixel here and in TexturePixels.
std::vector<bool> HitMask(const Image& image)
{
    std::vector<bool> hits;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            hits.push_back(image.HitTest(x, y));
    return hits;
}

class ImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.WorkIn();
        ASSERT_EQ(::test::StartRender(mRender, 32, 32), LWResultEnum::Ok);
        // Lines logged while the renderer started must not satisfy a test's search.
        LogCapture::Clear();
    }

    // Turns a failed load into null. Without a container the name is looked up among the files,
    // with one among its images; info, if given, receives the image's placement.
    std::unique_ptr<Image> Load(const std::wstring& name, file::ImageContainer* container = nullptr,
                                base::ImageInfo* info = nullptr)
    {
        std::unique_ptr<Image> image;
        if (Failed(mRender.LoadImage(name, container, image, info)))
            return nullptr;
        return image;
    }

    // The manager is a single shared instance, so tests compare this count before and after
    // instead of expecting a fixed number.
    size_t RegisteredTextures()
    {
        return resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>().size();
    }

    ::test::TempFolder mFolder;
    // Declared after the folder, so it is destroyed first, while the folder still exists. Images
    // that tests hold as locals are gone before that.
    RenderDX9 mRender;
};

// Every decoder puts the same pixels upright into the texture and marks the
// opaque ones in the hit mask.
TEST_F(ImageTest, EachFormatDecodesUprightWithItsMask)
{
    const std::vector<bool> opaqueButOne = {true, false, true, true};
    const struct
    {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"a.png", ::test::EncodePng(2, 2, kPixels)},
        {"a.tga", ::test::EncodeTga(2, 2, kPixels, true)},
        {"b.tga", ::test::EncodeTga(2, 2, kPixels, false)},
        {"a.dds", ::test::EncodeDds(2, 2, 1, "", Bytes(kPixels))},
        {"a.gif", ::test::EncodeGif(2, 2, {kRed, kClear, kGreen, kBlue}, {0, 1, 2, 3})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        mFolder.Write(c.file, c.bytes);
        std::unique_ptr<Image> image = Load(win32::Utf8ToWide(c.file));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), 2);
        EXPECT_EQ(image->GetHeight(), 2);
        const bool gif = std::string(c.file) == "a.gif"; // no alpha: every pixel opaque
        std::vector<uint32_t> expected = kPixels;
        if (gif)
            expected[1] = 0xFF000000u;
        EXPECT_EQ(TexturePixels(*image), expected);
        EXPECT_EQ(HitMask(*image), gif ? std::vector<bool>(4, true) : opaqueButOne);
    }

    mFolder.Write("c.bmp", ::test::EncodeBmp(2, 2, kPixels));
    std::unique_ptr<Image> bmp = Load(L"c.bmp");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(TexturePixels(*bmp), (std::vector<uint32_t>{kRed, 0xFF000000u, kGreen, kBlue}));
}

// Uncompressed DDS pixels are read by their bit count and channel masks; a
// file without an alpha mask is opaque.
TEST_F(ImageTest, UncompressedDdsFollowsItsPixelFormat)
{
    // The same two colours with and without alpha; 0x80 in the first pixel shows whether alpha was
    // read or set to 255.
    const std::vector<uint32_t> translucent = {0x80112233u, 0xFF445566u};
    const std::vector<uint32_t> opaque = {0xFF112233u, 0xFF445566u};
    // The masks stand in the order red, green, blue, alpha and apply to the little-endian pixel.
    // In rgba red has the mask 0x000000FF, so the bytes 11 22 33 80 come out as 0x80112233; in
    // bgr24 red is the third byte, so 33 22 11 gives 0xFF112233.
    const ::test::DdsPixelFormat rgba{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    const ::test::DdsPixelFormat xrgb{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    const ::test::DdsPixelFormat bgr24{24, 0xFF0000, 0x00FF00, 0x0000FF, 0};
    const ::test::DdsPixelFormat rgb24{24, 0x0000FF, 0x00FF00, 0xFF0000, 0};
    // In xrgb.dds the fourth byte of both pixels is 0 and must be ignored, or the picture would be
    // transparent. The 24-bit rows have no padding: six bytes for two pixels.
    const struct
    {
        const char* file;
        std::string bytes;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"bgra.dds", ::test::EncodeDds(2, 1, 1, "", ByteString({0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0xFF})),
         translucent},
        {"rgba.dds", ::test::EncodeDds(2, 1, 1, "", ByteString({0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xFF}), rgba),
         translucent},
        {"xrgb.dds", ::test::EncodeDds(2, 1, 1, "", ByteString({0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x00}), xrgb),
         opaque},
        {"bgr.dds", ::test::EncodeDds(2, 1, 1, "", ByteString({0x33, 0x22, 0x11, 0x66, 0x55, 0x44}), bgr24), opaque},
        {"rgb.dds", ::test::EncodeDds(2, 1, 1, "", ByteString({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}), rgb24), opaque},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        mFolder.Write(c.file, c.bytes);
        std::unique_ptr<Image> image = Load(win32::Utf8ToWide(c.file));
        ASSERT_TRUE(image);
        EXPECT_EQ(TexturePixels(*image), c.pixels);
    }

    // ImageMagick writes opaque pictures as 24-bit pixels, with mip levels.
    ASSERT_TRUE(::test::RunConvert("-size 1x1 xc:#112233 xc:#445566 +append -define dds:compression=none " +
                                   mFolder / "magick.dds"));
    // +append sets the two one-pixel pictures side by side, so this is the same 2 x 1 picture as
    // in the table.
    std::unique_ptr<Image> magick = Load(L"magick.dds");
    ASSERT_TRUE(magick);
    EXPECT_EQ(TexturePixels(*magick), opaque);
}

TEST_F(ImageTest, JpegDecodesCloseToItsColours)
{
    std::vector<uint32_t> pixels(16 * 16, 0xFF2040C0u);
    const std::string jpeg = ::test::EncodeJpeg(16, 16, pixels);
    if (jpeg.empty())
        GTEST_SKIP() << "no JPEG encoder in this DevIL";
    mFolder.Write("photo.jpg", jpeg);
    // Loaded without its suffix, so .jpg is found by the suffix search.
    std::unique_ptr<Image> image = Load(L"photo");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetWidth(), 16);
    const uint32_t p = TexturePixels(*image)[8 * 16 + 8];
    // Adding 8 to the value, instead of taking it from the wanted one, keeps unsigned numbers from
    // wrapping below 0. For 0x20 = 32 the accepted range is 24 to 40.
    auto near = [](uint32_t value, uint32_t wanted) { return value + 8 >= wanted && value <= wanted + 8; };
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_TRUE(near((p >> 16) & 0xFF, 0x20) && near((p >> 8) & 0xFF, 0x40) && near(p & 0xFF, 0xC0)) << std::hex << p;
    EXPECT_TRUE(image->HitTest(0, 0));
}

// Each decoder has its own alpha threshold for the hit mask: DevIL images
// hit from alpha 50, DDS pixels above alpha 10.
TEST_F(ImageTest, HitThresholdsPerDecoder)
{
    // The values sit on both sides of each limit: 0x31 = 49 misses and 0x32 = 50 hits in the PNG,
    // 0x0A = 10 misses and 0x0B = 11 hits in the DDS.
    mFolder.Write("alpha.png", ::test::EncodePng(4, 1, {0x00FFFFFFu, 0x31FFFFFFu, 0x32FFFFFFu, 0xFFFFFFFFu}));
    mFolder.Write("alpha.dds", ::test::EncodeDds(4, 1, 1, "", Bytes({0x0AFFFFFFu, 0x0BFFFFFFu, 0, kRed})));
    std::unique_ptr<Image> png = Load(L"alpha.png");
    std::unique_ptr<Image> dds = Load(L"alpha.dds");
    ASSERT_TRUE(png && dds);
    EXPECT_EQ(HitMask(*png), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(HitMask(*dds), (std::vector<bool>{false, true, false, true}));
}

// A name without suffix is tried as given, then with each image suffix in
// turn; the decoder is chosen by the suffix that matched.
TEST_F(ImageTest, SuffixSearchAndDecoderChoice)
{
    // The pictures differ in width, 3 and 1, so the width tells which file was taken.
    mFolder.Write("pic.png", ::test::EncodePng(3, 1, {kRed, kRed, kRed}));
    mFolder.Write("pic.tga", ::test::EncodeTga(1, 1, {kBlue}, true));
    base::ImageInfo info;
    std::unique_ptr<Image> bySearch = Load(L"pic", nullptr, &info);
    ASSERT_TRUE(bySearch);
    EXPECT_EQ(bySearch->GetWidth(), 3); // .png comes before .tga
    EXPECT_EQ(info.mRect.width, 3.0f);
    EXPECT_EQ(info.mRect.height, 1.0f);

    std::unique_ptr<Image> asGiven = Load(L"pic.png");
    ASSERT_TRUE(asGiven);
    EXPECT_EQ(asGiven->GetWidth(), 3);

    // The case of the suffix counts: the file exists and holds a valid PNG, yet is refused. A file
    // whose suffix belongs to no image format is refused too.
    mFolder.Write("upper.PNG", ::test::EncodePng(1, 1, {kRed}));
    EXPECT_FALSE(Load(L"upper.PNG"));
    mFolder.Write("notes.txt", "text");
    EXPECT_FALSE(Load(L"notes.txt"));
    EXPECT_FALSE(Load(L"missing"));
    EXPECT_TRUE(LogCapture::Contains(L"Image 'missing' not found"));
}

// Images of one name share one texture; the last image unloads it.
TEST_F(ImageTest, ImagesShareTheirTextureUntilTheLastGoes)
{
    mFolder.Write("shared.png", ::test::EncodePng(2, 2, kPixels));
    const size_t before = RegisteredTextures();
    std::unique_ptr<Image> first = Load(L"shared");
    std::unique_ptr<Image> second = Load(L"shared");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTexture(), second->GetTexture());
    EXPECT_EQ(first->GetResource().UseCount(), 2);
    first.reset();
    EXPECT_EQ(RegisteredTextures(), before + 1);
    second.reset();
    EXPECT_EQ(RegisteredTextures(), before);
}

// DXT blocks go to the texture as they are; the mask decodes each block's
// alpha as S3TC defines it.
TEST_F(ImageTest, CompressedDdsMasksFollowTheBlockAlpha)
{
    // DXT1, colour0 <= colour1: index 3 is transparent; first row index 3, rest 0.
    const std::string dxt1 = ByteString({0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00});
    // DXT3: explicit alpha, first row 0, 15, 1, 0 (x17: 0, 255, 17, 0), the rest 0.
    const std::string dxt3 = ByteString({0xF0, 0x01, 0, 0, 0, 0, 0, 0}) + std::string(8, '\0');
    // DXT5 with a0 (200) > a1 (0): index 0 -> 200, 1 -> 0, 7 -> 28 ((1*200 + 6*0) / 7),
    // texels 0..3 use indices 0, 1, 7, 1; the rest 0.
    const std::string dxt5 = ByteString({200, 0, 0xC8, 0x03, 0x00, 0x00, 0x00, 0x00}) + std::string(8, '\0');
    // DXT5 with a0 (0) <= a1 (100): index 6 -> 0, 7 -> 255, 2 -> 80 ((4*0 + 1*100) / 5);
    // texels 0..3 use indices 6, 7, 2, 0.
    const std::string dxt5Low = ByteString({0, 100, 0xBE, 0x00, 0x00, 0x00, 0x00, 0x00}) + std::string(8, '\0');
    // Indices are packed from the low bits up. In dxt5 the bytes C8 03 form 0x03C8, and three bits
    // at a time give 0, 1, 7, 1; in dxt5Low BE 00 gives 6, 7, 2, 0. DXT3 has four bits per texel,
    // so F0 01 gives 0, 15, 1, 0. DDS pixels hit above alpha 10, so the weak values 17 and 28
    // still count as hits.
    const struct
    {
        const char* fourCC;
        std::string data;
        std::vector<bool> firstRow;
        bool restOfBlock;
    } cases[] = {
        {"DXT1", dxt1, {false, false, false, false}, true},
        {"DXT3", dxt3, {false, true, true, false}, false},
        {"DXT5", dxt5, {true, false, true, false}, true},
        {"DXT5", dxt5Low, {false, true, true, false}, false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(n);
        // Two cases have the same fourCC, so the running number tells them apart in file names and
        // traces.
        const std::string name = "block" + std::to_string(n++) + ".dds";
        mFolder.Write(name, ::test::EncodeDds(4, 4, 1, c.fourCC, c.data));
        std::unique_ptr<Image> image = Load(win32::Utf8ToWide(name));
        ASSERT_TRUE(image);
        const std::vector<bool> hits = HitMask(*image);
        EXPECT_EQ(std::vector<bool>(hits.begin(), hits.begin() + 4), c.firstRow);
        // Index 5 is the texel (1, 1), which stands for the rows below the first.
        EXPECT_EQ(hits[5], c.restOfBlock);
    }
}

// A DDS with a chain of levels fills each level of the texture.
TEST_F(ImageTest, DdsLevelsFillTheirTextureLevels)
{
    // Each level halves the one before, but not below 1: 4 x 2, 2 x 1, 1 x 1. They lie in the file
    // one behind the other, largest first.
    const std::vector<uint32_t> level0(4 * 2, kRed);
    const std::vector<uint32_t> level1(2 * 1, kGreen);
    const std::vector<uint32_t> level2(1, kBlue);
    mFolder.Write("mips.dds", ::test::EncodeDds(4, 2, 3, "", Bytes(level0) + Bytes(level1) + Bytes(level2)));
    std::unique_ptr<Image> image = Load(L"mips");
    ASSERT_TRUE(image);
    IDirect3DTexture9* texture = static_cast<TextureDX9*>(image->GetTexture())->GetD3DTexture();
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    D3DLOCKED_RECT locked{};
    // The smallest level is read because its data come last: it is blue only if both larger levels
    // were stepped over by their right sizes.
    ASSERT_EQ(texture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<const uint32_t*>(locked.pBits), kBlue);
    texture->UnlockRect(2);
}

// Damaged files are refused with a log line, and leave no texture behind.
TEST_F(ImageTest, DamagedFilesAreLoggedAndRefused)
{
    const std::string png = ::test::EncodePng(4, 4, std::vector<uint32_t>(16, kRed));
    std::string badMagic = ::test::EncodeDds(2, 2, 1, "", Bytes(kPixels));
    badMagic[0] = 'X';
    // The width field lies 12 bytes into the header, which follows the 4-byte magic. Setting its
    // low two bytes to FF makes the width 65535, while the file still holds four pixels.
    std::string huge = ::test::EncodeDds(2, 2, 1, "", Bytes(kPixels));
    huge[4 + 12] = '\xFF'; // width 255 + ...
    huge[4 + 13] = '\xFF';
    // Some files are too short: cut.dds keeps 8 of 16 pixel bytes behind the 128 of magic and
    // header, cutblocks.dds has 40 bytes where 8 x 8 in DXT5 needs four blocks of 16, and
    // cut24.dds has 11 of 12. levels.dds claims five levels, though 2 x 2 has just two. Others are
    // complete but in a format the decoder refuses: 16-bit pixels, ten-bit channels, or red and
    // green on the same mask.
    const struct
    {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"empty.png", ""},
        {"cut.png", png.substr(0, png.size() / 2)},
        {"noise.png", std::string(64, '\x5A')},
        {"cut.tga", ::test::EncodeTga(4, 4, std::vector<uint32_t>(16, kRed), true).substr(0, 30)},
        {"magic.dds", badMagic},
        {"head.dds", badMagic.substr(0, 60)},
        {"cut.dds", ::test::EncodeDds(2, 2, 1, "", Bytes(kPixels)).substr(0, 128 + 8)},
        {"huge.dds", huge},
        {"levels.dds", ::test::EncodeDds(2, 2, 5, "", Bytes(kPixels))},
        {"fourcc.dds", ::test::EncodeDds(4, 4, 1, "ATI2", std::string(16, '\0'))},
        {"cutblocks.dds", ::test::EncodeDds(8, 8, 1, "DXT5", std::string(40, '\0'))},
        {"rgb565.dds", ::test::EncodeDds(2, 2, 1, "", std::string(8, '\0'), {16, 0xF800, 0x07E0, 0x001F, 0})},
        {"tenbits.dds",
         ::test::EncodeDds(2, 2, 1, "", Bytes(kPixels), {32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000})},
        {"overlap.dds", ::test::EncodeDds(2, 2, 1, "", Bytes(kPixels), {32, 0xFF, 0xFF, 0xFF00, 0})},
        {"cut24.dds", ::test::EncodeDds(2, 2, 1, "", std::string(11, '\0'), {24, 0xFF0000, 0xFF00, 0xFF, 0})},
    };
    const size_t before = RegisteredTextures();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        mFolder.Write(c.file, c.bytes);
        // Cleared for each file, so the line found below comes from this load and not from an
        // earlier case.
        LogCapture::Clear();
        EXPECT_FALSE(Load(win32::Utf8ToWide(c.file)));
        EXPECT_TRUE(LogCapture::Contains(L"cannot be decoded"));
        EXPECT_EQ(RegisteredTextures(), before);
    }
}

// The pixels of a .psd layer come from the document itself.
TEST_F(ImageTest, LayerPixelsInMemoryAreUsedAsTheyAre)
{
    ::test::PsdLayerSpec icon;
    icon.name = "icon";
    icon.width = 2;
    icon.height = 2;
    icon.pixels = {kRed, 0x09FFFFFFu, 0x0A00FF00u, kBlue};
    mFolder.Write("doc.psd", ::test::WritePsd(8, 8, {::test::SolidLayer("Background", 0, 0, 8, 8, kRed), icon}, false));
    std::unique_ptr<file::ImageContainer> doc(file::FileManager::Instance()->OpenImageContainer(L"doc"));
    ASSERT_TRUE(doc);
    // With the document as container, the name is that of a layer, not of a file.
    std::unique_ptr<Image> image = Load(L"icon", doc.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(TexturePixels(*image), icon.pixels);
    EXPECT_EQ(HitMask(*image), (std::vector<bool>{true, false, true, true})); // alpha 9 misses, 10 hits
}

// A layer document whose images are regions of one atlas image.
class AtlasTest : public ImageTest
{
protected:
    void SetUp() override
    {
        // Comes first, since the document below is opened by a name relative to the folder entered
        // there.
        ImageTest::SetUp();
        // 256 x 128, opaque only in the region 64..127 x 64..95, but for the
        // texels (64, 64) and (80, 72).
        std::vector<uint32_t> atlas(256 * 128, kClear);
        for (int y = 64; y < 96; ++y)
            for (int x = 64; x < 128; ++x)
                atlas[y * 256 + x] = kGreen;
        // Positions (0, 0) and (16, 8) within the region: single holes that show which texel a hit
        // test reads.
        atlas[64 * 256 + 64] = kClear;
        atlas[72 * 256 + 80] = kClear;
        mFolder.Write("doc/atlas.png", ::test::EncodePng(256, 128, atlas));
        // tu runs from the left, tv from the bottom. For btn, tu 0.25 to 0.5 of 256 is x from 64
        // to 128; tv 0.25 to 0.5 of 128 is y from (1 - 0.5) * 128 = 64 to (1 - 0.25) * 128 = 96.
        // half shows the same region at half its size, lost names an atlas file that was not
        // written, and loop names itself as its atlas.
        mFolder.Write("doc/layers.xml",
                      "<Layers>"
                      "<Layer name=\"btn\" x=\"10\" y=\"20\" width=\"64\" height=\"32\" opacity=\"255\" ind=\"0\""
                      " atlas=\"atlas.png\" tu1=\"0.25\" tv1=\"0.25\" tu2=\"0.5\" tv2=\"0.5\"/>"
                      "<Layer name=\"half\" x=\"0\" y=\"0\" width=\"32\" height=\"16\" opacity=\"255\" ind=\"1\""
                      " atlas=\"atlas.png\" tu1=\"0.25\" tv1=\"0.25\" tu2=\"0.5\" tv2=\"0.5\"/>"
                      "<Layer name=\"lost\" x=\"0\" y=\"0\" width=\"8\" height=\"8\" opacity=\"255\" ind=\"2\""
                      " atlas=\"none.png\" tu1=\"0\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>"
                      "<Layer name=\"loop\" x=\"0\" y=\"0\" width=\"8\" height=\"8\" opacity=\"255\" ind=\"3\""
                      " atlas=\"loop\" tu1=\"0\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>"
                      "</Layers>");
        mDoc = file::FileManager::Instance()->OpenImageContainer(L"doc");
        ASSERT_TRUE(mDoc);
    }

    std::unique_ptr<file::ImageContainer> mDoc;
};

TEST_F(AtlasTest, RegionOffsetScaleAndTexture)
{
    base::ImageInfo info;
    std::unique_ptr<Image> button = Load(L"btn", mDoc.get(), &info);
    ASSERT_TRUE(button);
    EXPECT_EQ(info.mRect.x, 10.0f);
    EXPECT_TRUE(info.mInAtlas);
    // The size comes from the layer, the offset from the region's place in the atlas, in texels.
    EXPECT_EQ(button->GetWidth(), 64);
    EXPECT_EQ(button->GetHeight(), 32);
    EXPECT_EQ(button->GetOffsetX(), 64);
    EXPECT_EQ(button->GetOffsetY(), 64);
    EXPECT_EQ(button->GetScaleX(), 1.0f);
    EXPECT_EQ(button->GetScaleY(), 1.0f);
    // Loaded by its file name, the atlas shares the texture the region already holds, but keeps
    // its own full size.
    std::unique_ptr<Image> atlas = Load(L"doc/atlas.png");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(button->GetTexture(), atlas->GetTexture());
    EXPECT_EQ(atlas->GetWidth(), 256);

    // Texture coordinates 0..1 of the image land on its region.
    SVertex2D quad[2] = {};
    // quad[0] stays at (0, 0), the region's top left: 64 / 256 = 0.25 and 64 / 128 = 0.5. (1, 1)
    // is its bottom right: 128 / 256 = 0.5 and 96 / 128 = 0.75.
    quad[1].u = 1.0f;
    quad[1].v = 1.0f;
    const VertexFormat& format = VertexFormat::Get(SVertex2D::FormatId);
    ASSERT_EQ(button->MapToAtlas(quad, 2, 0, format), LWResultEnum::Ok);
    EXPECT_FLOAT_EQ(quad[0].u, 0.25f);
    EXPECT_FLOAT_EQ(quad[0].v, 0.5f);
    EXPECT_FLOAT_EQ(quad[1].u, 0.5f);
    EXPECT_FLOAT_EQ(quad[1].v, 0.75f);
    EXPECT_EQ(button->MapToAtlas(quad, 2, 1, format), LWResultEnum::Error);
    // The atlas is not a region itself, so its coordinates stay; the region above moved u = 0 to
    // 0.25.
    SVertex2D untouched[1] = {};
    ASSERT_EQ(atlas->MapToAtlas(untouched, 1, 0, format), LWResultEnum::Ok);
    EXPECT_EQ(untouched[0].u, 0.0f);
}

TEST_F(AtlasTest, HitTestReadsTheAtlasMask)
{
    std::unique_ptr<Image> button = Load(L"btn", mDoc.get());
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->HitTest(0, 0)); // the one clear texel of the region
    EXPECT_TRUE(button->HitTest(1, 0));
    // Texel (127, 95), the last of the region; one step further right is outside the image.
    EXPECT_TRUE(button->HitTest(63, 31));
    EXPECT_FALSE(button->HitTest(64, 0));
    EXPECT_FALSE(button->HitTest(-1, 5));

    // An image half the size of its region reads every second texel.
    std::unique_ptr<Image> half = Load(L"half", mDoc.get());
    ASSERT_TRUE(half);
    // 64 texels over 32 pixels give the scale 2. Pixel (31, 15) reads texel (64 + 62, 64 + 30),
    // and (9, 4) reads (82, 72), just past the hole.
    EXPECT_FLOAT_EQ(half->GetScaleX(), 2.0f);
    EXPECT_TRUE(half->HitTest(31, 15));
    EXPECT_FALSE(half->HitTest(0, 0));
    EXPECT_FALSE(half->HitTest(8, 4)); // texel (80, 72)
    EXPECT_TRUE(half->HitTest(9, 4));
}

TEST_F(AtlasTest, AMissingAtlasFailsTheRegion)
{
    // Three ways to fail, none of which may leave a texture registered: the atlas file is missing,
    // the document has no such layer, or the search for the atlas leads back to the region itself.
    const size_t before = RegisteredTextures();
    EXPECT_FALSE(Load(L"lost", mDoc.get()));
    EXPECT_FALSE(Load(L"absent", mDoc.get()));
    EXPECT_FALSE(Load(L"loop", mDoc.get())); // a region that is its own atlas
    EXPECT_TRUE(LogCapture::Contains(L"Atlas 'doc/loop' of image 'doc/loop' cannot be used"));
    EXPECT_EQ(RegisteredTextures(), before);
}

// Draws an image quad with the textured shader into the state's target.
LWResultEnum DrawImage(Render& render, RenderState& state, const Image& image, const math::Matrix4& projection,
                       float x, float y)
{
    // The shader needs the texture before the quad is drawn. Alpha blending lets transparent
    // texels leave the target as it was.
    render.GetTexturedMultShader()->SetTexture(image.GetTexture());
    state.mBlendMode = BlendAlpha;
    return ::test::DrawImageQuad(render, state,
                                 {x, y, static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight()),
                                  1.0f, &projection});
}

// A 2 x 2 image and a 16 x 8 render target to draw it into.
class RenderTargetTest : public ImageTest
{
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        mFolder.Write("tile.png", ::test::EncodePng(2, 2, kPixels));
        mTile = Load(L"tile");
        ASSERT_TRUE(mTile);
        ASSERT_EQ(mRender.CreateRenderTarget(16, 8, mTarget, true), LWResultEnum::Ok);
    }

    // One frame: the target cleared to blue with the 2 x 2 image at (4, 4).
    void DrawFrame(RenderTarget& target, const Image& image)
    {
        ASSERT_TRUE(mRender.BeginFrame());
        ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
        RenderState state;
        // The target is set before the clear, which would otherwise go to whatever target was in
        // use.
        state.mTarget = target.GetTexture();
        mRender.SetTarget(state);
        ASSERT_EQ(mRender.Clear(ClearTarget, Color(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0), LWResultEnum::Ok);
        ASSERT_EQ(DrawImage(mRender, state, image, target.GetProjection(), 4, 4), LWResultEnum::Ok);
        ASSERT_EQ(mRender.EndScene(), LWResultEnum::Ok);
        // Commands are queued until here, so the target can be read back once this has returned.
        ASSERT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
    }

    std::vector<uint32_t> ReadBack(RenderTarget& target)
    {
        return ::test::ReadSurface(static_cast<TextureDX9*>(target.GetTexture())->GetSurface());
    }

    // As members of the derived fixture, both are destroyed before the renderer in the base class.
    std::unique_ptr<Image> mTile;
    std::unique_ptr<RenderTarget> mTarget;
};

TEST_F(RenderTargetTest, DrawnIntoAndReadBack)
{
    EXPECT_EQ(mTarget->GetWidth(), 16);
    EXPECT_EQ(mTarget->GetHeight(), 8);
    math::Matrix4 ortho;
    EXPECT_EQ(mRender.MakeOrthoProjection(16, 8, true, ortho), LWResultEnum::Ok);
    EXPECT_EQ(std::memcmp(&mTarget->GetProjection(), &ortho, sizeof(ortho)), 0);

    DrawFrame(*mTarget, *mTile);
    const std::vector<uint32_t> pixels = ReadBack(*mTarget);
    ASSERT_EQ(pixels.size(), 16u * 8u);
    // Pixel (x, y) is at y * 16 + x, and the alpha byte is masked off so that just the colour is
    // compared. The image covers (4, 4) to (5, 5), so (6, 6) must show the clear. Its blue texel
    // at (5, 5) would look the same as the clear and proves nothing.
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, kBlue & 0xFFFFFFu);
    EXPECT_EQ(pixels[4 * 16 + 4] & 0xFFFFFFu, kRed & 0xFFFFFFu);
    EXPECT_EQ(pixels[4 * 16 + 5] & 0xFFFFFFu, kBlue & 0xFFFFFFu); // transparent texel shows the clear
    EXPECT_EQ(pixels[5 * 16 + 4] & 0xFFFFFFu, kGreen & 0xFFFFFFu);
    EXPECT_EQ(pixels[6 * 16 + 6] & 0xFFFFFFu, kBlue & 0xFFFFFFu);
    EXPECT_FALSE(mTarget->HitTest(4, 4)); // targets have no mask
}

// After a lost device comes back, loaded images keep their pixels and mask;
// targets and dynamic images exist again, empty, and can be used.
TEST_F(RenderTargetTest, DeviceLossKeepsImagesUsable)
{
    std::unique_ptr<Image> dynamic;
    ASSERT_EQ(mRender.CreateDynamicImage(4, 4, dynamic), LWResultEnum::Ok);

    // Direct3D 9 resets a device only after the resources in its default pool, such as render
    // targets, have been released. The D3D texture is therefore gone between the two calls, while
    // the texture object around it stays and gets a new one.
    mRender.LostDevice();
    EXPECT_EQ(static_cast<TextureDX9*>(mTarget->GetTexture())->GetD3DTexture(), nullptr);
    ASSERT_EQ(mRender.ResetDevice(), LWResultEnum::Ok);
    ASSERT_NE(static_cast<TextureDX9*>(mTarget->GetTexture())->GetD3DTexture(), nullptr);

    EXPECT_EQ(TexturePixels(*mTile), kPixels);
    EXPECT_TRUE(mTile->HitTest(0, 0));
    EXPECT_FALSE(mTile->HitTest(1, 0));
    // The old content of the target is lost, so it is drawn again, which also shows that the
    // tile's texture still works.
    DrawFrame(*mTarget, *mTile);
    EXPECT_EQ(ReadBack(*mTarget)[4 * 16 + 4] & 0xFFFFFFu, kRed & 0xFFFFFFu);
    unsigned count = 0;
    int pitch = 0;
    void* bits = nullptr;
    ASSERT_EQ(dynamic->GetTexture()->Lock(&count, &pitch, &bits), LWResultEnum::Ok);
    // 4 x 4 pixels: the texture made after the reset has the size of the lost one.
    EXPECT_EQ(count, 16u);
    EXPECT_EQ(dynamic->GetTexture()->Unlock(), LWResultEnum::Ok);
}

TEST_F(RenderTargetTest, FailedCreationLeavesNoTexture)
{
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<Image> image;
    // A 0 x 0 target and an image with one side 0 are both refused, and the out pointers stay
    // null.
    EXPECT_EQ(mRender.CreateRenderTarget(0, 0, target, true), LWResultEnum::Error);
    EXPECT_EQ(mRender.CreateDynamicImage(0, 8, image), LWResultEnum::Error);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(image, nullptr);
}
}
}
