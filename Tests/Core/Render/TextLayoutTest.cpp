/*
 * Checks how TextLayout breaks a string into lines, places its glyphs and groups them into runs by
 * page. A made-up font with round advances lets the expected numbers be added up by hand. Most
 * cases sit in one table: Describe writes the lines as short text, Pens does so for the positions
 * from ForEachGlyph, and both are compared as strings. Height, runs and long texts have their own
 * tests.
 */
#include "Core/Render/TextLayout.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace render;

namespace
{
// The two values differ so that a test can tell them apart: the advance counts between lines, the
// height for the last line.
constexpr float kLineHeight = 20.0f;
constexpr float kLineAdvance = 24.0f;

// Lower-case letters advance 10, 'I' 11, blanks 5, '?' 8; 'X' and 'Y' lie on
// page 1; 'V' after 'A' kerns by -2.
GlyphTable TestGlyphs()
{
    GlyphTable glyphs;
    auto add = [&](wchar_t c, float advance, int page = 0) {
        Glyph& g = glyphs[static_cast<uint16_t>(c)];
        g.xadvance = advance;
        g.page = page;
    };
    for (wchar_t c = L'a'; c <= L'z'; ++c)
        add(c, 10);
    add(L'A', 10);
    add(L'V', 10);
    add(L'I', 11);
    add(L'X', 10, 1);
    add(L'Y', 10, 1);
    add(L' ', 5);
    add(L'\t', 5);
    add(L'?', 8);
    // The pair is stored with its second letter and keyed by the letter before it.
    glyphs[L'V'].kerning[L'A'] = -2.0f;
    return glyphs;
}

// Writes a line as first character, "+" count, w width, s blanks, x start, and "j" if it ended by
// wrapping, whatever the alignment. The expected texts show that s stays 0 on a line that did not
// wrap, even with a blank in it, and that x holds the indent but not the shift of centred or
// right-aligned text.
std::string Describe(const TextLayout& layout)
{
    std::ostringstream out;
    for (size_t i = 0; i < layout.GetLines().Size(); ++i)
    {
        const TextLine& l = layout.GetLines()[i];
        out << (i ? " | " : "") << l.first << "+" << l.count << " w" << l.width << " s" << l.spaces << " x"
            << l.xStart << (l.justify ? " j" : "");
    }
    return out.str();
}

// The index is the position in the text, so gaps in the numbers show where blanks, line breaks and
// characters without a glyph were left out.
std::string Pens(const TextLayout& layout)
{
    std::ostringstream out;
    layout.ForEachGlyph([&](uint32_t index, const Glyph&, float x, float y) {
        out << (out.tellp() > 0 ? " " : "") << index << "@" << x << "," << y;
    });
    return out.str();
}

// A width of 0 sets no limit; centred and right-aligned text then lines up with its widest line.
TextFormat Format(float maxWidth = 0, uint32_t alignment = TextAlignLeft, float indent = 0)
{
    TextFormat f;
    f.mMaxWidth = maxWidth;
    f.mAlignment = alignment;
    f.mFirstLineIndent = indent;
    return f;
}
}

struct LayoutCase
{
    const char* name;
    std::wstring text;
    TextFormat format;
    const char* lines;
    const char* pens;
    float width;
};

