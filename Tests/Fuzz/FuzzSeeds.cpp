// Writes the seed corpora of the fuzz targets: the default data's files of
// each kind, and small generated files of the kinds the default data has
// none of (profile stores, layer documents, DDS, mesh libraries, archives,
// shader texts, route caches). Same input, same bytes. A new target's seeds
// from the default data are one SeedFromData or SeedFile line in main.
//
//   fuzz_seeds DATA_ROOT SEEDS_FOLDER    -> SEEDS_FOLDER/<Reader>/...

#include "Core/Base/Stream.h"
#include "Core/File/ArchiveBuilder.h"
#include "Core/Render/Shaders/DX9/ShaderImplDX9.h"
#include "Game/Map/RouteBuilder.h"
#include "Game/Map/RouteTable.h"
#include "Tests/Fuzz/RouteCacheLevel.h"
#include "Tests/Support/AnimFiles.h"
#include "Tests/Support/PsdWriter.h"

#include <IL/il.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
fs::path gSeeds;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Seed(const std::string& reader, const std::string& name, const std::string& bytes)
{
    const fs::path folder = gSeeds / reader;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// One file, prefixed with the given bytes (the targets that read a selector
// byte first); named by its path from the folder (or by its name), so
// files of the same name in different folders stay apart.
void SeedFile(const fs::path& path, const std::string& reader, const std::string& prefix = "",
              const fs::path& folder = {})
{
    std::string name = (folder.empty() ? path.filename() : path.lexically_relative(folder.parent_path())).string();
    std::replace(name.begin(), name.end(), '/', '_');
    Seed(reader, name, prefix + ReadFile(path));
}

// Every file under the folder with one of the extensions, prefixed as above.
void SeedFromData(const fs::path& folder, const std::string& reader, const std::vector<std::string>& extensions,
                  const std::string& prefix = "")
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        for (const std::string& extension : extensions)
            if (entry.is_regular_file() && entry.path().extension() == extension)
                SeedFile(entry.path(), reader, prefix, folder);
}

void SeedProfiles()
{
    Seed("Profiles", "default.xml", "<Profiles currentProfile=\"Player01234567890123456789\">"
                                    "<Profile name=\"Player01234567890123456789\"/></Profiles>");
    Seed("Profiles", "two.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profiles currentProfile=\"J\xC3\xBCrgen\">\n"
         "  <Profile name=\"Anna\"><Options fullscreen=\"1\" music=\"0.5\"/><Level id=\"3\" stars=\"2\"/></Profile>\n"
         "  <Profile name=\"J\xC3\xBCrgen\"><Gems count=\"120\"/></Profile>\n  <!-- kept -->\n</Profiles>\n");
    Seed("Profiles", "no_current.xml", "<Profiles><Profile name=\"a\"/><Profile name=\"b\"/></Profiles>");
}

void SeedLayers()
{
    Seed("LayersXml", "layers.xml",
         "<Layers>\n"
         "  <Layer name=\"bg\" x=\"0\" y=\"0\" width=\"1024\" height=\"768\" opacity=\"255\" ind=\"0\"/>\n"
         "  <Layer name=\"btn/play\" x=\"10\" y=\"20\" width=\"30\" height=\"40\" opacity=\"128\" ind=\"3\"\n"
         "         atlas=\"atlas0.png\" tu1=\"0.25\" tv1=\"0.5\" tu2=\"0.75\" tv2=\"1.0\"/>\n"
         "  <Layer name=\"btn/quit\" x=\"10\" y=\"80\" width=\"30\" height=\"40\"/>\n"
         "</Layers>\n");
}

void SeedPsd()
{
    std::vector<test::PsdLayerSpec> layers = {
        test::SolidLayer("background", 0, 0, 8, 8, 0xFF203040), test::GroupEnd(),
        test::SolidLayer("icon", 1, 2, 3, 2, 0x80FF0000), test::GroupStart("menu"),
        test::SolidLayer("title|box", 0, 0, 4, 1, 0xFFFFFFFF)};
    layers.back().unicodeName = u"title|box";
    Seed("Psd", "raw.psd", test::WritePsd(8, 8, layers, false));
    Seed("Psd", "rle.psd", test::WritePsd(8, 8, layers, true));
}

