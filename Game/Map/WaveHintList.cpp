/*
 * Turns spawn points into picture frames kept inside the playing area, tests clicks against them
 * and writes a countdown beside each. The rectangle fixed when a hint is added serves both the
 * click test and the text position, so the two agree. The countdown is the difference between
 * hintTime, which the owner sets, and the wave time passed to each draw.
 */
#include "Game/Map/WaveHintList.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Content/Geometry.h"
#include "Game/Content/LocalStrings.h"

#include <algorithm>

namespace zv
{
namespace
{
constexpr float kTopBar = 100.0f;
constexpr float kBottomBar = 668.0f;
}

WaveHintList::WaveHintList(render::Image* image) : mImage(image) {}

void WaveHintList::add(math::Point2 point)
{
    if (!mImage)
        return;
    const float w = static_cast<float>(mImage->GetWidth());
    const float h = static_cast<float>(mImage->GetHeight());
    // Clamped to the field and then cut to whole pixels, so 123.7 becomes 123.
    float x = static_cast<float>(static_cast<int>(std::clamp(point.x, 0.0f, kFieldWidth)));
    float y = static_cast<float>(static_cast<int>(std::clamp(point.y, 0.0f, kFieldHeight)));
    if (x + w > kFieldWidth)
        x = kFieldWidth - w;
    // With a picture 64 high, a y of 30 becomes 100, and a y of 650 becomes 604 so that the lower
    // edge rests on 668.
    if (y < kTopBar)
        y = kTopBar;
    else if (y + h > kBottomBar)
        y = kBottomBar - h;

    auto hint = std::make_unique<PZFrameEntry>();
    hint->mImage = mImage;
    hint->mName = L"wave_hint";
    hint->mRect = {x, y, w, h};
    // The transform holds the picture's centre, while mRect keeps the top-left corner.
    hint->mTransform.Translate(x + w / 2.0f, y + h / 2.0f);
    mHints.push_back(std::move(hint));
}

bool WaveHintList::hitTest(float x, float y) const
{
    return std::any_of(mHints.begin(), mHints.end(),
                       [x, y](const std::unique_ptr<PZFrameEntry>& hint)
                       {
                           const math::RectF& r = hint->mRect;
                           return r.x < x && x < r.x + r.width && r.y < y && y < r.y + r.height;
                       });
}

void WaveHintList::drawTexts(render::Graphics& graphics, render::Font* font, float waveTime) const
{
    if (font)
        graphics.SetFont(font);
    graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
    for (size_t k = 0; k < mHints.size(); ++k)
    {
        const math::RectF& r = mHints[k]->mRect;
        const std::wstring text = waveHintText(hintTime - waveTime);
        // Each further hint lifts its text by 25, so hints at the same point do not write over
        // each other.
        const float y = r.y + r.height / 2.0f - 25.0f * static_cast<float>(k);
        const bool left = r.x < kFieldWidth / 2.0f;
        const float x = left ? r.x + r.width / 2.0f + 32.0f : r.x - r.width / 2.0f - 32.0f;
        graphics.DrawText(text)
            .Anchor(left ? render::AnchorLeft : render::AnchorRight, render::AnchorMiddle)
            .Translate(x, y);
    }
}

std::wstring waveHintText(float secondsLeft)
{
    // The cast cuts towards zero: 3.9 shows 3, and everything between -1 and 1 counts as 0, so the
    // incoming text also covers the moment just after the start.
    const int seconds = static_cast<int>(secondsLeft);
    if (seconds == 0)
        return LocalStrings::Instance()->get(L"game_incoming");
    return LocalStrings::Instance()->get(L"game_nextwave") + std::to_wstring(seconds);
}
}
