/*
 * Checks how OpenImageContainer turns layered documents into named images, from a folder described
 * by layers.xml and from PSD files. A test writes the document into the temporary data root, opens
 * it, then compares the image records, listings and streams with what was written. An image name
 * carries its folder or group as a prefix, separated by '/'. PSD input comes from the test writer
 * and, for one document, from ImageMagick. A layers.xml that cannot be used still gives a
 * container, with zero images.
 */
#include "Core/File/ImageContainer.h"
#include "Core/File/PsdFile.h"
#include "FileTestFixture.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/PsdWriter.h"

#include <cstring>

#include <vector>

namespace
{
using Names = std::vector<std::wstring>;

// Owns the opened container, because OpenFolder hands out a raw pointer. That pointer is valid
// until the next OpenFolder call or the end of the test.
class LayerDocuments : public FileTest
{
protected:
    file::ImageContainer* OpenFolder(const std::string& layers)
    {
        // The file must exist before the container is opened, since the layers are read from it.
        folder.Write("ui/menu/layers.xml", "<Layers>" + layers + "</Layers>");
        container = files->OpenImageContainer(L"ui/menu");
        return container.get();
    }

    std::unique_ptr<file::ImageContainer> container;
};

// Eight layers, of which five count: btn, a/x, a/y, b/z and c. The second btn has other values, so
// it shows which duplicate wins, and the nameless layer stands before a named one to show that
// reading ends there.
const char* kMenuLayers =
    "<Layer name=\"btn\" x=\"10\" y=\"20\" width=\"30\" height=\"40\" opacity=\"200\" ind=\"3\"/>"
    "<Layer name=\"a/x\" x=\"1\" y=\"2\" width=\"3\" height=\"4\" opacity=\"255\" ind=\"4\" atlas=\"atlas0.png\" "
    "tu1=\"0.25\" tv1=\"0.5\" tu2=\"0.75\" tv2=\"1.0\"/>"
    "<Layer name=\"a/y\" opacity=\"255\" ind=\"5\"/>"
    "<Layer name=\"btn\" x=\"99\" opacity=\"1\" ind=\"6\"/>"
    "<Layer name=\"b/z\" opacity=\"255\" ind=\"7\"/>"
    "<Layer name=\"c\" opacity=\"255\" ind=\"8\"/>"
    "<Layer x=\"5\"/>"
    "<Layer name=\"after-the-end\"/>";

TEST_F(LayerDocuments, FolderDescriptionsFromLayersXml)
{
    file::ImageContainer* menu = OpenFolder(kMenuLayers);
    ASSERT_TRUE(menu);
    // The duplicate "btn" is skipped; reading stops at the Layer without a name.
    ASSERT_EQ(menu->GetImageCount(), 5);
    // The first btn wins: x is 10, not the 99 of the duplicate.
    const base::ImageInfo* btn = menu->GetImageInfoAt(0);
    EXPECT_EQ(btn->mName, L"btn");
    EXPECT_EQ(btn->mRect.x, 10.0f);
    EXPECT_EQ(btn->mRect.y, 20.0f);
    EXPECT_EQ(btn->mRect.width, 30.0f);
    EXPECT_EQ(btn->mRect.height, 40.0f);
    EXPECT_EQ(btn->mOpacity, 200);
    EXPECT_EQ(btn->mIndex, 3);
    EXPECT_TRUE(btn->mPlaced);
    EXPECT_FALSE(btn->mInAtlas);
    // An image outside an atlas uses its whole texture, hence offset 0 and scale 1.
    EXPECT_EQ(btn->mUvOffset, (math::Point2{0, 0}));
    EXPECT_EQ(btn->mUvScale, (math::Point2{1, 1}));
    EXPECT_EQ(menu->FindImageInfo(L"btn"), btn);

    const base::ImageInfo* atlas = menu->FindImageInfo(L"a/x");
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->mInAtlas);
    // The atlas file name in the XML is relative to the container, so the root path is put in
    // front.
    EXPECT_EQ(atlas->mAtlasName, L"ui/menu/atlas0.png");
    // The scale is the size of the region: 0.75 - 0.25 and 1.0 - 0.5. The u offset is tu1, but the
    // v offset is 0 and not tv1 = 0.5, which matches 1 - tv2, a v axis counted from the other end.
    EXPECT_EQ(atlas->mUvOffset, (math::Point2{0.25f, 0.0f}));
    EXPECT_EQ(atlas->mUvScale, (math::Point2{0.5f, 0.5f}));
    EXPECT_EQ(menu->FindImageInfo(L"after-the-end"), nullptr);
}

