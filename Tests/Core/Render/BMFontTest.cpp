#include "Core/Render/BMFont.h"

#include "Tests/Support/TempFolder.h"
#include "Tests/Core/Render/LogCapture.h"

#include <gtest/gtest.h>

using namespace render;
using render::test::LogCapture;

namespace
{
const std::string kFont = R"(<?xml version="1.0"?>
<font>
  <info face="Test Sans" size="20" bold="0" italic="1" charset="ANSI" unicode="1" stretchH="100" smooth="1" aa="1" padding="1,2,3,4" spacing="1,1" outline="0"/>
  <common lineHeight="23" base="16" scaleW="64" scaleH="32" pages="2" packed="0" alphaChnl="0" redChnl="4" greenChnl="4" blueChnl="4"/>
  <pages>
    <page id="0" file="test_0.png" />
    <page id="1" file="test_1.png" />
  </pages>
  <chars count="3">
    <char id="65" x="1" y="2" width="9" height="12" xoffset="0" yoffset="4" xadvance="10" page="0" chnl="15" />
    <char id="86" x="11" y="2" width="8" height="12" xoffset="-1" yoffset="5" xadvance="10" page="1" chnl="15" />
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5" page="0" chnl="15" />
  </chars>
  <kernings count="1">
    <kerning first="65" second="86" amount="-2" />
  </kernings>
</font>
)";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Records the page images asked for instead of loading them.
class RecordingFont : public BMFont
{
public:
    std::vector<std::wstring> mRequested;
    bool mFailPages = false;

protected:
    LWResultEnum LoadPage(int id, const std::wstring& path) override
    {
        mRequested.push_back(std::to_wstring(id) + L":" + path);
        return mFailPages ? LWResultEnum::Error : LWResultEnum::Ok;
    }
};

math::Point2 Measure(BMFont& font, const std::wstring& text)
{
    math::Point2 size{-1, -1};
    EXPECT_EQ(font.DrawText(nullptr, nullptr, text, TextFormat(), &size), LWResultEnum::Ok);
    return size;
}
}

TEST(BMFontTest, ParsesMetricsGlyphsKerningAndPages)
{
    RecordingFont font;
    font.SetName(L"pz/data/fonts/test");
    ASSERT_EQ(font.Parse(kFont), LWResultEnum::Ok);

    EXPECT_FLOAT_EQ(font.GetLineHeight(), 20); // info's size, not common's lineHeight
    EXPECT_FLOAT_EQ(font.GetFileLineHeight(), 23);
    EXPECT_FLOAT_EQ(font.GetBase(), 16);
    EXPECT_FLOAT_EQ(font.GetDescent(), 4);
    EXPECT_FLOAT_EQ(font.GetLineAdvance(), 20);
    EXPECT_EQ(font.GetFace(), "Test Sans");
    EXPECT_EQ(font.GetCharset(), "ANSI");
    EXPECT_EQ(font.GetPages().size(), 2u);
    EXPECT_EQ(font.mRequested,
              (std::vector<std::wstring>{L"0:pz/data/fonts/test_0.png", L"1:pz/data/fonts/test_1.png"}));

    ASSERT_TRUE(font.HasGlyph(L'V'));
    EXPECT_FALSE(font.HasGlyph(L'B'));
    const Glyph& v = font.GetGlyphs().at(L'V');
    EXPECT_FLOAT_EQ(v.x, 11);
    EXPECT_FLOAT_EQ(v.width, 8);
    EXPECT_FLOAT_EQ(v.xoffset, -1);
    EXPECT_FLOAT_EQ(v.yoffset, 5);
    EXPECT_EQ(v.page, 1);
    EXPECT_EQ(v.chnl, 15);
    EXPECT_FLOAT_EQ(v.kerning.at(L'A'), -2);

    // Kerning narrows the measure of "AV"; the size is written without a context.
    math::Point2 size = Measure(font, L"AV");
    EXPECT_FLOAT_EQ(size.x, 18);
    EXPECT_FLOAT_EQ(size.y, 20);
    EXPECT_FLOAT_EQ(Measure(font, L"A\nV A").y, 40);
}