std::string Le32(uint32_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// A DDS head for width x height with levels mip levels; fourCC empty for
// uncompressed pixels of bits bits with the given channel masks.
std::string DdsHead(uint32_t width, uint32_t height, uint32_t levels, const char* fourCC, uint32_t bits,
                    const uint32_t (&masks)[4])
{
    std::string head = "DDS " + Le32(124) + Le32(0x1007 | (levels > 1 ? 0x20000 : 0)) + Le32(height) + Le32(width) +
                       Le32(0) + Le32(0) + Le32(levels) + std::string(44, '\0');
    const bool compressed = fourCC[0] != '\0';
    head += Le32(32) + Le32(compressed ? 4 : (0x40 | (masks[3] ? 1 : 0)));
    head += compressed ? std::string(fourCC, 4) : Le32(0);
    head += Le32(compressed ? 0 : bits);
    for (uint32_t mask : masks)
        head += Le32(compressed ? 0 : mask);
    head += Le32(0x1000) + std::string(16, '\0');
    return head;
}

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 37 + (i >> 3));
    return bytes;
}

void SeedDds()
{
    const uint32_t bgra[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const uint32_t rgb[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
    const uint32_t none[4] = {0, 0, 0, 0};
    // 8x4 with all four levels: 32 + 8 + 2 + 1 pixels.
    Seed("Dds", "bgra_mips.dds", DdsHead(8, 4, 4, "", 32, bgra) + Pattern(43 * 4));
    Seed("Dds", "rgb24.dds", DdsHead(5, 3, 1, "", 24, rgb) + Pattern(15 * 3));
    Seed("Dds", "dxt1.dds", DdsHead(8, 8, 1, "DXT1", 0, none) + Pattern(4 * 8));
    Seed("Dds", "dxt3_mips.dds", DdsHead(8, 8, 4, "DXT3", 0, none) + Pattern((4 + 1 + 1 + 1) * 16));
    Seed("Dds", "dxt5.dds", DdsHead(6, 5, 1, "DXT5", 0, none) + Pattern(4 * 16));
}

void SeedMeshLibraries()
{
    Seed("MeshLibrary", "quad.lib",
         animtest::LibFile({0, 1, 2, 2, 1, 3}, {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}},
                           {{"quad", "tex.png", 0, 4, 0, 6}}));
    Seed("MeshLibrary", "two_2011.lib",
         animtest::LibFile({0, 1, 2, 0, 1, 2}, {{0, 0, 0, 0, 0}, {2, 0, 1, 1, 0}, {0, 3, 2, 0, 1}, {5, 5, 5, 1, 1},
                                                {6, 5, 5, 0, 0}, {5, 6, 5, 1, 0}},
                           {{"a", "a.png", 0, 3, 0, 3}, {"b", "sub\\b.png", 3, 3, 3, 3}}, 2011));
}

void SeedAnimations()
{
    animtest::LayerSpec colored;
    colored.withColor = true;
    colored.color[0] = animtest::Ramp(0, 1);
    colored.motion[0] = animtest::Ramp(0, 5);
    animtest::LayerSpec child;
    child.parent = 1;
    Seed("Anim", "two_layers.anim", animtest::AnimFile(0, 1, {colored, child}));
}

// Small archives built by the pack tool from loose files.
void SeedArchives()
{
    const fs::path scratch = gSeeds / "scratch";
    fs::create_directories(scratch / "pz/a");
    const fs::path previous = fs::current_path();
    fs::current_path(scratch);
    std::ofstream("pz/b.txt") << "bb";
    std::ofstream("pz/a/c.txt") << "ccc";
    std::ofstream("pz/a/\xC3\xA9.xml") << "<x/>";
    if (!Failed(file::BuildArchive(L"pz/", L"data.dat")))
        Seed("Archive", "three.dat", ReadFile("data.dat"));
    fs::current_path(previous);
    fs::remove_all(scratch);
    Seed("Archive", "empty.dat", Le32(6) + "lwpack" + Le32(0));
}

void SeedShaders()
{
    // The first byte picks the profile and entry point: 0 vertex, 1 pixel.
    const struct
    {
        const char* name;
        const char* text;
        char target;
    } kShaders[] = {{"geom.vs", render::gVertexShaderGeomText, 0},
                    {"geom.ps", render::gPixelShaderGeomText, 1},
                    {"mult.vs", render::gVertexShaderTexturedMultText, 0},
                    {"mult.ps", render::gPixelShaderTexturedMultText, 1},
                    {"tint.vs", render::gVertexShaderTexturedTintText, 0},
                    {"tint.ps", render::gPixelShaderTexturedTintText, 1}};
    for (const auto& shader : kShaders)
        Seed("Hlsl", shader.name, std::string(1, shader.target) + shader.text);
    Seed("Hlsl", "legacy.ps",
         std::string(1, '\3') + "texture g_Tex;\nsampler S = sampler_state { Texture = <g_Tex>; };\n"
                                "float4 Tint : register(c4);\n"
                                "float4 main(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(S, uv) * Tint; }\n");
}

// Caches of the route cache target's graph, as the route table writes them:
// the links sampled on the centre line, and on both sides too.
void SeedRouteCaches()
{
    zv::RouteGraph graph;
    fuzz::LoadRouteCacheGraph(graph);
    const struct
    {
        const char* name;
        std::vector<zv::WaveTrack> tracks;
    } kCaches[] = {{"centre.cache", {{-1, 0}}}, {"three_tracks.cache", {{-1, 0}, {-1, 20}, {1, -20}}}};
    for (const auto& cache : kCaches)
    {
        zv::RouteTable table;
        zv::buildRoutes(graph, table, cache.tracks);
        base::MemoryStream stream;
        if (!Failed(table.writeCache(stream, graph)))
            Seed("RouteCache", cache.name, std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size()));
    }
}