TEST_F(LayerDocuments, FolderListingsAndLookups)
{
    file::ImageContainer* menu = OpenFolder(kMenuLayers);
    Names names;
    menu->ListFolders(L"", names);
    // Folders exist just as prefixes of image names; "a" is listed once although two images share
    // it.
    EXPECT_EQ(names, (Names{L"a", L"b"}));
    names.clear();
    // The folder is found despite the capital letter and the backslash, and the last argument
    // strips "a/" from the results.
    menu->ListImages(L"A\\", false, names, true);
    EXPECT_EQ(names, (Names{L"x", L"y"}));
    names.clear();
    menu->ListImages(L"", false, names, false);
    EXPECT_EQ(names, (Names{L"btn", L"c"}));
    EXPECT_TRUE(menu->HasFolder(L""));
    EXPECT_FALSE(menu->HasFolder(L"c"));
    // HasImage ignores case, while FindImageInfo needs the exact name, so the same "Btn" is found
    // by one and not by the other.
    EXPECT_TRUE(menu->HasImage(L"Btn"));
    EXPECT_EQ(menu->FindImageInfo(L"Btn"), nullptr);
}

TEST_F(LayerDocuments, FolderImagesOpenTheirFiles)
{
    file::ImageContainer* menu = OpenFolder(kMenuLayers);
    // Written after the container was opened: image files are looked up when an image is opened,
    // not when layers.xml is read.
    folder.Write("ui/menu/btn.png", "png");
    const std::wstring extensions[] = {L"", L".dds", L".png"};
    int index = -1;
    std::unique_ptr<file::ImageFileInfo> image(menu->OpenImage(L"btn", extensions, 3, &index));
    ASSERT_TRUE(image);
    EXPECT_EQ(index, 2);
    // The path is relative to the container, without "ui/menu/".
    EXPECT_EQ(image->mFullPath, L"btn.png");
    EXPECT_EQ(image->mOpacity, 200);
    EXPECT_EQ(ReadAll(image->OpenStream()), "png");
    EXPECT_TRUE(menu->FileExists(L"btn"));
    // Atlas regions need no file of their own; other images do.
    EXPECT_TRUE(std::unique_ptr<file::ImageFileInfo>(menu->OpenImage(L"a/x", extensions, 3, &index)));
    EXPECT_FALSE(std::unique_ptr<file::ImageFileInfo>(menu->OpenImage(L"c", extensions, 3, &index)));
}

TEST_F(LayerDocuments, BrokenLayersXmlGivesAnEmptyFolder)
{
    // The first text is malformed XML, the second is well formed but has the wrong root element.
    for (const char* text : {"<Layers><Layer name=", "<Other/>"})
    {
        folder.Write("ui/bad/layers.xml", text);
        std::unique_ptr<file::ImageContainer> bad(files->OpenImageContainer(L"ui/bad"));
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->GetImageCount(), 0);
    }
}

