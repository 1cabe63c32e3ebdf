// Renders a TrueType font into a bitmap font at build time: a BMFont XML .fnt
// and its page images (PNG, white with the glyph coverage in alpha):
//     FontGen <font file> <output folder> <name> <pixel size> <characters> [page size]
// <characters> lists codes and ranges, e.g. 32-126,160-255. Writes
// <name>.fnt and <name>_<page>.png; the same inputs give the same bytes.

#include <ft2build.h>
#include FT_FREETYPE_H
#include "PngWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kSpacing = 2; // empty pixels between glyphs, against filtering bleed

// One glyph on its way from the font to the output: main fills in the metrics and the coverage,
// Pack adds x, y and page, and the page images and the .fnt lines are written from the result.
struct GlyphBox
{
    uint32_t code = 0;
    // The face's own glyph number, kept because the kerning lookup takes it instead of the
    // character code.
    FT_UInt index = 0;
    int x = 0, y = 0, width = 0, height = 0;
    // In whole pixels: from the pen to the bitmap's left edge, from the top of the line down to
    // its first row, and from this pen position to the next.
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
    std::vector<uint8_t> coverage; // width x height
};

// Base 0 lets strtol choose the notation, so "32", "0x20" and "040" all give 32. Trailing
// characters and values outside 0 to 0xFFFF fail.
bool ParseNumber(const std::string& text, long& out)
{
    // strtol would turn empty text into 0 with nothing left over, so "32-" would pass as a range
    // without this test.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would look
    // like a bad number.
    errno = 0;
    out = std::strtol(text.c_str(), &end, 0);
    return errno == 0 && *end == '\0' && out >= 0 && out <= 0xFFFF;
}

// "32-126,160-255" -> the codes in ascending order, each once.
bool ParseCharacters(const std::string& list, std::map<uint32_t, bool>& codes)
{
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ','))
    {
        size_t dash = item.find('-');
        // Without a dash, find gives npos and substr takes the whole item; the range is then that
        // single code.
        long first = 0, last = 0;
        if (!ParseNumber(item.substr(0, dash), first))
            return false;
        last = first;
        if (dash != std::string::npos && !ParseNumber(item.substr(dash + 1), last))
            return false;
        // A reversed range such as 90-65 is an error, not an empty range.
        if (last < first)
            return false;
        // Overlapping items such as 32-126,100-200 only set the same keys again, so neither
        // overlap nor item order changes the output.
        for (long c = first; c <= last; ++c)
            codes[static_cast<uint32_t>(c)] = true;
    }
    return !codes.empty();
}

