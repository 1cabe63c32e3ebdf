/*
 * Builds a text draw without a graphics context; the text must outlive the returned parameter.
 */
#include "Core/Render/Font.h"

#include "Core/Render/DrawParam.h"

namespace render
{
DrawUntransformedParam<DrawTextParam> Font::MeasureText(const std::wstring& text)
{
    DrawTextParam payload;
    payload.mText = &text;
    payload.mFont = this;
    return DrawUntransformedParam<DrawTextParam>(payload);
}
}
