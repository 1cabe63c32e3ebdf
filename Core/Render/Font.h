#pragma once

// The abstract bitmap-font resource and the format a text is laid out with.
// BMFont (BMFont.h) is the one implementation.

#include "Core/Base/Result.h"
#include "Core/Math/Point.h"
#include "Core/Resource/Resource.h"

#include <cstdint>
#include <string>

namespace render
{
class Graphics;
struct DrawTextParam;
template <class P>
class DrawUntransformedParam;

enum TextAlignment : uint32_t
{
    TextAlignLeft = 0,
    TextAlignRight = 1,
    TextAlignCenter = 2,
    TextAlignJustify = 3,
};

// How a text is laid out; held by value in every text draw.
struct TextFormat
{
    float mLetterSpacing = 0.0f;  // added to every glyph's advance, blanks included
    float mMaxWidth = 0.0f;       // wrap width; 0 or less: no wrapping
    uint32_t mAlignment = TextAlignLeft;
    uint16_t mLineBreak = 10;     // starts a new paragraph
    uint16_t mFallback = 0;       // drawn for characters the font lacks; 0: they are skipped
    float mLineSpacing = 0.0f;    // added to the line advance between lines
    float mFirstLineIndent = 0.0f; // x start of each paragraph's first line
    bool mJustifyLetters = true;  // justified lines without blanks spread between letters
    bool mAutoWidth = true;       // layout width = widest line; off with a max width: the max width
};

class Font : public resource::Resource
{
public:
    float GetBase() const { return mBase; }
    float GetDescent() const { return mLineHeight - mBase; }
    float GetLineHeight() const { return mLineHeight; }
    float GetLineAdvance() const { return mLineHeight + mLineGap; }
    float GetLineGap() const { return mLineGap; }

    // Lays the text out and, with a context, draws it; transformer is the text
    // payload being executed, which places the glyph quads. Without a context
    // only the size is measured; without a context and without a size
    // output nothing happens. The size (width, height) is written before any
    // drawing.
    virtual LWResultEnum DrawText(Graphics* context, DrawTextParam* transformer, const std::wstring& text,
                                  const TextFormat& format, math::Point2* size) = 0;
    virtual bool HasGlyph(wchar_t c) const = 0;

    // A text draw without a context: set its outputs (DrawParam.h) and let it
    // die to measure, e.g. font->MeasureText(text).Size(&width, nullptr);
    DrawUntransformedParam<DrawTextParam> MeasureText(const std::wstring& text);

protected:
    float mBase = 0.0f;       // line top to baseline
    float mLineHeight = 0.0f;
    float mLineGap = 0.0f;    // nothing sets it
};
}
