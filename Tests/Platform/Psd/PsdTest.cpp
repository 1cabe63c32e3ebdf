/*
 * Tests the PSD reader against documents made by the test writer, with raw and with RLE channel
 * data. Layers are described as PsdLayerSpec values, written to bytes, parsed and compared field
 * by field with the same specs. The other tests cut or patch those bytes at offsets worked out
 * from the PSD layout, and expect a refusal with an error text. PSD numbers are big-endian, so
 * patching the first byte of a field changes its value the most.
 */
#include "Platform/Psd/Psd.h"

#include "Tests/Support/PsdWriter.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using test::PsdLayerSpec;

// A picture with varied pixels and long runs, so both PackBits forms occur.
PsdLayerSpec PatternLayer(const std::string& name, int left, int top, int width, int height, bool alpha)
{
    // Red changes from pixel to pixel, which gives literal stretches. Green and blue stay constant
    // over long stretches, longer than the 128 bytes one PackBits run can hold. Green is y * 3
    // without a mask, so a height above 86 would spill into red.
    PsdLayerSpec layer = test::SolidLayer(name, left, top, width, height, 0);
    layer.alpha = alpha;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint32_t a = alpha ? static_cast<uint32_t>(x < width / 2 ? 0x80 : 0xFF) : 0xFF;
            uint32_t r = static_cast<uint32_t>(x * 7 + y) & 0xFF;
            uint32_t g = x > 150 ? 0x42 : static_cast<uint32_t>(y * 3);
            layer.pixels[y * width + x] = a << 24 | r << 16 | g << 8 | 0x10;
        }
    return layer;
}

// Layers are stored from the bottom up, so the end marker of a group comes before its contents and
// the start marker after them: "icon" is inside the group, "flat" above it. The negative left edge
// of "flat" checks signed coordinates.
std::vector<PsdLayerSpec> GroupedDocument()
{
    return {
        test::SolidLayer("Background", 0, 0, 4, 4, 0xFF000000),
        test::GroupEnd(),
        PatternLayer("icon", 3, 5, 200, 6, true),
        test::GroupStart("Group"),
        PatternLayer("flat", -2, 1, 3, 2, false),
    };
}

// The parameter goes to the test writer: true for RLE channel data, false for raw.
class PsdReader : public ::testing::TestWithParam<bool>
{
};

TEST_P(PsdReader, DecodesLayersGroupsAndPixels)
{
    std::vector<PsdLayerSpec> specs = GroupedDocument();
    // The pixels are still expected unchanged below, so opacity is reported on its own and not
    // multiplied into alpha.
    specs[4].opacity = 128;
    std::string bytes = test::WritePsd(64, 32, specs, GetParam());
    psd::Document document;
    std::string error;
    ASSERT_EQ(psd::ParseDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), document, &error),
              true)
        << error;
    EXPECT_EQ(document.width, 64);
    EXPECT_EQ(document.height, 32);
    ASSERT_EQ(document.layers.size(), specs.size());
    const psd::LayerType types[] = {psd::LayerType::Pixels, psd::LayerType::GroupEnd, psd::LayerType::Pixels,
                                    psd::LayerType::GroupStart, psd::LayerType::Pixels};
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const psd::Layer& layer = document.layers[i];
        SCOPED_TRACE(specs[i].name);
        EXPECT_EQ(layer.type, types[i]);
        EXPECT_EQ(layer.name, specs[i].name);
        EXPECT_EQ(layer.left, specs[i].left);
        EXPECT_EQ(layer.top, specs[i].top);
        EXPECT_EQ(layer.width, specs[i].width);
        EXPECT_EQ(layer.height, specs[i].height);
        EXPECT_EQ(layer.opacity, specs[i].opacity);
        EXPECT_EQ(layer.pixels, specs[i].pixels);
    }
}