TEST_F(LayerDocuments, PsdLayersBecomeImages)
{
    test::PsdLayerSpec icon = test::SolidLayer("icon", 3, 4, 2, 2, 0x80112233);
    // The last pixel of the 2x2 layer differs from the rest, so a wrong pixel order shows up in
    // the stream.
    icon.pixels[3] = 0xFF445566;
    // Layers are stored from bottom to top, so a group's end marker comes before its content and
    // the named start marker after it. The images come out the other way round, topmost first,
    // without the markers and the Background layer.
    std::vector<test::PsdLayerSpec> layers = {
        test::SolidLayer("Background", 0, 0, 8, 8, 0xFF000000),
        test::GroupEnd(),
        icon,
        test::SolidLayer("spawn|center", 100, 50, 31, 20, 0xFFFFFFFF),
        test::SolidLayer("area|box", 5, 6, 7, 8, 0xFFFFFFFF),
        test::GroupStart("Group"),
    };
    // The vector holds a copy of icon, so the opacity must be set on the element.
    layers[2].opacity = 77;
    folder.Write("ui/doc.psd", test::WritePsd(128, 128, layers, true));
    std::unique_ptr<file::ImageContainer> doc(files->OpenImageContainer(L"ui/doc"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetImageCount(), 3);
    EXPECT_EQ(doc->GetImageInfoAt(0)->mName, L"Group/area|box");
    EXPECT_EQ(doc->GetImageInfoAt(1)->mName, L"Group/spawn|center");
    EXPECT_EQ(doc->GetImageInfoAt(2)->mName, L"Group/icon");
    EXPECT_EQ(doc->FindImageInfo(L"Background"), nullptr);

    const base::ImageInfo* box = doc->FindImageInfo(L"Group/area|box");
    // A name ending in "|box" keeps its rectangle but is not marked as placed.
    EXPECT_FALSE(box->mPlaced);
    EXPECT_EQ(box->mRect.width, 7.0f);
    const base::ImageInfo* spawn = doc->FindImageInfo(L"Group/spawn|center");
    EXPECT_FALSE(spawn->mPlaced);
    // "|center" reduces the layer to its middle point: x is 100 + 31 / 2 = 115, with the half
    // dropped, y is 50 + 20 / 2 = 60, and the width becomes 0.
    EXPECT_EQ(spawn->mRect.x, 115.0f);
    EXPECT_EQ(spawn->mRect.y, 60.0f);
    EXPECT_EQ(spawn->mRect.width, 0.0f);
    const base::ImageInfo* iconInfo = doc->FindImageInfo(L"Group/icon");
    EXPECT_TRUE(iconInfo->mPlaced);
    EXPECT_TRUE(iconInfo->mPixelsInMemory);
    EXPECT_EQ(iconInfo->mOpacity, 77);
    EXPECT_EQ(iconInfo->mIndex, 2);

    // A layer name has no file extension, so ".png" misses and the empty entry at index 1 matches.
    const std::wstring extensions[] = {L".png", L"", L".jpg"};
    int index = -1;
    std::unique_ptr<file::ImageFileInfo> image(doc->OpenImage(L"Group/icon", extensions, 3, &index));
    ASSERT_TRUE(image);
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(image->mPacked);
    // The stream holds raw 32-bit pixels with no header, 2 * 2 * 4 = 16 bytes, with alpha in the
    // top byte.
    const uint32_t pixels[] = {0x80112233, 0x80112233, 0x80112233, 0xFF445566};
    EXPECT_EQ(ReadAll(image->OpenStream()), std::string(reinterpret_cast<const char*>(pixels), sizeof(pixels)));
    // A group is not an image and has no stream; "<null>" tells that apart from an empty one.
    EXPECT_EQ(ReadAll(doc->OpenStream(L"Group")), "<null>");
}

// Layer names as editors store them: the Unicode name block wins; without
// one a name that is valid UTF-8 is read as UTF-8, anything else in the
// system code page.
TEST_F(LayerDocuments, PsdLayerNamesKeepTheirCharacters)
{
    // In the second case 0xE4 would start a three-byte UTF-8 sequence, but 'u' cannot continue it,
    // so the code page applies. In the fourth the stored name is valid UTF-8 for just the first of
    // the three characters, so preferring it over the Unicode block would give a shorter name.
    const struct
    {
        const char* what;
        std::string stored;
        std::u16string unicode;
        std::wstring expected;
    } cases[] = {
        {"UTF-8 without a Unicode block", "L\xC3\xA4ufer", u"", L"L\u00E4ufer"},
        {"code page without a Unicode block", "L\xE4ufer", u"", L"L\u00E4ufer"},
        {"Unicode block", "???", u"\u30DC\u30BF\u30F3", L"\u30DC\u30BF\u30F3"},
        {"Unicode block beside a UTF-8 name", "\xE3\x83\x9C", u"\u30DC\u30BF\u30F3", L"\u30DC\u30BF\u30F3"},
        {"plain ASCII", "icon", u"", L"icon"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::PsdLayerSpec layer = test::SolidLayer(c.stored, 1, 2, 3, 4, 0xFF102030);
        layer.unicodeName = c.unicode;
        // The Background layer yields no image, which leaves the named layer alone at index 0.
        folder.Write("named.psd",
                     test::WritePsd(8, 8, {test::SolidLayer("Background", 0, 0, 8, 8, 0xFF000000), layer}, true));
        std::unique_ptr<file::ImageContainer> doc(files->OpenImageContainer(L"named.psd"));
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->GetImageCount(), 1);
        EXPECT_EQ(doc->GetImageInfoAt(0)->mName, c.expected);
        const base::ImageInfo* found = doc->FindImageInfo(c.expected);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->mRect.x, 1.0f);
    }
}

