/*
 * Moves, fades and draws short labels, each with an optional icon looked up once when the layer is
 * built. The layer's update() ages the labels and deletes the ended ones, so a pointer from add()
 * must not be kept past the label's lifetime.
 */
#include "Game/Screens/FloatingText.h"

#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Game/Content/Geometry.h"
#include "Game/Content/OwnedVector.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZResources.h"

#include <algorithm>

namespace zv
{
namespace
{
constexpr const wchar_t* kIconSet = L"pz/ui";

render::Image* iconImage(const char* state)
{
    PZResources* resources = PZResources::Instance();
    (void)resources->getSpriteSet(kIconSet); // loads the set when nothing has yet
    const PZFrameEntry* frame = resources->getFrame(kIconSet, state, L"");
    return frame ? frame->mImage : nullptr;
}
}

void FloatingText::update(float dt)
{
    if (!alive)
        return;
    age += dt;
    x += velocityX * kPixelsPerSecond * dt;
    // At the default velocity and lifetime a label rises about 11 pixels.
    y += velocityY * kPixelsPerSecond * dt;
    alive = lifetime > age;
}

void FloatingText::draw(render::Graphics& graphics)
{
    if (age > lifetime - kFadeSeconds)
        graphics.SetColorRGBA(1.0f, 1.0f, 1.0f, opacity());
    if (icon)
        graphics.DrawImage(icon).Anchor(render::AnchorCenter, render::AnchorMiddle).Translate(x, y);
    if (!text.empty())
    {
        if (measuredWidth < 0.0f)
        {
            // Set before asking for the font, so a missing font is not tried again at each draw.
            // Text changed after the first draw keeps the old width.
            measuredWidth = 0.0f;
            if (render::Font* font = graphics.GetFont())
                font->MeasureText(text).Size(&measuredWidth, nullptr);
        }
        math::Transform2D placement;
        placement.Scale(kTextScale, kTextScale);
        placement.Translate(textLeft(measuredWidth * kTextScale), y);
        graphics.DrawText(text).Anchor(render::AnchorLeft, render::AnchorMiddle).ToTransform2D(placement);
    }
    // Restores full white, so one label's fade does not tint the next.
    graphics.SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}

float FloatingText::textLeft(float drawnWidth) const
{
    // The outer max wins: a text wider than the field starts at 0 and runs off the right.
    return std::max(0.0f, std::min(x + kTextGap, kFieldWidth - drawnWidth));
}

float FloatingText::opacity() const
{
    // With lifetime 0.75, age 0.625 gives 0.5. A lifetime under a quarter second starts already
    // partly faded.
    return age > lifetime - kFadeSeconds ? (lifetime - age) / kFadeSeconds : 1.0f;
}

FloatingTextLayer::FloatingTextLayer()
{
    mIcons[kImmune] = iconImage("ui/immune");
    mIcons[kGold] = iconImage("ui/money");
}

FloatingTextLayer::~FloatingTextLayer()
{
    clearOwnedVector(mTexts);
}

FloatingText* FloatingTextLayer::add(float x, float y, int kind)
{
    auto* text = new FloatingText;
    text->x = x;
    text->y = y;
    text->kind = kind;
    // Kinds outside the table keep a null icon and draw as text alone.
    if (kind >= 0 && kind < static_cast<int>(std::size(mIcons)))
        text->icon = mIcons[kind];
    mTexts.push_back(text);
    return text;
}

void FloatingTextLayer::update(float dt)
{
    for (FloatingText* text : mTexts)
        text->update(dt);
    // A partition keeps the ended pointers intact at the tail for deletion; std::remove_if would
    // leave unspecified values there.
    auto ended = std::stable_partition(mTexts.begin(), mTexts.end(), [](const FloatingText* t) { return t->alive; });
    for (auto it = ended; it != mTexts.end(); ++it)
        delete *it;
    mTexts.erase(ended, mTexts.end());
}

void FloatingTextLayer::draw(render::Graphics& graphics, render::Font* font) const
{
    if (font)
        graphics.SetFont(font);
    for (FloatingText* text : mTexts)
        text->draw(graphics);
}
}
