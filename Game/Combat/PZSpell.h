#pragma once

// A cast spell: a bullet without tower or target that lives in the bullet
// list at the point it was cast. Casting applies its one-shot effects with
// the player's upgrades; while it lasts, its area hurts each enemy that
// walks in once, with the stored (not upgraded) numbers.

#include "Game/Combat/PZBullet.h"

namespace zv
{
class PZCombat;
class PZProto;

class PZSpell : public PZBullet
{
public:
    // A spell of the ammo row with that id, at (0, 0) until placed. An id
    // without a row gives a spell that ends at its first update, logged.
    PZSpell(PZCombat& combat, int spellId);

    // The one-shot effects at the spell's position, from the upgraded copy
    // of its row: burning ground, the splash hit, the hold, poison and tower
    // boost areas; then the tutorial hears of the cast. The enemies hit now
    // are not hit again by the lingering area.
    void cast(PZCombat& combat, const PZProto& upgraded);
    // The lingering area: alive while the time since the cast is below the
    // row's duration ("speed"); each enemy in it not yet hit loses the row's
    // strength at once (and is stunned when the row stuns).
    void update(PZCombat& combat, float dt) override;

    // The stored row; null when the id named none.
    const PZProto* getRow() const { return mRow; }

    int spellId = 0;

private:
    bool wasHit(const PZEnemy& enemy) const;

    const PZProto* mRow = nullptr; // not owned: the prototype store's
};
}