// A layered document written by a standard tool (ImageMagick: the first
// picture is the merged one, each further one a layer named by its label),
// so a misreading shared with our own writer cannot pass unseen.
TEST_F(LayerDocuments, PsdWrittenByImageMagickReadsItsLayers)
{
    // The -repage offsets become the layer positions: +1+2 is read back as x 1, y 2, with the 4x3
    // size as the rectangle.
    ASSERT_TRUE(test::RunConvert("-size 8x8 xc:#204060 \\( -size 8x8 xc:#204060 -set label Background \\) "
                                 "\\( -size 4x3 xc:#FF8000 -set label 'L\xC3\xA4ufer' -repage +1+2 \\) "
                                 "\\( -size 2x2 'xc:rgba(0,0,255,0.5)' -set label '\xE3\x83\x9C\xE3\x82\xBF\xE3\x83\xB3' "
                                 "-repage +5+5 \\) -depth 8 " +
                                 folder / "magick.psd"));
    std::unique_ptr<file::ImageContainer> doc(files->OpenImageContainer(L"magick.psd"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetImageCount(), 2);
    EXPECT_EQ(doc->FindImageInfo(L"Background"), nullptr);
    // Topmost first, so the layer written last heads the list.
    const struct
    {
        std::wstring name;
        float x, y, width, height;
        uint32_t rgb;
        int alpha;
    } layers[] = {
        {L"\u30DC\u30BF\u30F3", 5, 5, 2, 2, 0x0000FF, 128},
        {L"L\u00E4ufer", 1, 2, 4, 3, 0xFF8000, 255},
    };
    for (int i = 0; i < 2; ++i)
    {
        const auto& layer = layers[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->GetImageInfoAt(i)->mName, layer.name);
        const base::ImageInfo* info = doc->FindImageInfo(layer.name);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->mRect.x, layer.x);
        EXPECT_EQ(info->mRect.y, layer.y);
        EXPECT_EQ(info->mRect.width, layer.width);
        EXPECT_EQ(info->mRect.height, layer.height);
        const std::string bytes = ReadAll(doc->OpenStream(layer.name));
        ASSERT_EQ(bytes.size(), static_cast<size_t>(layer.width * layer.height * 4));
        // Copies four bytes at a time into a uint32_t; the low 24 bits are the colour and the top
        // byte is alpha.
        for (size_t p = 0; p < bytes.size(); p += 4)
        {
            uint32_t pixel = 0;
            std::memcpy(&pixel, bytes.data() + p, 4);
            EXPECT_EQ(pixel & 0xFFFFFF, layer.rgb) << std::hex << pixel;
            // An opacity of 0.5 is 127.5 of 255, so a tolerance of 1 accepts rounding either way.
            EXPECT_NEAR(static_cast<int>(pixel >> 24), layer.alpha, 1) << std::hex << pixel;
        }
    }
}

TEST_F(LayerDocuments, PsdOfOneLayerHasNoImages)
{
    // A valid document whose sole layer is the Background opens normally but has nothing to offer
    // as an image.
    folder.Write("one.psd", test::WritePsd(4, 4, {test::SolidLayer("Background", 0, 0, 4, 4, 0xFF000000)}, false));
    std::unique_ptr<file::ImageContainer> doc(files->OpenImageContainer(L"one.psd"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetImageCount(), 0);
}
}
