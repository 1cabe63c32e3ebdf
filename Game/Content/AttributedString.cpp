/*
 * Cuts a line of text into text and image chunks and draws them side by side. build() stores the
 * chunks with their widths already measured, and draw() and getWidth() work from those, so a
 * changed text or image shows only after the next build().
 */
#include "Game/Content/AttributedString.h"

#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Content/OwnedVector.h"

#include <utility>

namespace zv
{
void AttributedChunk::draw(render::Graphics&, const math::Transform2D&) {}

AttributedStringChunk::AttributedStringChunk(std::wstring text, render::Font* font) : mText(std::move(text))
{
    // Without a font the width stays 0, and the next chunk starts at the same place as this one.
    if (font)
        font->MeasureText(mText).Size(&mWidth, nullptr);
}

void AttributedStringChunk::draw(render::Graphics& graphics, const math::Transform2D& transform)
{
    graphics.DrawText(mText).Anchor(render::AnchorLeft, render::AnchorMiddle).ToTransform2D(transform);
}

AttributedImageChunk::AttributedImageChunk(render::Image* image) : mImage(image)
{
    // The image must not be null; build() passes on only images it has tested.
    mWidth = static_cast<float>(image->GetWidth());
}

void AttributedImageChunk::draw(render::Graphics& graphics, const math::Transform2D& transform)
{
    graphics.DrawImage(mImage).Anchor(render::AnchorLeft, render::AnchorMiddle).ToTransform2D(transform);
}

AttributedString::~AttributedString()
{
    clearOwnedVector(mChunks);
}

void AttributedString::setCharImage(wchar_t character, render::Image* image)
{
    mCharImages[character] = image;
}

void AttributedString::build()
{
    clearOwnedVector(mChunks);
    render::Font* font = mFont.As<render::Font>();
    // Marks the first character not yet in a chunk. With '$' registered, "5$+" becomes "5", the
    // image and "+".
    size_t start = 0;
    for (size_t i = 0; i < mText.size(); ++i)
    {
        auto image = mCharImages.find(mText[i]);
        if (image == mCharImages.end() || !image->second)
            continue;
        // False for an icon at the start or right after another, so no empty chunk is made between
        // them.
        if (i > start)
            mChunks.push_back(new AttributedStringChunk(mText.substr(start, i - start), font));
        mChunks.push_back(new AttributedImageChunk(image->second));
        start = i + 1;
    }
    // Added even when empty, after a closing icon; substr accepts a start equal to the size.
    mChunks.push_back(new AttributedStringChunk(mText.substr(start), font));
}

LWResultEnum AttributedString::draw(render::Graphics& graphics, const math::Transform2D& transform)
{
    // The offsets are added after the caller's transform, so they are in
    // drawn pixels: chunk widths are scaled like the chunks themselves.
    const float scaleX = transform.GetMatrix().m[0][0];
    // Chunks 30 and 20 wide at scale 2 start at -50 and 10.
    float x = -0.5f * getWidth() * scaleX;
    if (mFont)
        graphics.SetFont(mFont.As<render::Font>());
    for (AttributedChunk* chunk : mChunks)
    {
        // A fresh copy for each chunk, because x counts from the line's origin, not from the
        // previous chunk.
        math::Transform2D placed = transform;
        placed.Translate(x, 0.0f);
        chunk->draw(graphics, placed);
        x += chunk->mWidth * scaleX;
    }
    return LWResultEnum::Ok;
}

float AttributedString::getWidth() const
{
    float total = 0.0f;
    for (const AttributedChunk* chunk : mChunks)
        total += chunk->mWidth;
    return total;
}
}