TEST(TextLayoutTest, LinesPensAndWidthFollowTheFormat)
{
    // With 2 more per character, "ab c" measures 12 + 12 + 7 + 12 = 43.
    TextFormat spaced = Format();
    spaced.mLetterSpacing = 2;
    // The '?' is 8 wide, so the text grows from 20 to 28. In that case the literal is split after
    // \x01 because 'b' is a hex digit and would be read as part of the escape.
    TextFormat fallback = Format();
    fallback.mFallback = L'?';
    TextFormat fixedWidth = Format(100);
    // GetWidth then reports the full 100, although the text takes up 20.
    fixedWidth.mAutoWidth = false;
    TextFormat noLetterJustify = Format(40, TextAlignJustify);
    // A wrapped line without blanks then keeps its own width: 'b' stays at 10 instead of moving to
    // 20.
    noLetterJustify.mJustifyLetters = false;

    // "ab cd" measures 10 + 10 + 5 + 10 + 10 = 45, so it fits in 45; in 44 it wraps, the blank is
    // dropped and the next line starts at index 3. Justified in 50, the 5 left over go to its one
    // blank and 'c' moves from 25 to 30. "ab" justified in 40 has no blank, so its 20 left over go
    // between the letters and 'b' moves from 10 to 20. An indent counts in the line width: 7 + 20
    // = 27.
    const LayoutCase cases[] = {
        {"empty text", L"", Format(), "", "", 0},
        {"one line", L"abc", Format(), "0+3 w30 s0 x0", "0@0,0 1@10,0 2@20,0", 30},
        {"wrap at the blank just below the width", L"ab cd", Format(44), "0+2 w20 s0 x0 j | 3+2 w20 s0 x0",
         "0@0,0 1@10,0 3@0,24 4@10,24", 20},
        {"no wrap at the exact width", L"ab cd", Format(45), "0+5 w45 s0 x0", "0@0,0 1@10,0 3@25,0 4@35,0", 45},
        {"long word breaks before the overflowing glyph", L"abcdef", Format(35),
         "0+3 w30 s0 x0 j | 3+3 w30 s0 x0", "0@0,0 1@10,0 2@20,0 3@0,24 4@10,24 5@20,24", 30},
        {"word broken after its first character", L"abc", Format(15),
         "0+1 w10 s0 x0 j | 1+1 w10 s0 x0 j | 2+1 w10 s0 x0", "0@0,0 1@0,24 2@0,48", 10},
        {"a glyph wider than the line stays on it", L"Ia", Format(5), "0+1 w11 s0 x0 j | 1+1 w10 s0 x0",
         "0@0,0 1@0,24", 11},
        {"line breaks: an empty line, none at the end", L"ab\n\ncd\n", Format(),
         "0+2 w20 s0 x0 | 3+0 w0 s0 x0 | 4+2 w20 s0 x0", "0@0,0 1@10,0 4@0,48 5@10,48", 20},
        {"trailing blanks left out", L"ab   ", Format(), "0+2 w20 s0 x0", "0@0,0 1@10,0", 20},
        {"only blanks make no line", L"  \t ", Format(), "", "", 0},
        {"centre: width 11 in 20 starts at 5", L"I\nab", Format(0, TextAlignCenter),
         "0+1 w11 s0 x0 | 2+2 w20 s0 x0", "0@5,0 2@0,24 3@10,24", 20},
        {"right", L"I\nab", Format(0, TextAlignRight), "0+1 w11 s0 x0 | 2+2 w20 s0 x0", "0@9,0 2@0,24 3@10,24",
         20},
        {"justify spreads the blanks of wrapped lines only", L"ab cd efghi", Format(50, TextAlignJustify),
         "0+5 w45 s1 x0 j | 6+5 w50 s0 x0", "0@0,0 1@10,0 3@30,0 4@40,0 6@0,24 7@10,24 8@20,24 9@30,24 10@40,24",
         50},
        {"left leaves wrapped lines as they are", L"ab cd efghi", Format(50),
         "0+5 w45 s1 x0 j | 6+5 w50 s0 x0", "0@0,0 1@10,0 3@25,0 4@35,0 6@0,24 7@10,24 8@20,24 9@30,24 10@40,24",
         50},
        {"justify spreads the letters of a line without blanks", L"ab cde", Format(40, TextAlignJustify),
         "0+2 w20 s0 x0 j | 3+3 w30 s0 x0", "0@0,0 1@20,0 3@0,24 4@10,24 5@20,24", 30},
        {"justify letters off", L"ab cde", noLetterJustify, "0+2 w20 s0 x0 j | 3+3 w30 s0 x0",
         "0@0,0 1@10,0 3@0,24 4@10,24 5@20,24", 30},
        {"indent starts every paragraph, not a wrapped line", L"ab cd\nef", Format(40, TextAlignLeft, 7),
         "0+2 w27 s0 x7 j | 3+2 w20 s0 x0 | 6+2 w27 s0 x7", "0@7,0 1@17,0 3@0,24 4@10,24 6@7,48 7@17,48", 27},
        {"letter spacing widens glyphs and blanks", L"ab c", spaced, "0+4 w43 s0 x0", "0@0,0 1@12,0 3@31,0", 43},
        {"kerning narrows the measure, not the pens", L"AV", Format(), "0+2 w18 s0 x0", "0@0,0 1@10,0", 18},
        {"characters without a glyph are skipped", L"a\x01" L"b", Format(), "0+3 w20 s0 x0", "0@0,0 2@10,0", 20},
        {"a fallback glyph stands in", L"a\x01" L"b", fallback, "0+3 w28 s0 x0", "0@0,0 1@10,0 2@18,0", 28},
        {"characters beyond 16 bits have no glyph", L"a\U0001F600", Format(), "0+2 w10 s0 x0", "0@0,0", 10},
        {"fixed width", L"ab", fixedWidth, "0+2 w20 s0 x0", "0@0,0 1@10,0", 100},
    };
    const GlyphTable glyphs = TestGlyphs();
    for (const LayoutCase& c : cases)
    {
        // Names the table row in a failure message, as all rows share this one test.
        SCOPED_TRACE(c.name);
        TextLayout layout(glyphs, c.text, c.format, kLineHeight, kLineAdvance);
        EXPECT_EQ(Describe(layout), c.lines);
        EXPECT_EQ(Pens(layout), c.pens);
        EXPECT_FLOAT_EQ(layout.GetWidth(), c.width);
    }
}

