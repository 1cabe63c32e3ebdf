// The drawing tool as the build runs it: the same sources give the same
// bytes, what it writes opens through the layer-document reader with the
// names, boxes and frame order of its sources, the muzzle points of a rotating
// tower lead the game's firing formula to the barrel, and bad sources stop it
// with the line at fault.

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Image.h"
#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
const std::string kTool = std::string(LW_BINARY_DIR) + "/LayoutGen";

const char* kPalette = "colour face #6b4a30\ncolour rim #1e140d\ncolour text #f4e8c8\ncolour well #2a1d14\n"
                       "colour button #3f7c3c\ncolour gold #f0bd3c\ncolour iron #6f767c\ncolour leaf #86b44a\n"
                       "colour forest #22362a\ncolour night #141d19\ncolour ember #d65a2c\ncolour bone #e9dfc8\n";

const char* kSprites = "document units\n"
                       "set beetle kind=walker size=48x40 body=bug colour=ember\n"
                       "  state walk frames=12\n"
                       "  state death frames=3\n"
                       "document tower\n"
                       "set . kind=tower size=96x96 base=stone turret=cannon colour=gold rotating=yes\n"
                       "  state . frames=128\n"
                       "document gem\n"
                       "set . kind=shot size=32x24 body=gem colour=gold\n"
                       "  state . frames=2\n";

const char* kLayout = "# a menu\n"
                      "document ui/menu\n"
                      "layer back 0,0,300,200 ind=4\n"
                      "  panel\n"
                      "  label \"Play = fun\" at=10,10,280,40 size=30 outline=rim  # a comment\n"
                      "layer button/play/normal 20,120,120,40 opacity=200\n"
                      "  button look=normal\n"
                      "sequence walker 200,100,60,50 doc=units set=beetle state=death\n"
                      "image pics/flat 64x32\n"
                      "  star fill=#ff000080\n";

// The width and height an 8-bit PNG's header gives, or 0, 0.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto word = [&bytes](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The texels of an image's region of its device texture, rows from the top.
std::vector<uint32_t> RegionTexels(const render::Image& image)
{
    UINT width = 0;
    const std::vector<uint32_t> texels =
        ::test::ReadSurface(static_cast<render::TextureDX9*>(image.GetTexture())->GetSurface(), &width);
    std::vector<uint32_t> region;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            region.push_back(texels.at(size_t(y + image.GetOffsetY()) * width + x + image.GetOffsetX()));
    return region;
}

bool Opaque(uint32_t texel)
{
    return texel >> 24 == 0xFFu;
}

class LayoutGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << kTool << " is not built";
        delete file::FileManager::Existing();
    }
    void TearDown() override { delete file::FileManager::Existing(); }

    void WriteSources(const std::string& layout = kLayout) const
    {
        folder.Write("src/palette.txt", kPalette);
        folder.Write("src/sprites/a.sprites", kSprites);
        folder.Write("src/layouts/a.layout", layout);
    }

    // Runs the tool on a source folder into the data root out; its error text lands in out.err.
    int Run(const std::string& sources, const std::string& out) const
    {
        std::filesystem::create_directories(folder / out);
        const std::string command = kTool + " " + sources + " " + folder / out + " " + folder / (out + ".stamp") +
                                    " 2>" + folder / (out + ".err");
        return std::system(command.c_str());
    }

    // The written files the stamp lists.
    std::vector<std::string> Written(const std::string& out) const
    {
        std::vector<std::string> files;
        std::stringstream lines(folder.Read(out + ".stamp"));
        for (std::string line; std::getline(lines, line);)
            files.push_back(line);
        return files;
    }

    // Opens a document of the data root out through the file manager.
    std::unique_ptr<file::ImageContainer> Open(const std::string& out, const std::wstring& document)
    {
        std::filesystem::current_path(folder / out);
        return file::FileManager::Instance()->OpenImageContainer(document);
    }

    std::vector<std::wstring> List(file::ImageContainer& container, const std::wstring& path)
    {
        std::vector<std::wstring> names;
        container.ListImages(path, false, names, true);
        return names;
    }

    ::test::TempFolder folder;
};
}

