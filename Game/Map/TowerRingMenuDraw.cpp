// Drawing of the ring menu: the range preview under the menu, the tower
// above it, and each entry's icon, attribute icons and price label on the
// arc, faded in and out with the menu's animation.

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/AttributedString.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZSpot.h"
#include "Game/Map/TowerRingMenu.h"

#include <cmath>
#include <numbers>

namespace zv
{
namespace
{
constexpr float kPi = 3.14f; // the menu's own angle convention
constexpr float kDiscSize = 336.0f; // "ui/radius" across
constexpr float kAttributeRadius = 35.0f;
constexpr float kLabelRise = 30.0f;
const render::Color kRangeColour(0.71f, 0.63f, 0.31f, 1.0f);
const render::Color kShortOfGold(0.94f, 0.44f, 0.44f, 1.0f);

// Draws nothing for a null image, so a picture that the lookup does not find is left out. The
// scale goes into the transform before the move, so the picture is sized about its own centre and
// the point stays where it is.
void drawCentred(render::Graphics& graphics, render::Image* image, math::Point2 at, float scale = 1.0f)
{
    if (!image)
        return;
    math::Transform2D place;
    place.Scale(scale, scale);
    place.Translate(at.x, at.y);
    graphics.DrawImage(image).Anchor(render::AnchorCenter, render::AnchorMiddle).ToTransform2D(place);
}

// Zero degrees lies straight below the centre, and the angle grows by way of the right: 90 is to
// the right, 180 above, 270 to the left.
math::Point2 onCircle(math::Point2 centre, float degrees, float r)
{
    const float a = degrees * kPi / 180.0f;
    return {centre.x + std::sin(a) * r, centre.y + std::cos(a) * r};
}

// Turns each byte into one wide character without decoding, which is enough for ASCII such as
// digits, '$' and '#'.
std::wstring widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}
}

void drawCircle(render::Graphics& graphics, float x, float y, float r)
{
    constexpr int kSegments = 36;
    const auto point = [&](int i) {
        const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / kSegments;
        return math::Point2{x + std::sin(a) * r, y + std::cos(a) * r};
    };
    // The last segment ends at point(36), a full turn from point(0), and so closes the ring.
    for (int i = 0; i < kSegments; ++i)
        graphics.DrawLine(point(i), point(i + 1));
}

float spotRadiusMult(const PZFrameEntry* spotFrame)
{
    // The cast is unchecked: the attachment of the frame must be a PZSpot or null.
    const auto* spot = spotFrame ? static_cast<const PZSpot*>(spotFrame->mAttachment) : nullptr;
    const float mult = spot ? spot->params.getFloat(L"radius_mult") : 0.0f;
    return mult != 0.0f ? mult : 1.0f;
}

void TowerRingMenu::drawRangePreview(render::Graphics& graphics, const RingMenuLook& look)
{
    if (state == Closing || !look.image)
        return;
    const PZProto* level = nullptr;
    float bonusRange = 0.0f;
    if (kind == BuildMenu && hoveredEntry && hoveredEntry->prototype)
        level = hoveredEntry->prototype.get();
    else if (kind == TowerMenu && tower)
    {
        // A hovered sell entry has no prototype and leaves level null on purpose; only without a
        // hovered entry does the tower's own level step in.
        level = hoveredEntry ? hoveredEntry->prototype.get() : towerLevel.get();
        if (!hoveredEntry && !level)
            level = &tower->currentLevel();
        bonusRange = tower->getBonus().r;
    }
    else
        return;
    const math::Point2 centre{centreX, centreY};
    // The r of a level is a diameter. With r 168 and mult 1 the 336 px disc is scaled by 0.5 to
    // 168 across, and the circle below gets the radius 84, which is the disc's edge.
    const float mult = spotRadiusMult(spotFrame);
    // The sell entry of a tower menu shows the disc at its own size and no circles.
    const float scale = level ? level->r / kDiscSize * mult : 1.0f;
    graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
    graphics.SetBlendMode(2);
    drawCentred(graphics, look.image("ui/radius"), centre, scale);
    // Set back before the early return, so the sell entry does not leave the disc's blend mode
    // behind.
    graphics.SetBlendMode(1);
    if (!level)
        return;
    const float range = level->r * 0.5f * mult;
    graphics.SetColor(kRangeColour);
    drawCircle(graphics, centre.x, centre.y, range);
    // The fraction of the timer drives both size and fade: at 2.25 the pulse has a quarter of its
    // full radius and an alpha of 0.75. With r 160, no bonus and mult 1 it grows towards 90, just
    // past the range circle at 80.
    const float pulse = timer - std::floor(timer);
    graphics.SetColor(render::Color(0.0f, 0.36f, 0.125f, 1.0f - pulse));
    drawCircle(graphics, centre.x, centre.y, (bonusRange + level->r) * 0.5f * mult * 1.125f * pulse);
}

void TowerRingMenu::draw(render::Graphics& graphics, const RingMenuLook& look)
{
    if (!alive)
        return;
    // The entries need their angles before entryPosition can place them, so the layout comes
    // first.
    layout();
    drawRangePreview(graphics, look);
    if (tower && state != Closing)
        tower->drawAboveMenu(graphics);
    if (entries.empty())
    {
        alive = false;
        return;
    }
    if (!look.image)
        return;
    // One factor moves the entries along their radius and fades them, so both parts of the
    // animation stay in step.
    const float f = animationFactor();
    const auto* spot = spotFrame ? static_cast<const PZSpot*>(spotFrame->mAttachment) : nullptr;
    for (const std::unique_ptr<RingMenuItem>& item : entries)
    {
        const math::Point2 at = entryPosition(*item, f);
        graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, f));
        drawCentred(graphics, look.image(iconName(*item)), at);

        std::string text = item->labelText;
        render::Color colour(1.0f, 1.0f, 1.0f, f);
        if (item->prototype)
        {
            const std::vector<std::string> icons = attributeIcons(*item->prototype);
            // The icons share the lower half circle from left to right, clear of the label above
            // the entry. One icon gives a share of 90 and sits at 360, straight below; two give 60
            // and sit at 330 and 390.
            const float share = 180.0f / static_cast<float>(icons.size() + 1);
            for (size_t k = 0; k < icons.size(); ++k)
                drawCentred(graphics, look.image(icons[k]),
                            onCircle(at, 270.0f + share + static_cast<float>(k) * share, kAttributeRadius));
            text = priceLabel(*item);
            if (static_cast<float>(look.gold) < shownPrice(*item))
                colour = render::Color(kShortOfGold.r, kShortOfGold.g, kShortOfGold.b, f);
        }
        else if (spot && (look.gold < spot->costGold || look.gems < spot->costReal))
            colour = render::Color(1.0f, 0.0f, 0.0f, f);
        if (text.empty())
            continue;
        const std::wstring wide = widen(text);
        // The label is kept between frames and built again only when its text differs. Font and
        // sign pictures are taken at that moment, so a change of look.font alone does not reach a
        // label already built.
        if (!item->priceLabel || item->priceLabel->mText != wide)
        {
            item->priceLabel = std::make_unique<AttributedString>();
            item->priceLabel->mText = wide;
            item->priceLabel->mFont = look.font;
            item->priceLabel->setCharImage(L'$', look.image("ui/context_money"));
            item->priceLabel->setCharImage(L'#', look.image("ui/context_gem"));
            item->priceLabel->build();
        }
        graphics.SetColor(colour);
        math::Transform2D place;
        place.Translate(at.x, at.y - kLabelRise);
        (void)item->priceLabel->draw(graphics, place); // always Ok: a missing font draws the images only
    }
    graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
}
}