// Shelf packing in code order; a glyph that fits no more opens a new page.
bool Pack(std::vector<GlyphBox>& glyphs, int pageSize, int& pageCount)
{
    // x and y are the next free corner, shelf the height of the tallest glyph in the current row.
    // A first glyph 20 wide is put at x = 2 and moves x to 24.
    int x = kSpacing, y = kSpacing, shelf = 0, page = 0;
    for (GlyphBox& g : glyphs)
    {
        // A glyph without pixels, such as a space, takes no room. It keeps 0,0 on page 0 and still
        // gets its char line, which carries the advance.
        if (g.width == 0 || g.height == 0)
            continue;
        // With a gap on both sides counted in, a glyph that passes here fits an empty page, so the
        // page break below needs no second test.
        if (g.width + 2 * kSpacing > pageSize || g.height + 2 * kSpacing > pageSize)
            return false;
        // On a 256 page, a glyph 20 wide at x = 236 would need 258 and starts a new row below the
        // tallest glyph of this one.
        if (x + g.width + kSpacing > pageSize)
        {
            x = kSpacing;
            y += shelf + kSpacing;
            shelf = 0;
        }
        // Tested after the row break, because that break is what moves y down.
        if (y + g.height + kSpacing > pageSize)
        {
            ++page;
            x = kSpacing;
            y = kSpacing;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        g.page = page;
        x += g.width + kSpacing;
        shelf = std::max(shelf, g.height);
    }
    pageCount = page + 1;
    return true;
}

std::string EscapeXml(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Returns the exit status 1, so main can report and leave in one statement; wrong usage exits with
// 2.
int Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "FontGen: %s %s\n", what, detail.c_str());
    return 1;
}
}

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7)
    {
        std::fprintf(stderr,
                     "usage: FontGen <font file> <output folder> <name> <pixel size> <characters> [page size]\n"
                     "  e.g. FontGen DejaVuSans.ttf data/pz/data/fonts sans_20 20 32-126,160-255 256\n");
        return 2;
    }
    const std::string fontPath = argv[1], folder = argv[2], name = argv[3];
    // atoi gives 0 for text that is no number, and the range checks below then reject it.
    const int pixelSize = std::atoi(argv[4]);
    const int pageSize = argc == 7 ? std::atoi(argv[6]) : 256;
    std::map<uint32_t, bool> codes;
    if (pixelSize < 4 || pixelSize > 512)
        return Fail("pixel size out of range:", argv[4]);
    if (pageSize < 16 || pageSize > 4096)
        return Fail("page size out of range:", argc == 7 ? argv[6] : "");
    if (!ParseCharacters(argv[5], codes))
        return Fail("bad character list:", argv[5]);

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath.c_str(), 0, &face))
        return Fail("cannot open font", fontPath);
    // A width of 0 tells FreeType to use the same size as the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)))
        return Fail("cannot set the size of", fontPath);

    std::vector<GlyphBox> glyphs;
    for (const auto& [code, unused] : codes)
    {
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER))
            continue; // the font lacks it
        // The slot belongs to the face and is overwritten by the next FT_Load_Glyph, so everything
        // needed later is copied out here.
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        GlyphBox g;
        g.code = code;
        g.index = index;
        g.width = static_cast<int>(bitmap.width);
        g.height = static_cast<int>(bitmap.rows);
        g.xoffset = slot->bitmap_left;
        // The ascender is in 1/64 pixel and puts the baseline below the top of the line. With 1216
        // the baseline is at 19, and a bitmap that rises 15 above it starts at row 4.
        g.yoffset = static_cast<int>(face->size->metrics.ascender >> 6) - slot->bitmap_top;
        // Adding 32 rounds the 1/64 pixel advance to the nearest pixel: 672 (10.5 pixels) becomes
        // 704 >> 6 = 11.
        g.xadvance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        // FreeType's rows are pitch bytes apart, which can be more than the width; the copy drops
        // that padding.
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                g.coverage[static_cast<size_t>(row) * g.width + col] = bitmap.buffer[row * bitmap.pitch + col];
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty())
        return Fail("no glyph of the list in", fontPath);
    int pageCount = 0;
    if (!Pack(glyphs, pageSize, pageCount))
        return Fail("a glyph is larger than the page size", std::to_string(pageSize));

    // The error is not looked at here: if the folder cannot be made, writing the first page into
    // it fails and is reported.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<std::string> pageFiles;
    for (int page = 0; page < pageCount; ++page)
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(pageSize) * pageSize * 4, 0);
        // Clear pixels are white as well, so filtering at a glyph's edge blends in no dark colour.
        // The glyph loop below sets alpha alone.
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
        for (const GlyphBox& g : glyphs)
        {
            if (g.page != page)
                continue;
            for (int row = 0; row < g.height; ++row)
                for (int col = 0; col < g.width; ++col)
                    rgba[(static_cast<size_t>(g.y + row) * pageSize + g.x + col) * 4 + 3] =
                        g.coverage[static_cast<size_t>(row) * g.width + col];
        }
        pageFiles.push_back(name + "_" + std::to_string(page) + ".png");
        if (!tools::WriteRgbaPng(folder + "/" + pageFiles.back(), pageSize, pageSize, rgba))
            return Fail("cannot write", folder + "/" + pageFiles.back());
    }

    // Collected apart from the main text, because the count is written before the entries and is
    // known only after all pairs are tried.
    std::ostringstream kernings;
    int kerningCount = 0;
    // Each ordered pair is looked up, since "AV" and "VA" may differ; 95 glyphs make 9025 lookups.
    if (FT_HAS_KERNING(face))
        for (const GlyphBox& left : glyphs)
            for (const GlyphBox& right : glyphs)
            {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, left.index, right.index, FT_KERNING_DEFAULT, &delta))
                    continue;
                // From 1/64 pixel to whole pixels: -64 gives -32 >> 6 = -1. Pairs that come to 0
                // are left out to keep the file short.
                const long amount = (delta.x + 32) >> 6;
                if (amount == 0)
                    continue;
                kernings << "    <kerning first=\"" << left.code << "\" second=\"" << right.code << "\" amount=\""
                         << amount << "\" />\n";
                ++kerningCount;
            }

    const std::string family = face->family_name ? face->family_name : name;
    const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    std::ostringstream fnt;
    // base is the same ascender that yoffset was measured from, so the two must change together.
    // The channel values say that alpha holds the glyph and the colours are constantly one.
    fnt << "<?xml version=\"1.0\"?>\n<font>\n"
        << "  <info face=\"" << EscapeXml(family) << "\" size=\"" << pixelSize << "\" bold=\"" << bold
        << "\" italic=\"" << italic << "\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\""
        << " padding=\"0,0,0,0\" spacing=\"" << kSpacing << "," << kSpacing << "\" outline=\"0\"/>\n"
        << "  <common lineHeight=\"" << (face->size->metrics.height >> 6) << "\" base=\""
        << (face->size->metrics.ascender >> 6) << "\" scaleW=\"" << pageSize << "\" scaleH=\"" << pageSize
        << "\" pages=\"" << pageCount
        << "\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n  <pages>\n";
    for (int page = 0; page < pageCount; ++page)
        fnt << "    <page id=\"" << page << "\" file=\"" << EscapeXml(pageFiles[page]) << "\" />\n";
    fnt << "  </pages>\n  <chars count=\"" << glyphs.size() << "\">\n";
    for (const GlyphBox& g : glyphs)
        fnt << "    <char id=\"" << g.code << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.width
            << "\" height=\"" << g.height << "\" xoffset=\"" << g.xoffset << "\" yoffset=\"" << g.yoffset
            << "\" xadvance=\"" << g.xadvance << "\" page=\"" << g.page << "\" chnl=\"15\" />\n";
    fnt << "  </chars>\n";
    if (kerningCount > 0)
        fnt << "  <kernings count=\"" << kerningCount << "\">\n" << kernings.str() << "  </kernings>\n";
    fnt << "</font>\n";

    // The face goes before its library, and only after its metrics and names have been used for
    // the text above.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const std::string fntPath = folder + "/" + name + ".fnt";
    std::ofstream out(fntPath, std::ios::binary);
    out << fnt.str();
    // Closing flushes the stream, so the test below also catches an error in the last bytes.
    out.close();
    if (!out)
        return Fail("cannot write", fntPath);
    return 0;
}
