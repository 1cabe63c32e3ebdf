/*
 * Runs the cooldown of one spell and draws the button to match. A cast calls startCooldown, which
 * sets pressState to 1 and loads clock with the upgraded cooldown; update counts clock down and
 * hands over to becomeReady, which clears both through resetCooldown and plays the flash.
 * isClickable goes by pressState while draw goes by clock, so the two must change together. The
 * sheet row is looked up by spellKey at each use, and a missing row yields null pictures and a
 * cooldown of 0.
 */
#include "Game/Screens/HUDSpellButton.h"

#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Framework/GameApplication.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZSpellSheet.h"
#include "Game/Combat/UpgradeCatalogue.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Screens/ScreenText.h"

#include <algorithm>

namespace zv
{
namespace
{
// The icon is shown this wide whatever its picture's size.
constexpr float kShownWidth = 70.0f;

float contentScale()
{
    return framework::gGameApplication ? framework::gGameApplication->GetImageContentScale() : 1.0f;
}
}

HUDSpellButton::HUDSpellButton(PZMap& map, int key) : spellKey(key), mMap(map)
{
    clock = 0.0f;
    scale = 1.0f;
    hovered = 0;
    pressState = 0;
}

HUDSpellButton::~HUDSpellButton() = default;

const PZSpellInfo* HUDSpellButton::spellRow() const
{
    return mMap.getSpellSheet().findByKey(spellKey);
}

render::Image* HUDSpellButton::icon() const
{
    const PZSpellInfo* row = spellRow();
    return row ? row->image1.get() : nullptr;
}

render::Image* HUDSpellButton::shade() const
{
    const PZSpellInfo* row = spellRow();
    return row ? row->image2.get() : nullptr;
}

bool HUDSpellButton::usable() const
{
    return spellKey != kTowerSpellKey || !mMap.getCombat().towers.empty();
}

float HUDSpellButton::storedCooldown() const
{
    const PZSpellInfo* row = spellRow();
    const PZProtoStore* store = mMap.getProtoStore();
    const PZProto* stored = row && store ? store->findById(row->spellId) : nullptr;
    return stored ? stored->cooldown : 0.0f;
}

bool HUDSpellButton::contains(int x, int y)
{
    const render::Image* image = icon();
    if (!image || image->GetWidth() <= 0)
        return false;
    // The factor that brings the picture to the shown width also gives its height: a picture 140
    // by 120 has k = 0.5 and reaches 30 pixels above and below the centre. The width test above
    // keeps this division from dividing by zero.
    const float k = kShownWidth / static_cast<float>(image->GetWidth());
    const float halfHeight = k * static_cast<float>(image->GetHeight()) / 2.0f;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return centreX - kShownWidth / 2.0f <= px && px <= centreX + kShownWidth / 2.0f && centreY - halfHeight <= py &&
           py <= centreY + halfHeight;
}

bool HUDSpellButton::isClickable(int x, int y)
{
    return contains(x, y) && !isCoolingDown() && usable();
}

void HUDSpellButton::onMouseMove(int x, int y)
{
    hovered = contains(x, y) ? 1 : 0;
}

void HUDSpellButton::startCooldown()
{
    // Set before the lookups, so clicks are refused even when they find nothing. The clock then
    // stays 0 and the next update ends the cooldown at once.
    pressState = 1;
    clock = 0.0f;
    const PZSpellInfo* row = spellRow();
    const PZProtoStore* store = mMap.getProtoStore();
    if (!row || !store)
        return;
    if (const std::unique_ptr<PZProto> upgraded = mMap.getUpgradeCatalogue().createUpgradedProto(*store, row->spellId))
        clock = upgraded->cooldown;
}

void HUDSpellButton::resetCooldown()
{
    pressState = 0;
    clock = 0.0f;
}

void HUDSpellButton::becomeReady()
{
    resetCooldown();
    // An emitter that still plays is reused, so a button holds at most one flash.
    if (!readyEffect)
        readyEffect = render::ParticleSystem::Instance()->CreateEmitter("blik_6");
    if (!readyEffect)
        return;
    readyEffect->SetPosition({centreX, centreY}, 1);
    readyEffect->SetState(render::ParticlePlaying);
}

void HUDSpellButton::update(float dt)
{
    if (isCoolingDown())
    {
        // At game speed 2, half a second takes a whole second off the cooldown. The flash below
        // advances by plain dt instead.
        clock -= mMap.getGameSpeed() * dt;
        if (clock <= 0.0f)
            becomeReady();
    }
    updateHoverZoom(dt);
    if (readyEffect)
    {
        readyEffect->Update(dt);
        if (readyEffect->GetState() != render::ParticlePlaying)
            readyEffect.reset();
    }
}

void HUDSpellButton::draw(render::Graphics* graphics)
{
    render::Image* ready = icon();
    render::Image* shaded = shade();
    const float s = contentScale();
    const float t = clock;
    if (t > 0.0f && ready && shaded)
    {
        const float w2 = static_cast<float>(shaded->GetWidth());
        const float h2 = static_cast<float>(shaded->GetHeight());
        const float cornerX = centreX - static_cast<float>(ready->GetWidth() / 2) * s;
        const float cornerY = centreY - static_cast<float>(ready->GetHeight() / 2) * s;
        // A stored cooldown of 0 (an upgrade alone gives one) shades the whole icon.
        const float total = storedCooldown();
        // The share is taken of the stored cooldown, not the upgraded one: with 10 stored and 8
        // after upgrades the shade starts at 0.8 of the height. The cap at 1 keeps an upgraded
        // cooldown longer than the stored one from reading past the picture's lower edge.
        const float f = total > 0.0f ? std::min(t / total, 1.0f) : 1.0f;
        graphics->DrawImagePartStretched(ready, {0.0f, 0.0f, w2, h2}, {cornerX, cornerY, w2 * s, h2 * s});
        if (f > 0.0f)
            graphics->DrawImagePartStretched(shaded, {0.0f, 0.0f, w2, h2 * f}, {cornerX, cornerY, w2 * s, h2 * f * s});
        const resource::ResourcePtr numberFont = screenFont(ScreenFontDefault);
        if (render::Font* numbers = numberFont.As<render::Font>())
            graphics->SetFont(numbers);
        // Adding one before cutting the fraction keeps 0 from showing while the clock runs: 3.2
        // shows 4 and 0.4 shows 1.
        const std::wstring seconds = decimalText(static_cast<int>(t + 1.0f));
        graphics->DrawText(seconds)
            .Anchor(render::AnchorCenter, render::AnchorMiddle)
            .Translate(cornerX + (w2 / 2.0f) * s, cornerY + (h2 / 2.0f) * s);
    }
    else if (render::Image* image = usable() ? ready : shaded)
    {
        math::Transform2D placement;
        // Scaled before it is moved, so the zoom leaves the centre where it is.
        placement.Scale(scale * s, scale * s);
        placement.Translate(centreX, centreY);
        graphics->DrawImage(image).Anchor(render::AnchorCenter, render::AnchorMiddle).ToTransform2D(placement);
    }
    if (readyEffect)
        graphics->DrawParticles(readyEffect.get());
}
}
