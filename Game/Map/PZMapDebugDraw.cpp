// PZMap: the debug overlays that the debug keys switch on: the reach of the
// area modifiers and the towers (with their numbers and target lines), and
// the timing of every wave's entries.

#include "Core/Render/Graphics.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZModifier.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZTower.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/ScreenFonts.h"

#include <cmath>
#include <string>

namespace zv
{
namespace
{
constexpr float kDiscSize = 336.0f; // "ui/radius" across

// The tint comes from the caller's last SetColor. An across of 168 gives a scale of 168 / 336 =
// 0.5.
void drawDisc(render::Graphics& graphics, render::Image* disc, math::Point2 at, float across)
{
    math::Transform2D place;
    place.Scale(across / kDiscSize, across / kDiscSize);
    place.Translate(at.x, at.y);
    graphics.DrawImage(disc).Anchor(render::AnchorCenter, render::AnchorMiddle).ToTransform2D(place);
}
}

void PZMap::drawRangeOverlay(render::Graphics& graphics)
{
    PZCombat& combat = getCombat();
    // Without the image only the discs are skipped; the tower numbers and target lines below are
    // still drawn.
    if (render::Image* disc = ringMenuImage("ui/radius"))
    {
        for (const std::unique_ptr<PZModifier>& modifier : combat.areaModifiers)
        {
            // A splash fades out over its life: with a duration of 2 and 0.5 elapsed its alpha is
            // 0.75. The duration test also keeps the division from a zero divisor; other modifiers
            // stay at half alpha.
            const bool splash = modifier->kind == PZModifier::kAreaDamageKind && modifier->duration > 0.0f;
            graphics.SetColor(render::Color(1.0f, 0.0f, 0.0f, splash ? 1.0f - modifier->elapsed / modifier->duration : 0.5f));
            drawDisc(graphics, disc, {modifier->x, modifier->y}, modifier->radius);
        }
        // The loop above leaves red and the last modifier's alpha set, so the colour is put back
        // before the towers.
        graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
        for (const std::unique_ptr<PZTower>& tower : combat.towers)
            drawDisc(graphics, disc, tower->position, tower->currentLevel().r);
    }
    resource::ResourcePtr font = screenFont(ScreenFontLabel);
    graphics.SetFont(font.As<render::Font>());
    graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
    for (size_t i = 0; i < combat.towers.size(); ++i)
    {
        // The number drawn is the tower's index in the combat's list, not a lasting id.
        const PZTower& tower = *combat.towers[i];
        if (font)
            graphics.DrawText(std::to_wstring(i))
                .Anchor(render::AnchorCenter, render::AnchorMiddle)
                .Translate(tower.position.x, tower.position.y);
        if (tower.target)
            graphics.DrawLine(tower.position, tower.target->position);
    }
}

void PZMap::drawWaveDebugText(render::Graphics& graphics)
{
    resource::ResourcePtr font = screenFont(ScreenFontDefault);
    if (!font)
        return;
    graphics.SetFont(font.As<render::Font>());
    graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
    const PZWaveManager& waves = getCombat().waves;
    for (size_t i = 0; i < waves.waves.size(); ++i)
    {
        const PZWaveProto& wave = *waves.waves[i];
        std::wstring line;
        for (const std::unique_ptr<PZWaveEntry>& entry : wave.entries)
        {
            // Seconds until the entry is due, negative once that time has passed. With a baseDelay
            // of 30, wave index 2, a timeout of 5, an entry offset of 4 seconds and a time of 50:
            // 60 + 5 + 4 - 50 = 19.
            const float due = waves.baseDelay * static_cast<float>(i) + static_cast<float>(wave.timeout) +
                              entry->x / PZWaveProto::kUnitsPerSecond - waves.time;
            // Adding 0.5 before the cast rounds times ahead to the nearest second, so 19.6 prints
            // as 20.
            line += L"(" + std::to_wstring(entry->id) + L", " + std::to_wstring(static_cast<int>(due + 0.5f)) + L"), ";
        }
        // The row follows the wave's index, so a wave without entries leaves its row blank.
        graphics.DrawText(line).Anchor(render::AnchorLeft, render::AnchorTop).Translate(0.0f, 20.0f * static_cast<float>(i));
    }
}
}
