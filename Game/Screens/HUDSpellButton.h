#pragma once

// One spell button of the in-game bar: the spell's icon from the spell sheet,
// zoomed while pointed at; while its spell cools down it refuses clicks and
// shows a shade that shrinks towards the top with the seconds left written
// over it, and it flashes when the spell is ready again. Arming and casting
// are the battlefield's.

#include "Game/Screens/HUDButton.h"

#include <memory>

namespace render
{
class Image;
class ParticleEmitter;
}

namespace zv
{
class PZMap;
struct PZSpellInfo;

class HUDSpellButton : public HUDButton
{
public:
    // The key with which the button finds its row in the spell sheet. The
    // bar places it (centre, slot and name).
    HUDSpellButton(PZMap& map, int spellKey);
    ~HUDSpellButton() override;

    // While cooling down: the icon, the shade over its upper part for the
    // share of the stored cooldown left, and the whole seconds left plus
    // one; otherwise the icon (the shade when the spell cannot be used)
    // zoomed on its centre. Then the ready flash.
    void draw(render::Graphics* graphics) override;
    // The cooldown runs with the game speed and ends in becomeReady; the
    // hover zoom; the flash plays out and goes.
    void update(float dt) override;
    // Inside, not cooling down, and (for the last key) a tower stands.
    bool isClickable(int x, int y) override;
    // The icon shown 70 pixels wide about the centre, edges included.
    bool contains(int x, int y) override;
    void onMouseMove(int x, int y) override;

    // The spell was cast: the cooldown of its row with the player's
    // upgrades starts.
    void startCooldown();
    // Ends the cooldown and plays the flash "blik_6" on the button (the
    // one still playing is moved and restarted).
    void becomeReady();
    // Ends the cooldown without the flash.
    void resetCooldown();
    bool isCoolingDown() const { return pressState == 1; }
    // The row with the button's key; null when the sheet has none.
    const PZSpellInfo* spellRow() const;

    // The key that is usable only while a tower stands.
    static constexpr int kTowerSpellKey = 4;

    std::unique_ptr<render::ParticleEmitter> readyEffect; // null when none plays
    int spellKey = 0;

private:
    // The row's pictures: the icon and the shaded icon; null without a row.
    render::Image* icon() const;
    render::Image* shade() const;
    bool usable() const;
    // The cooldown of the stored row (no upgrades); 0 without a row.
    float storedCooldown() const;

    PZMap& mMap;
};
}
