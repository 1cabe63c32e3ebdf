#pragma once

// The text layout of the bitmap fonts, free of any device: page runs, line
// breaking, the measured size and the pen position of every glyph to draw.

#include "Core/Render/Font.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace render
{
struct Glyph
{
    float x = 0.0f; // place in the page image, pixels
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float xoffset = 0.0f;
    float yoffset = 0.0f;
    float xadvance = 0.0f;
    int page = 0;
    int chnl = 0;
    std::map<uint16_t, float> kerning; // previous character -> amount
};

using GlyphTable = std::map<uint16_t, Glyph>;

inline bool IsBlank(wchar_t c)
{
    return c == 32 || c == 9;
}

// The glyph of c, else the fallback's; null when neither exists.
const Glyph* FindGlyph(const GlyphTable& glyphs, wchar_t c, uint16_t fallback);

struct TextLine
{
    float width = 0.0f;
    uint32_t first = 0; // index of the first character in the text
    uint32_t count = 0;
    uint32_t spaces = 0;
    float xStart = 0.0f;
    bool justify = false; // ended by wrapping, not by a line break or the end
};

// Consecutive drawable characters on one page.
struct TextRun
{
    uint32_t glyphCount = 0;
    int page = 0;
};

// Keeps its first N elements in place and spills into the heap only beyond.
template <class T, size_t N>
class InlineList
{
public:
    void PushBack(const T& value)
    {
        if (mCount < N)
            mFixed[mCount] = value;
        else
            mSpill.push_back(value);
        ++mCount;
    }
    T& operator[](size_t i) { return i < N ? mFixed[i] : mSpill[i - N]; }
    const T& operator[](size_t i) const { return i < N ? mFixed[i] : mSpill[i - N]; }
    T& Back() { return (*this)[mCount - 1]; }
    size_t Size() const { return mCount; }
    bool Empty() const { return mCount == 0; }

private:
    std::array<T, N> mFixed{};
    std::vector<T> mSpill;
    size_t mCount = 0;
};

// One layout of one text; the glyph table and the text must outlive it.
class TextLayout
{
public:
    using Lines = InlineList<TextLine, 1024>;
    using Runs = InlineList<TextRun, 256>;

    TextLayout(const GlyphTable& glyphs, const std::wstring& text, const TextFormat& format, float lineHeight,
               float lineAdvance);

    const Lines& GetLines() const { return mLines; }
    const Runs& GetRuns() const { return mRuns; }
    // The layout width and height.
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }

    // Calls visit(index, glyph, penX, lineY) for every glyph to draw, line by
    // line, in text order (the order of the page runs).
    template <class Visit>
    void ForEachGlyph(Visit&& visit) const;

private:
    void BuildRuns();
    void BuildLines();

    const GlyphTable& mGlyphs;
    const std::wstring& mText;
    TextFormat mFormat;
    float mLineStep;
    Lines mLines;
    Runs mRuns;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};

template <class Visit>
void TextLayout::ForEachGlyph(Visit&& visit) const
{
    const float spacing = mFormat.mLetterSpacing;
    float lineY = 0.0f;
    for (size_t l = 0; l < mLines.Size(); ++l)
    {
        const TextLine& line = mLines[l];
        const float extra = mWidth - line.width;
        float x = line.xStart;
        float spaceExtra = 0.0f;
        float letterExtra = 0.0f;
        if (mFormat.mAlignment == TextAlignRight)
            x = extra;
        else if (mFormat.mAlignment == TextAlignCenter)
            x = std::ceil(extra * 0.5f) + line.xStart;
        else if (mFormat.mAlignment == TextAlignJustify && line.justify)
        {
            if (line.spaces > 0)
                spaceExtra = extra / static_cast<float>(line.spaces);
            else if (mFormat.mJustifyLetters && line.count >= 2)
                letterExtra = extra / static_cast<float>(line.count - 1);
        }
        for (uint32_t i = line.first; i < line.first + line.count; ++i)
        {
            const wchar_t c = mText[i];
            const Glyph* glyph = FindGlyph(mGlyphs, c, mFormat.mFallback);
            if (!glyph)
                continue;
            if (IsBlank(c))
            {
                x += glyph->xadvance + spacing + spaceExtra;
                continue;
            }
            visit(i, *glyph, x, lineY);
            x += glyph->xadvance + spacing + letterExtra;
        }
        lineY += mLineStep;
    }
}
}