TEST_P(PsdReader, DamagedFilesAreRefusedWithoutCrashing)
{
    // With a step of 3 the cuts fall at varying places within two- and four-byte fields. The bytes
    // left out of the loop at the end include the merged picture, 8 * 8 * 4 = 256 bytes.
    std::string bytes = test::WritePsd(8, 8, GroupedDocument(), GetParam());
    // Every cut that ends inside the layer section must be refused.
    for (size_t cut = 0; cut < bytes.size() - 8 * 8 * 4 - 10; cut += 3)
    {
        psd::Document document;
        std::string error;
        EXPECT_EQ(psd::ParseDocument(reinterpret_cast<const uint8_t*>(bytes.data()), cut, document, &error),
                  false)
            << "cut at " << cut;
        EXPECT_TRUE(document.layers.empty());
        EXPECT_FALSE(error.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(RawAndRle, PsdReader, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Rle" : "Raw"; });

TEST(PsdReaderFile, LoadsFromDiskAndRefusesOtherFormats)
{
    test::TempFolder folder;
    folder.Write("doc.psd", test::WritePsd(16, 16, GroupedDocument(), true));
    std::string sixteenBit = test::WritePsd(16, 16, {}, false);
    // The depth is the two bytes at 22 and 23 of the header; the low one is enough to turn 8 into
    // 16.
    sixteenBit[23] = 16; // depth
    folder.Write("deep.psd", sixteenBit);

    psd::Document document;
    std::string error;
    EXPECT_EQ(psd::LoadDocument(win32::Utf8ToWide(folder / "doc.psd"), document, &error), true);
    EXPECT_EQ(document.layers.size(), 5u);
    EXPECT_EQ(psd::LoadDocument(win32::Utf8ToWide(folder / "deep.psd"), document, &error), false);
    EXPECT_EQ(error, "only 8-bit RGB documents are supported");
    EXPECT_EQ(psd::LoadDocument(win32::Utf8ToWide(folder / "missing.psd"), document, &error), false);
}

TEST(PsdReaderFile, InflatedCountsAndSizesAreRefused)
{
    std::string bytes = test::WritePsd(8, 8, {test::SolidLayer("a", 0, 0, 2, 2, 0xFFFFFFFF)}, true);
    // The count follows the 26-byte header, three four-byte section lengths and the four-byte
    // length of the layer info, at offset 42.
    const size_t countAt = 26 + 12 + 4;
    std::string manyLayers = bytes;
    // The high byte of the count: at least 0x7F00, or 32512 layers, in a file that holds one.
    manyLayers[countAt] = 0x7F;
    std::string hugeLayer = bytes;
    // The record starts with top, left, bottom and right of four bytes each. The new bottom makes
    // the layer more than two billion rows high.
    hugeLayer[countAt + 2 + 8] = 0x7F; // bottom
    std::string badRun = bytes;
    // The header of the last row of the last channel: a run past the row's end.
    badRun[badRun.size() - 8 * 8 * 4 - 2 - 4 - 3] = static_cast<char>(0x81);
    // A 30000 x 30000 layer whose channels are all masks: no picture data
    // backs its pixels, which would take gigabytes.
    std::string maskOnly = bytes;
    const size_t recordAt = countAt + 2;
    // Top and left are 0, so bottom and right are also the height and width: 0x7530 is 30000.
    for (size_t at : {recordAt + 8, recordAt + 12}) // bottom, right
    {
        maskOnly[at + 2] = 0x75;
        maskOnly[at + 3] = 0x30;
    }
    // The channel entries follow 16 bytes of edges and the two-byte channel count. Each takes 6
    // bytes, an id of two and a data length of four.
    for (size_t channel = 0; channel < 4; ++channel)
    {
        maskOnly[recordAt + 18 + 6 * channel] = static_cast<char>(0xFF); // id -2, the user mask
        maskOnly[recordAt + 18 + 6 * channel + 1] = static_cast<char>(0xFE);
    }

    const std::pair<const char*, const std::string*> cases[] = {
        {"many layers", &manyLayers}, {"huge layer", &hugeLayer}, {"bad run", &badRun}, {"mask only", &maskOnly}};
    for (const auto& [name, damaged] : cases)
    {
        SCOPED_TRACE(name);
        psd::Document document;
        std::string error;
        EXPECT_FALSE(psd::ParseDocument(reinterpret_cast<const uint8_t*>(damaged->data()), damaged->size(), document,
                                        &error));
        EXPECT_FALSE(error.empty());
    }
}
}
