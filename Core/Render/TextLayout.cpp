#include "Core/Render/TextLayout.h"

#include <algorithm>

namespace render
{
namespace
{
const Glyph* FindCode(const GlyphTable& glyphs, wchar_t c)
{
    if (c < 0 || c > 0xFFFF)
        return nullptr; // the table holds 16-bit codes only
    auto it = glyphs.find(static_cast<uint16_t>(c));
    return it == glyphs.end() ? nullptr : &it->second;
}

float KerningAfter(const Glyph& glyph, wchar_t previous)
{
    if (previous < 0 || previous > 0xFFFF)
        return 0.0f;
    auto it = glyph.kerning.find(static_cast<uint16_t>(previous));
    return it == glyph.kerning.end() ? 0.0f : it->second;
}
}

const Glyph* FindGlyph(const GlyphTable& glyphs, wchar_t c, uint16_t fallback)
{
    if (const Glyph* glyph = FindCode(glyphs, c))
        return glyph;
    return fallback ? FindCode(glyphs, fallback) : nullptr;
}

TextLayout::TextLayout(const GlyphTable& glyphs, const std::wstring& text, const TextFormat& format,
                       float lineHeight, float lineAdvance)
    : mGlyphs(glyphs), mText(text), mFormat(format), mLineStep(lineAdvance + format.mLineSpacing)
{
    BuildRuns();
    BuildLines();
    float widest = 0.0f;
    for (size_t i = 0; i < mLines.Size(); ++i)
        widest = std::max(widest, mLines[i].width);
    mWidth = (!mFormat.mAutoWidth && mFormat.mMaxWidth > 0.0f) ? mFormat.mMaxWidth : widest;
    mHeight = mLines.Size() > 1 ? mLineStep * static_cast<float>(mLines.Size() - 1) + lineHeight : lineHeight;
}

void TextLayout::BuildRuns()
{
    for (wchar_t c : mText)
    {
        if (c == mFormat.mLineBreak || IsBlank(c))
            continue;
        const Glyph* glyph = FindGlyph(mGlyphs, c, mFormat.mFallback);
        if (!glyph)
            continue;
        if (mRuns.Empty() || mRuns.Back().page != glyph->page)
            mRuns.PushBack(TextRun{0, glyph->page});
        ++mRuns.Back().glyphCount;
    }
}

// Words are accepted into a line when the blanks after them begin; a glyph
// that makes the line overflow moves its whole word down, or, in a word that
// fills the line alone, starts the next line itself.
void TextLayout::BuildLines()
{
    const float indent = mFormat.mFirstLineIndent;
    const float spacing = mFormat.mLetterSpacing;
    const uint32_t none = UINT32_MAX;

    float accepted = 0.0f; // words and the blanks between them
    float blanks = 0.0f;   // the pending blank run
    float word = indent;   // the current word
    uint32_t lineStart = 0;
    uint32_t breakAt = none; // where the trailing blank run began
    uint32_t wordStart = 0;
    bool inBlanks = false;
    bool firstLine = true;
    uint32_t blankCount = 0;    // blanks on the line
    uint32_t runBlankCount = 0; // blanks of the latest blank run

    auto startLine = [&](uint32_t start) {
        lineStart = start;
        wordStart = start;
        breakAt = none;
        inBlanks = false;
        blankCount = 0;
        runBlankCount = 0;
        accepted = 0.0f;
        blanks = 0.0f;
    };
    // A paragraph's last line: trailing blanks are left out.
    auto closeParagraphLine = [&](uint32_t end) {
        TextLine line;
        line.width = inBlanks ? accepted + word : accepted + blanks + word;
        line.first = lineStart;
        line.count = (inBlanks ? breakAt : end) - lineStart;
        line.xStart = firstLine ? indent : 0.0f;
        mLines.PushBack(line);
    };

    const uint32_t length = static_cast<uint32_t>(mText.size());
    for (uint32_t i = 0; i < length; ++i)
    {
        const wchar_t c = mText[i];
        if (c == mFormat.mLineBreak)
        {
            closeParagraphLine(i);
            startLine(i + 1);
            firstLine = true;
            word = indent;
            continue;
        }
        const Glyph* glyph = FindGlyph(mGlyphs, c, mFormat.mFallback);
        if (!glyph)
            continue;
        if (IsBlank(c))
        {
            if (!inBlanks)
            {
                breakAt = i;
                accepted += word + blanks;
                word = 0.0f;
                blanks = 0.0f;
                runBlankCount = 0;
                inBlanks = true;
            }
            blanks += glyph->xadvance + spacing;
            ++blankCount;
            ++runBlankCount;
            continue;
        }
        if (inBlanks)
        {
            wordStart = i;
            inBlanks = false;
        }
        const float width = glyph->xadvance + spacing + (i > 0 ? KerningAfter(*glyph, mText[i - 1]) : 0.0f);
        word += width;
        // The first character of a line stays on it however wide it is: there
        // is nothing before it to move down.
        if (mFormat.mMaxWidth <= 0.0f || accepted + blanks + word <= mFormat.mMaxWidth || i == lineStart)
            continue;

        TextLine line;
        line.first = lineStart;
        line.xStart = firstLine ? indent : 0.0f;
        line.justify = true;
        uint32_t next;
        if (breakAt != none && breakAt > lineStart)
        {
            line.width = accepted;
            line.count = breakAt - lineStart;
            line.spaces = blankCount - runBlankCount;
            next = wordStart; // the word moves down whole
        }
        else
        {
            // The characters before c; c starts the next line without its kerning.
            line.width = accepted + blanks + word - width;
            line.count = i - lineStart;
            next = i;
            word = glyph->xadvance + spacing;
        }
        mLines.PushBack(line);
        startLine(next);
        firstLine = false;
    }
    if (accepted + word > 0.0f)
        closeParagraphLine(length);
}
}