// One small picture in each format DevIL reads, written by DevIL; the first
// byte is the target's suffix selector (.png .jpg .gif .tga .bmp).
void SeedImages()
{
    const struct
    {
        const char* name;
        ILenum type;
        char selector;
    } kFormats[] = {{"small.png", IL_PNG, 0}, {"small.jpg", IL_JPG, 1}, {"small.gif", IL_GIF, 2},
                    {"small.tga", IL_TGA, 3}, {"small.bmp", IL_BMP, 4}};
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    std::string pixels = Pattern(6 * 5 * 4);
    ilTexImage(6, 5, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, pixels.data());
    ilEnable(IL_FILE_OVERWRITE);
    const fs::path scratch = gSeeds / "scratch";
    fs::create_directories(scratch);
    for (const auto& format : kFormats)
    {
        const fs::path path = scratch / format.name;
        if (ilSave(format.type, path.c_str()))
            Seed("Image", format.name, std::string(1, format.selector) + ReadFile(path));
    }
    fs::remove_all(scratch);
    ilDeleteImages(1, &image);
    ilShutDown();
}
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: fuzz_seeds DATA_ROOT SEEDS_FOLDER\n");
        return 2;
    }
    const fs::path data = fs::absolute(argv[1]);
    gSeeds = fs::absolute(argv[2]);
    fs::remove_all(gSeeds);

    SeedFromData(data, "Particles", {".ptc"});
    SeedFromData(data, "Audio", {".wav", ".ogg"});
    SeedFromData(data, "Theora", {".ogv"});
    SeedFromData(data, "BMFont", {".fnt"});
    SeedFromData(data, "Anim", {".anim"});
    SeedFromData(data, "Image", {".png"}, std::string(1, '\0'));
    SeedFromData(data / "pz/levels_normal", "Level", {".xml"});
    SeedFromData(data / "pz/levels_hardcore", "Level", {".xml"});
    // The sheets target's first byte picks the sheet.
    for (const char* sheet : {"pz/towers_sheet.csv", "pz/units_sheet.csv", "pz/ammo_sheet.csv"})
        SeedFile(data / sheet, "Sheets", std::string(1, '\0'));
    SeedFile(data / "pz/setup_sheet.csv", "Sheets", "\1");
    SeedFile(data / "pz/strings_en.csv", "Sheets", "\2");
    SeedFile(data / "pz/sounds_sheet.csv", "Sheets", "\3");
    SeedFile(data / "pz/unlocks.csv", "Sheets", "\4");
    SeedFile(data / "pz/spells_sheet.csv", "Sheets", "\5");
    SeedFile(data / "pz/upgrades.xml", "Upgrades");
    SeedFile(data / "pz/tutorial.xml", "Tutorial");
    SeedFile(data / "logo/logo.ini", "Splash");
    SeedProfiles();
    SeedLayers();
    SeedPsd();
    SeedDds();
    SeedMeshLibraries();
    SeedAnimations();
    SeedArchives();
    SeedShaders();
    SeedImages();
    SeedRouteCaches();
    return 0;
}