TEST_F(LayoutGenTest, SameSourcesGiveTheSameBytes)
{
    WriteSources();
    ASSERT_EQ(Run(folder / "src", "one"), 0) << folder.Read("one.err");
    ASSERT_EQ(Run(folder / "src", "two"), 0) << folder.Read("two.err");
    const std::vector<std::string> files = Written("one");
    EXPECT_EQ(files, Written("two"));
    // Three sprite documents as one atlas page each, 2 layers and 3 frames, one picture, four layers.xml.
    EXPECT_EQ(files.size(), 3u + 5u + 1u + 4u);
    for (const std::string& file : files)
    {
        const std::string bytes = folder.Read("one/" + file);
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes, folder.Read("two/" + file)) << file;
    }
    // The frames of a walk differ from one another: the legs move.
    EXPECT_NE(folder.Read("one/ui/menu/walker/00.png"), folder.Read("one/ui/menu/walker/02.png"));
}

TEST_F(LayoutGenTest, LayoutsOpenWithTheNamesAndBoxesOfTheirSources)
{
    WriteSources();
    ASSERT_EQ(Run(folder / "src", "out"), 0) << folder.Read("out.err");
    std::unique_ptr<file::ImageContainer> menu = Open("out", L"ui/menu");
    ASSERT_TRUE(menu);
    struct Expected
    {
        std::wstring name;
        float x, y, width, height;
        int opacity, index;
    };
    const std::vector<Expected> expected = {
        {L"back", 0, 0, 300, 200, 255, 4},         {L"button/play/normal", 20, 120, 120, 40, 200, 1},
        {L"walker/00", 200, 100, 60, 50, 255, 2}, {L"walker/01", 200, 100, 60, 50, 255, 3},
        {L"walker/02", 200, 100, 60, 50, 255, 4}};
    ASSERT_EQ(menu->GetImageCount(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const Expected& e = expected[i];
        SCOPED_TRACE(std::string(e.name.begin(), e.name.end()));
        const base::ImageInfo* info = menu->GetImageInfoAt(static_cast<int>(i));
        EXPECT_EQ(info->mName, e.name);
        EXPECT_FLOAT_EQ(info->mRect.x, e.x);
        EXPECT_FLOAT_EQ(info->mRect.y, e.y);
        EXPECT_FLOAT_EQ(info->mRect.width, e.width);
        EXPECT_FLOAT_EQ(info->mRect.height, e.height);
        EXPECT_EQ(info->mOpacity, e.opacity);
        EXPECT_EQ(info->mIndex, e.index);
        // The picture has the layer's size and is found where the reader looks.
        EXPECT_TRUE(menu->FileExists(e.name));
        const std::string png = folder.Read("out/ui/menu/" + std::string(e.name.begin(), e.name.end()) + ".png");
        EXPECT_EQ(PngSize(png), std::make_pair(uint32_t(e.width), uint32_t(e.height)));
    }
    EXPECT_EQ(List(*menu, L"button"), std::vector<std::wstring>{});
    EXPECT_TRUE(menu->HasFolder(L"button"));
    EXPECT_EQ(PngSize(folder.Read("out/pics/flat.png")), std::make_pair(64u, 32u));
    EXPECT_FALSE(folder.Exists("out/pics/flat/layers.xml"));
}

TEST_F(LayoutGenTest, SpriteStatesHoldTheirFramesInOrder)
{
    WriteSources();
    ASSERT_EQ(Run(folder / "src", "out"), 0) << folder.Read("out.err");
    std::unique_ptr<file::ImageContainer> units = Open("out", L"units");
    ASSERT_TRUE(units);
    std::vector<std::wstring> sets;
    units->ListFolders(L"", sets);
    EXPECT_EQ(sets, std::vector<std::wstring>{L"beetle"});
    std::vector<std::wstring> walk;
    for (int i = 0; i < 12; ++i)
        walk.push_back((i < 10 ? L"0" : L"") + std::to_wstring(i));
    EXPECT_EQ(List(*units, L"beetle/walk"), walk);
    EXPECT_EQ(List(*units, L"beetle/death"), (std::vector<std::wstring>{L"00", L"01", L"02"}));
    // The unnamed state holds the pivot at the body's centre.
    ASSERT_EQ(List(*units, L"beetle"), std::vector<std::wstring>{L"pivot"});
    const base::ImageInfo* pivot = units->FindImageInfo(L"beetle/pivot");
    EXPECT_FLOAT_EQ(pivot->mRect.x, 24);
    EXPECT_FLOAT_EQ(pivot->mRect.width, 1);
    const base::ImageInfo* frame = units->FindImageInfo(L"beetle/walk/07");
    ASSERT_TRUE(frame);
    EXPECT_FLOAT_EQ(frame->mRect.width, 48);
    EXPECT_FLOAT_EQ(frame->mRect.height, 40);

    std::unique_ptr<file::ImageContainer> tower = Open("out", L"tower");
    ASSERT_TRUE(tower);
    const std::vector<std::wstring> turns = List(*tower, L"");
    ASSERT_EQ(turns.size(), 128u);
    EXPECT_EQ(turns.front(), L"000");
    EXPECT_EQ(turns[77], L"077");
    EXPECT_EQ(turns.back(), L"127");
    EXPECT_EQ(List(*tower, L"s_point").size(), 32u);
    EXPECT_EQ(List(*tower, L"base_point"), std::vector<std::wstring>{L"00"});

    // A shot's anchor is its cell's centre, beside its own frames.
    std::unique_ptr<file::ImageContainer> gem = Open("out", L"gem");
    ASSERT_TRUE(gem);
    EXPECT_EQ(List(*gem, L""), (std::vector<std::wstring>{L"00", L"01"}));
    ASSERT_EQ(List(*gem, L"s_point"), std::vector<std::wstring>{L"00"});
    const base::ImageInfo* anchor = gem->FindImageInfo(L"s_point/00");
    EXPECT_FLOAT_EQ(anchor->mRect.x, 16);
    EXPECT_FLOAT_EQ(anchor->mRect.y, 12);
}

// The game starts a rotating tower's shot at the tower's position moved by
// (W - base.x - s.x, s.y - base.y), s = s_point[32 - d] (s_point[0] for d 0),
// for the sector d = 31 - floor(facing / 11.25) its picture shows.
TEST_F(LayoutGenTest, MuzzlePointsLeadTheShotOutOfTheBarrel)
{
    WriteSources();
    ASSERT_EQ(Run(folder / "src", "out"), 0) << folder.Read("out.err");
    std::unique_ptr<file::ImageContainer> tower = Open("out", L"tower");
    ASSERT_TRUE(tower);
    const base::ImageInfo* base = tower->FindImageInfo(L"base_point/00");
    ASSERT_TRUE(base);
    struct Case
    {
        int sector;
        const char* pointing; // facing 0 points down the canvas, 90 to the right
        int dx, dy;           // signs of the offset from the tower's position
    };
    for (const Case& c : {Case{0, "down", 0, 1}, Case{8, "left", -1, 0}, Case{16, "up", 0, -1}, Case{24, "right", 1, 0}})
    {
        SCOPED_TRACE(c.pointing);
        const int index = (32 - c.sector) % 32;
        const std::wstring name = std::wstring(L"s_point/") + (index < 10 ? L"0" : L"") + std::to_wstring(index);
        const base::ImageInfo* s = tower->FindImageInfo(name);
        ASSERT_TRUE(s);
        const float dx = 96 - base->mRect.x - s->mRect.x, dy = s->mRect.y - base->mRect.y;
        // Mostly along the expected axis (the frame's facing is the middle of its sector, 5.6 degrees off).
        if (c.dx != 0)
        {
            EXPECT_GT(dx * c.dx, 20) << dx;
        }
        else
        {
            EXPECT_GT(dy * c.dy, 20) << dy;
            EXPECT_LT(std::abs(dx), 6) << dx;
        }
    }

    // For every sector the shot starts on the barrel's end in the picture the game shows (frame 4 * d).
    render::RenderDX9 render;
    ASSERT_EQ(::test::StartRender(render, 32, 32), LWResultEnum::Ok);
    std::vector<uint32_t> atlas; // every frame is a region of the one atlas page, read once
    UINT atlasWidth = 0;
    for (int sector = 0; sector < 32; ++sector)
    {
        SCOPED_TRACE(sector);
        const int index = (32 - sector) % 32, frame = 4 * sector;
        const base::ImageInfo* s =
            tower->FindImageInfo(std::wstring(L"s_point/") + (index < 10 ? L"0" : L"") + std::to_wstring(index));
        ASSERT_TRUE(s);
        const int x = int(base->mRect.x + 96 - base->mRect.x - s->mRect.x), y = int(s->mRect.y);
        std::unique_ptr<render::Image> image;
        const std::wstring name = (frame < 10 ? L"00" : frame < 100 ? L"0" : L"") + std::to_wstring(frame);
        ASSERT_EQ(render.LoadImage(name, tower.get(), image, nullptr), LWResultEnum::Ok);
        if (atlas.empty())
            atlas = ::test::ReadSurface(static_cast<render::TextureDX9*>(image->GetTexture())->GetSurface(), &atlasWidth);
        auto opaqueAt = [&](int px, int py) {
            return Opaque(atlas.at(size_t(py + image->GetOffsetY()) * atlasWidth + px + image->GetOffsetX()));
        };
        int near = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (x + dx >= 0 && x + dx < 96 && y + dy >= 0 && y + dy < 96)
                    near += opaqueAt(x + dx, y + dy);
        EXPECT_GT(near, 3) << "firing point " << x << ", " << y;
        // Twice as far out from the base lies open ground.
        const int farX = 2 * x - int(base->mRect.x), farY = 2 * y - int(base->mRect.y);
        if (farX >= 0 && farX < 96 && farY >= 0 && farY < 96)
        {
            EXPECT_FALSE(opaqueAt(farX, farY)) << "beyond " << farX << ", " << farY;
        }
    }
}

TEST_F(LayoutGenTest, BadSourcesStopTheToolAtTheirLine)
{
    struct Case
    {
        const char* layout;
        const char* message;
    };
    const Case cases[] = {
        {"layer a 0,0,10,10\n", "a.layout:1: a layer comes after its 'document'"},
        {"document d\nlayer a 0,0,10,10\n  panel fill=nope\n", "a.layout:3: no colour 'nope'"},
        {"document d\nlayer a 0,0,10,10\n  panel colour=gold\n", "a.layout:3: 'panel' has no attribute 'colour'"},
        {"document d\nlayer a 0,0,10,-4\n", "a.layout:2: '0,0,10,-4' is not a box"},
        {"document d\nlayer Text/a 0,0,10,10\n", "a.layout:2: 'Text/a' is not a layer name with lower-case folders"},
        {"document d\nlayer a 0,0,10,10\nlayer a 0,0,5,5\n", "a.layout:3: layer 'a' is already in 'd'"},
        {"document d\nlayer a 0,0,10,10\n  wobble\n", "a.layout:3: unknown keyword 'wobble'"},
        {"document d\nlayer a 0,0,10,10\n  label \"open\n", "a.layout:3: a quote is not closed"},
        {"document ../up\n", "a.layout:1: '../up' is not a lower-case relative path"},
        {"document d\nsequence s 0,0,9,9 doc=units set=beetle state=fly\n", "a.layout:2: no state 'fly'"},
        {"document d\nlayer a 0,0,60,30\n  label \"Far too long a text\"\n",
         "a.layout:3: the text does not fit its box at a readable size"},
        {"document d\nplace a 0,0,10,10\n  panel\n", "a.layout:3: a shape comes after its 'layer' or 'image'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        WriteSources(c.layout);
        std::filesystem::remove(folder / "bad.stamp");
        EXPECT_NE(Run(folder / "src", "bad"), 0);
        EXPECT_NE(folder.Read("bad.err").find(std::string("layouts/") + c.message), std::string::npos)
            << folder.Read("bad.err");
        EXPECT_FALSE(folder.Exists("bad.stamp"));
    }
}

// A place is a box in layers.xml without a picture file, so the game loads
// no picture for it; an atlas cannot hold one.
TEST_F(LayoutGenTest, APlaceHasItsBoxButNoPicture)
{
    WriteSources("document ui/note\nlayer back 0,0,40,20\n  panel\nplace text 4,2,30,16\n");
    ASSERT_EQ(Run(folder / "src", "out"), 0) << folder.Read("out.err");
    std::unique_ptr<file::ImageContainer> note = Open("out", L"ui/note");
    ASSERT_TRUE(note);
    const base::ImageInfo* place = note->FindImageInfo(L"text");
    ASSERT_NE(place, nullptr);
    EXPECT_FLOAT_EQ(place->mRect.x, 4.0f);
    EXPECT_FLOAT_EQ(place->mRect.width, 30.0f);
    EXPECT_EQ(place->mIndex, 1);
    EXPECT_TRUE(note->FileExists(L"back"));
    EXPECT_FALSE(note->FileExists(L"text"));
    const std::vector<std::string> written = Written("out");
    EXPECT_EQ(std::count(written.begin(), written.end(), "ui/note/text.png"), 0);

    WriteSources("document ui/note atlas=yes\nplace text 4,2,30,16\n");
    EXPECT_NE(Run(folder / "src", "atlas"), 0);
    EXPECT_NE(folder.Read("atlas.err").find("an atlas cannot hold"), std::string::npos) << folder.Read("atlas.err");
}

// A sprite document packs its pictures into an atlas unless told not to; the
// regions hold the very pixels the separate pictures do.
TEST_F(LayoutGenTest, AtlasRegionsHoldTheSamePixelsAsSeparatePictures)
{
    WriteSources();
    ASSERT_EQ(Run(folder / "src", "packed"), 0) << folder.Read("packed.err");
    std::string separate = kSprites;
    separate.replace(separate.find("document units"), 14, "document units atlas=no");
    folder.Write("src/sprites/a.sprites", separate);
    ASSERT_EQ(Run(folder / "src", "loose"), 0) << folder.Read("loose.err");
    EXPECT_TRUE(folder.Exists("loose/units/beetle/walk/05.png"));
    EXPECT_FALSE(folder.Exists("packed/units/beetle/walk/05.png"));
    // Packed again into the same root, the loose pictures of the last run go.
    folder.Write("src/sprites/a.sprites", kSprites);
    ASSERT_EQ(Run(folder / "src", "loose"), 0) << folder.Read("loose.err");
    EXPECT_TRUE(folder.Exists("loose/units/atlas0.png"));
    EXPECT_FALSE(folder.Exists("loose/units/beetle"));
    folder.Write("src/sprites/a.sprites", separate);
    ASSERT_EQ(Run(folder / "src", "loose"), 0) << folder.Read("loose.err");
    EXPECT_FALSE(folder.Exists("loose/units/atlas0.png"));

    render::RenderDX9 render;
    ASSERT_EQ(::test::StartRender(render, 32, 32), LWResultEnum::Ok);
    // The texels of a frame as the game loads it from the data root out.
    auto frameTexels = [&](const std::string& out, bool inAtlas) {
        std::vector<uint32_t> region;
        delete file::FileManager::Existing();
        std::unique_ptr<file::ImageContainer> units = Open(out, L"units");
        EXPECT_TRUE(units);
        if (!units)
            return region;
        EXPECT_EQ(units->FindImageInfo(L"beetle/walk/05")->mInAtlas, inAtlas);
        std::unique_ptr<render::Image> image;
        EXPECT_EQ(render.LoadImage(L"beetle/walk/05", units.get(), image, nullptr), LWResultEnum::Ok);
        if (!image)
            return region;
        return RegionTexels(*image);
    };
    const std::vector<uint32_t> packed = frameTexels("packed", true), loose = frameTexels("loose", false);
    ASSERT_EQ(packed.size(), 48u * 40u);
    EXPECT_EQ(packed, loose);
    EXPECT_GT(std::count_if(packed.begin(), packed.end(), Opaque), 200);
}

// The pictures the game opens at start, loaded as the game loads them: the
// side images from their document and the loading picture by name. Both fill
// their whole area (the bars and the loading frame show no holes).
TEST_F(LayoutGenTest, TheShippedSidesAndLoadingPictureLoadAsTextures)
{
    ASSERT_EQ(Run(std::string(LW_SOURCE_DIR) + "/Content/draw", "data"), 0) << folder.Read("data.err");
    std::unique_ptr<file::ImageContainer> sides = Open("data", L"pz/data/sides");
    ASSERT_TRUE(sides);
    ASSERT_EQ(sides->GetImageCount(), 2);
    render::RenderDX9 render;
    ASSERT_EQ(::test::StartRender(render, 32, 32), LWResultEnum::Ok);
    struct Case
    {
        std::wstring name;
        file::ImageContainer* container;
        int width, height;
    };
    // A side is a pixel wider than the 171 the canvas shows beside the 1024.
    for (const Case& c : {Case{L"l", sides.get(), 172, 768}, Case{L"r", sides.get(), 172, 768},
                          Case{L"pz/data/loading", nullptr, 1024, 768}})
    {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        if (c.container)
        {
            const base::ImageInfo* side = c.container->FindImageInfo(c.name);
            ASSERT_TRUE(side);
            EXPECT_FLOAT_EQ(side->mRect.width, float(c.width));
            EXPECT_FLOAT_EQ(side->mRect.height, float(c.height));
        }
        std::unique_ptr<render::Image> image;
        ASSERT_EQ(render.LoadImage(c.name, c.container, image, nullptr), LWResultEnum::Ok);
        EXPECT_EQ(image->GetWidth(), c.width);
        EXPECT_EQ(image->GetHeight(), c.height);
        const std::vector<uint32_t> texels = RegionTexels(*image);
        EXPECT_EQ(std::count_if(texels.begin(), texels.end(), Opaque), c.width * c.height);
    }
}

// A level picture is drawn from its level file: the road lies along the
// file's links, the ground is the document's last layer index (the
// battlefield draws it first), decorations keep off the road except the
// "^" ones that stand over its edge, and a level file that cannot be read
// stops the tool at its line.
TEST_F(LayoutGenTest, LevelPicturesFollowTheirLevelFilesLinks)
{
    WriteSources();
    folder.Write("src/levels/l.xml", "<map><li>c:/art/pz/data/levels/t/layers.xml</li><points>"
                                     "<p id='1' x='0' y='400'/><p id='2' x='500' y='400'/><p id='3' x='1024' y='200'/>"
                                     "</points><links><l sid='1' eid='2' anchor_x='250' anchor_y='400'/>"
                                     "<l sid='2' eid='3' anchor_x='760' anchor_y='300'/></links>"
                                     "<spots><spot x='300' y='300'/></spots></map>");
    folder.Write("src/levels/a.levels", "level l.xml grass=#00ff00 grass2=#00ff00 road=#ff0000 edge=#0000ff "
                                        "pad=#000000 trees=3 rocks=2 over=1 seed=4\n");
    ASSERT_EQ(Run(folder / "src", "out"), 0) << folder.Read("out.err");
    std::unique_ptr<file::ImageContainer> picture = Open("out", L"pz/data/levels/t");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->GetImageCount(), 7);
    const base::ImageInfo* ground = picture->FindImageInfo(L"ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->mIndex, 6);
    EXPECT_FLOAT_EQ(ground->mRect.width, 1024.0f);
    EXPECT_TRUE(picture->FindImageInfo(L"^tree_00"));
    EXPECT_TRUE(picture->FindImageInfo(L"rock_01"));

    render::RenderDX9 render;
    ASSERT_EQ(::test::StartRender(render, 32, 32), LWResultEnum::Ok);
    std::unique_ptr<render::Image> image;
    ASSERT_EQ(render.LoadImage(L"ground", picture.get(), image, nullptr), LWResultEnum::Ok);
    const std::vector<uint32_t> texels = RegionTexels(*image);
    auto channels = [&](int x, int y) {
        const uint32_t t = texels.at(size_t(y) * 1024 + x);
        return std::array<int, 3>{int(t >> 16 & 0xff), int(t >> 8 & 0xff), int(t & 0xff)};
    };
    // On each link's curve the road, well beside it the grass.
    for (const auto& [x, y] : {std::pair{250, 400}, std::pair{763, 300}})
    {
        SCOPED_TRACE(x);
        EXPECT_GT(channels(x, y)[0], 150);
        EXPECT_LT(channels(x, y)[1], 120);
    }
    EXPECT_GT(channels(900, 700)[1], 150);
    EXPECT_LT(channels(900, 700)[0], 100);

    folder.Write("src/levels/a.levels", "level missing.xml\n");
    EXPECT_NE(Run(folder / "src", "bad"), 0);
    EXPECT_NE(folder.Read("bad.err").find("levels/a.levels:1: cannot read the level file"), std::string::npos)
        << folder.Read("bad.err");
}
