#pragma once

#include "Core/Layer/Layer.h"
#include "Core/Render/Font.h"
#include "Core/Resource/ResourcePtr.h"

#include <cstdint>
#include <string>

namespace layer
{
// A text in a bitmap font, laid out with its format and placed by its
// anchors (those of the text draw). Its box is the laid-out text's: any
// point inside it hits.
class TextLayer : public Layer
{
public:
    TextLayer(const resource::ResourcePtr& font, const std::wstring& text);
    TextLayer(const resource::ResourcePtr& font, const std::wstring& text, float maxWidth, float firstLineIndent,
              uint32_t alignment, bool justifyLetters);

    void SetFont(const resource::ResourcePtr& font);
    void SetText(const std::wstring& text);
    void SetFormat(const render::TextFormat& format);
    void SetAnchors(uint32_t horizontal, uint32_t vertical);
    render::Font* GetFont() const { return mFont.As<render::Font>(); }
    const std::wstring& GetText() const { return mText; }
    const render::TextFormat& GetFormat() const { return mFormat; }

    // Moves the layer so that the top-left corner of the text's box falls on
    // whole pixels.
    void AlignToPixels();

    LWResultEnum DrawSelf(render::Graphics& graphics) override;
    void UpdateOwnRect() override;
    bool HitTestPixel(const math::Point3&) const override { return true; }

private:
    // The laid-out text's box in local space; empty without font or text.
    math::BoundingBox Measure() const;

    resource::ResourcePtr mFont;
    std::wstring mText;
    render::TextFormat mFormat;
    uint32_t mHAnchor = 0;
    uint32_t mVAnchor = 0;
};
}
