/*
 * Applies a spell in two phases: cast works once, with the numbers passed in, and update then
 * works each frame with the stored row. Both record the enemies they hurt in hitList, which keeps
 * one enemy from being hurt twice. The position has to be set before cast, because the areas are
 * created there.
 */
#include "Game/Combat/PZSpell.h"

#include "Core/Base/Log.h"
#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZModifier.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"

#include <algorithm>

namespace zv
{
// The row is borrowed, so the store must keep it for as long as the spell lives.
PZSpell::PZSpell(PZCombat& combat, int id) : spellId(id), mRow(combat.protos().findById(id))
{
    if (!mRow)
    {
        LW_LOG(L"spell %d has no row in the ammo sheet; it is not cast.\n") << id;
        alive = 0;
    }
}

void PZSpell::cast(PZCombat& combat, const PZProto& s)
{
    if (!mRow)
        return;
    const float x = position.x;
    const float y = position.y;
    // The areas keep the row's diameter "r", as collectEnemiesNear takes it.
    const float area = s.r;
    if (s.firesplash)
        combat.addAreaModifier(std::make_unique<FireSplashModifier>(s.strength, s.speed, 1.0f, area, x, y, nullptr));
    // Without splash nobody enters hitList here, so enemies already in the area are hurt by the
    // next update instead.
    if (s.splash)
    {
        std::vector<PZEnemy*> inArea;
        combat.waves.collectEnemiesNear(x, y, s.r, inArea);
        for (PZEnemy* enemy : inArea)
        {
            enemy->takeDamage(combat, s.strength);
            hitList.push_back(enemy);
        }
    }
    if (s.hold)
        combat.addAreaModifier(std::make_unique<MapImpassableArea>(s.speed, x, y, area));
    if (s.dot)
        combat.addAreaModifier(std::make_unique<DotModifierArea>(s.strength, s.speed, x, y, area));
    if (s.boostTower)
        combat.addAreaModifier(std::make_unique<TowersBoost>(s.strength, s.speed));
    combat.host.tutorialEvent("spell_casted");
}

bool PZSpell::wasHit(const PZEnemy& enemy) const
{
    // Compares addresses only; the stored pointers are not read through.
    return std::find(hitList.begin(), hitList.end(), &enemy) != hitList.end();
}

void PZSpell::update(PZCombat& combat, float dt)
{
    if (!mRow)
    {
        alive = 0;
        return;
    }
    animationTime += dt;
    // The end is tested before the damage, so a row with a speed of 0 ends at its first update
    // without a lingering hit.
    if (animationTime >= mRow->speed)
    {
        alive = 0;
        return;
    }
    std::vector<PZEnemy*> inArea;
    combat.waves.collectEnemiesNear(position.x, position.y, mRow->r, inArea);
    for (PZEnemy* enemy : inArea)
    {
        if (wasHit(*enemy))
            continue;
        enemy->health -= mRow->strength;
        if (mRow->stun)
            enemy->modifiers.push_back(std::make_unique<StunModifier>(0.0f, mRow->speed, nullptr));
        hitList.push_back(enemy);
    }
}
}
