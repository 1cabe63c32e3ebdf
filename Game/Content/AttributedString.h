#pragma once

// One line of text in which registered characters are drawn as small images
// (the gold and gem icons of prices). The owner sets mText and mFont, registers
// the characters, calls build() after every change and draws the line centred
// on a transform's origin.

#include "Core/Base/Result.h"
#include "Core/Math/Transform.h"
#include "Core/Resource/ResourcePtr.h"

#include <map>
#include <string>
#include <vector>

namespace render
{
class Font;
class Graphics;
class Image;
}

namespace zv
{
// One piece of the line, left-aligned at the transform's origin and
// vertically centred on it.
class AttributedChunk
{
public:
    virtual ~AttributedChunk() = default;
    virtual void draw(render::Graphics& graphics, const math::Transform2D& transform);

    float mWidth = 0.0f; // pixels
};

// Drawn with the context's current font; measured once with the string's font.
class AttributedStringChunk : public AttributedChunk
{
public:
    AttributedStringChunk(std::wstring text, render::Font* font);
    void draw(render::Graphics& graphics, const math::Transform2D& transform) override;

    std::wstring mText;
};

class AttributedImageChunk : public AttributedChunk
{
public:
    explicit AttributedImageChunk(render::Image* image);
    void draw(render::Graphics& graphics, const math::Transform2D& transform) override;

    render::Image* mImage; // not owned
};

class AttributedString
{
public:
    AttributedString() = default;
    ~AttributedString();
    AttributedString(const AttributedString&) = delete;
    AttributedString& operator=(const AttributedString&) = delete;

    // Registers or replaces the image drawn in place of a character.
    void setCharImage(wchar_t character, render::Image* image);
    // Splits mText into chunks at the registered characters.
    void build();
    // Draws the chunks one after the other, the whole line centred
    // horizontally on the transform's origin.
    LWResultEnum draw(render::Graphics& graphics, const math::Transform2D& transform);
    // The sum of the chunk widths, unscaled.
    float getWidth() const;

    std::wstring mText;
    std::vector<AttributedChunk*> mChunks; // owned
    resource::ResourcePtr mFont;           // a render::Font
    std::map<wchar_t, render::Image*> mCharImages; // not owned
};
}