TEST(BMFontTest, MisspelledCharsetAttributeLoads)
{
    RecordingFont font;
    EXPECT_EQ(font.Parse(Replace(kFont, "charset=", "chasrset=")), LWResultEnum::Ok);
    EXPECT_EQ(font.GetCharset(), "ANSI");
}

struct DamageCase
{
    const char* name;
    std::string from;
    std::string to;
    size_t glyphsKept;
    bool pagesFail = false;
};

TEST(BMFontTest, DamagedFilesAreLoggedAndRefused)
{
    const DamageCase cases[] = {
        {"cut short", "</chars>", "</ch", 0},
        {"no font element", "<font>", "<fnt>", 0},
        {"no info", "<info ", "<inf ", 0},
        {"info attribute missing", " outline=\"0\"", "", 0},
        {"malformed padding", "padding=\"1,2,3,4\"", "padding=\"1,2,3\"", 0},
        {"not unicode", "unicode=\"1\"", "unicode=\"0\"", 0},
        {"unicode not a bool", "unicode=\"1\"", "unicode=\"yes\"", 0},
        {"packed", "packed=\"0\"", "packed=\"1\"", 0},
        {"glyphs in alpha only", "redChnl=\"4\"", "redChnl=\"0\"", 0},
        {"glyph data in alpha missing", "alphaChnl=\"0\"", "alphaChnl=\"1\"", 0},
        {"huge page count", "pages=\"2\"", "pages=\"999999999\"", 0},
        {"negative page count", "pages=\"2\"", "pages=\"-1\"", 0},
        {"page id out of range", "page id=\"1\"", "page id=\"2\"", 0},
        {"page image missing", "", "", 0, true},
        {"char attribute missing", " chnl=\"15\" />\n    <char id=\"32\"", " />\n    <char id=\"32\"", 1},
        {"char number malformed", "xadvance=\"10\" page=\"1\"", "xadvance=\"ten\" page=\"1\"", 1},
        {"kerning for a glyph the font lacks", "second=\"86\"", "second=\"87\"", 3},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingFont font;
        font.SetName(L"fonts/damaged");
        font.mFailPages = c.pagesFail;
        LogCapture::Clear();
        EXPECT_EQ(font.Parse(c.from.empty() ? kFont : Replace(kFont, c.from, c.to)), LWResultEnum::Error);
        ASSERT_EQ(LogCapture::Records().size(), 1u);
        EXPECT_NE(LogCapture::Records()[0].find(L"Font 'fonts/damaged.fnt' refused: "), std::wstring::npos)
            << LogCapture::Records()[0];
        EXPECT_EQ(font.GetGlyphs().size(), c.glyphsKept);
        // What was read stays usable: measuring never fails.
        Measure(font, L"AV A");
    }
}

TEST(BMFontTest, LoadReadsTheFileBesideItsPages)
{
    ::test::TempFolder folder;
    folder.WorkIn();
    folder.Write("fonts/test.fnt", kFont);
    folder.Write("fonts/broken.fnt", kFont.substr(0, 200));

    RecordingFont font;
    font.SetName(L"fonts/test");
    EXPECT_EQ(font.Load(), LWResultEnum::Ok);
    EXPECT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.mRequested.size(), 2u);
    EXPECT_FLOAT_EQ(Measure(font, L"A V").x, 25);
    EXPECT_EQ(font.UnLoad(), LWResultEnum::Ok);
    EXPECT_TRUE(font.GetPages().empty());

    LogCapture::Clear();
    RecordingFont missing;
    missing.SetName(L"fonts/missing");
    EXPECT_EQ(missing.Load(), LWResultEnum::Error);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_TRUE(LogCapture::Records().empty()); // a missing font is its caller's to report
    EXPECT_FLOAT_EQ(Measure(missing, L"AV").x, 0);

    RecordingFont broken;
    broken.SetName(L"fonts/broken");
    EXPECT_EQ(broken.Load(), LWResultEnum::Error);
    EXPECT_TRUE(LogCapture::Contains(L"Font 'fonts/broken.fnt' refused: not well-formed XML"));
    // A second try after the damage starts clean.
    EXPECT_EQ(broken.Load(), LWResultEnum::Error);
    EXPECT_TRUE(broken.GetGlyphs().empty());
}