TEST(TextLayoutTest, HeightCountsLineAdvanceAndLineSpacingBetweenLines)
{
    const GlyphTable glyphs = TestGlyphs();
    TextFormat format;
    format.mLineSpacing = 4;
    const std::wstring empty, one = L"ab", three = L"a\nb\nc";
    // An empty text has no lines, yet it still measures one line in height.
    EXPECT_FLOAT_EQ(TextLayout(glyphs, empty, format, kLineHeight, kLineAdvance).GetHeight(), kLineHeight);
    EXPECT_FLOAT_EQ(TextLayout(glyphs, one, format, kLineHeight, kLineAdvance).GetHeight(), kLineHeight);
    TextLayout layout(glyphs, three, format, kLineHeight, kLineAdvance);
    // 2 * (24 + 4) + 20 = 76: the extra spacing goes between lines and not below the last one.
    EXPECT_FLOAT_EQ(layout.GetHeight(), 2 * (kLineAdvance + 4) + kLineHeight);
    EXPECT_EQ(Pens(layout), "0@0,0 2@0,28 4@0,56");
}

TEST(TextLayoutTest, RunsSplitWherePagesChange)
{
    const GlyphTable glyphs = TestGlyphs();
    // The runs are "a", "XY", "a" with "b", and "Y". Neither the blank, the line break nor the
    // character without a glyph ends a run or counts in one, so the third run goes on across two
    // lines.
    const std::wstring text = L"aXY a\nb\x01" L"Y";
    TextLayout layout(glyphs, text, TextFormat(), kLineHeight, kLineAdvance);
    const TextLayout::Runs& runs = layout.GetRuns();
    ASSERT_EQ(runs.Size(), 4u);
    const TextRun expected[] = {{1, 0}, {2, 1}, {2, 0}, {1, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(runs[i].glyphCount, expected[i].glyphCount) << i;
        EXPECT_EQ(runs[i].page, expected[i].page) << i;
    }
}

TEST(TextLayoutTest, LongTextsSpillPastTheInlineLists)
{
    const GlyphTable glyphs = TestGlyphs();
    std::wstring text;
    // Each step adds two characters on a line of their own, and the letters alternate between page
    // 0 and page 1. That gives one run per line, and the last line starts at 2 * 1499 = 2998. The
    // final line break adds no further line.
    for (int i = 0; i < 1500; ++i)
        text += i % 2 ? L"X\n" : L"a\n";
    TextLayout layout(glyphs, text, TextFormat(), kLineHeight, kLineAdvance);
    EXPECT_EQ(layout.GetLines().Size(), 1500u);
    EXPECT_EQ(layout.GetRuns().Size(), 1500u);
    EXPECT_EQ(layout.GetLines()[1499].first, 2998u);
    EXPECT_EQ(layout.GetRuns()[1499].page, 1);
}
