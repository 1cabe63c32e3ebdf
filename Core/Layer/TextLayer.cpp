/*
 * Measures and draws a text from the same font, format and anchors, so that the hit box fits what
 * is seen. The setters only mark the box invalid; the layout is measured when UpdateBounds next
 * asks for it.
 */
#include "Core/Layer/TextLayer.h"

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Math/Math.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"

namespace layer
{
TextLayer::TextLayer(const resource::ResourcePtr& font, const std::wstring& text) : mFont(font), mText(text)
{
    mHasOwnRect = true;
    InvalidateOwnRect();
}

TextLayer::TextLayer(const resource::ResourcePtr& font, const std::wstring& text, float maxWidth,
                     float firstLineIndent, uint32_t alignment, bool justifyLetters)
    : TextLayer(font, text)
{
    // Setting these after the first constructor has run is early enough, as the box has not been
    // measured yet.
    mFormat.mMaxWidth = maxWidth;
    mFormat.mFirstLineIndent = firstLineIndent;
    mFormat.mAlignment = alignment;
    mFormat.mJustifyLetters = justifyLetters;
}

void TextLayer::SetFont(const resource::ResourcePtr& font)
{
    mFont = font;
    InvalidateOwnRect();
}

void TextLayer::SetText(const std::wstring& text)
{
    mText = text;
    InvalidateOwnRect();
}

void TextLayer::SetFormat(const render::TextFormat& format)
{
    mFormat = format;
    InvalidateOwnRect();
}

void TextLayer::SetAnchors(uint32_t horizontal, uint32_t vertical)
{
    mHAnchor = horizontal;
    mVAnchor = vertical;
    InvalidateOwnRect();
}

math::BoundingBox TextLayer::Measure() const
{
    math::BoundingBox box;
    render::Font* font = GetFont();
    // The empty box adds nothing when it is merged into the bounds.
    if (!font || mText.empty())
        return box;
    font->MeasureText(mText).Format(mFormat).Anchor(mHAnchor, mVAnchor).Bounds(&box);
    return box;
}

void TextLayer::UpdateOwnRect()
{
    mOwnBox = Measure();
}

void TextLayer::AlignToPixels()
{
    const math::BoundingBox box = Measure();
    if (box.min.x > box.max.x)
        return;
    // At x = 10.3 with a box starting at -4.5 the corner is at 5.8; the floor 5 gives x = 9.5.
    // Scale and rotation do not enter into it.
    SetX(math::Floor(mPosition.x + box.min.x) - box.min.x);
    SetY(math::Floor(mPosition.y + box.min.y) - box.min.y);
}

LWResultEnum TextLayer::DrawSelf(render::Graphics& graphics)
{
    render::Font* font = GetFont();
    if (!font || mText.empty())
        return LWResultEnum::Ok;
    LayerDrawScope scope(graphics, *this, mAdditive ? render::BlendAdditive : render::BlendAlpha);
    // The draw scope does not save the font, so it is put back by hand.
    render::Font* contextFont = graphics.GetFont();
    graphics.SetFont(font);
    graphics.DrawText(mText).Format(mFormat).Anchor(mHAnchor, mVAnchor);
    graphics.SetFont(contextFont);
    return LWResultEnum::Ok;
}
}
