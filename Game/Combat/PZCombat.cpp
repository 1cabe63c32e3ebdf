/*
 * Runs one combat step over the towers, area modifiers, enemies, bullets and waves, and keeps the
 * pointers between them valid. The order in step matters: bonuses are cleared before anything can
 * add to them, and bullets fly after the enemies have moved. Range searches share a list of
 * enemies sorted by x, which is rebuilt on the first search after invalidateTargets. Towers and
 * enemies are pointed to from many places, so removeTower and forgetEnemy clear those references
 * first.
 */
#include "Game/Combat/PZCombat.h"

#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZModifier.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZTower.h"

#include <algorithm>

namespace zv
{
PZCombat::PZCombat(CombatHost& host) : host(host) {}

PZCombat::~PZCombat() = default;

void PZCombat::step(float dt, float unscaled)
{
    unscaledStep = unscaled;
    invalidateTargets();
    // A separate pass over all towers: resetting each one just before its own update would wipe
    // out what modifiers or earlier towers had given it in this step.
    for (auto& tower : towers)
    {
        resetCombatStats(tower->getBonus());
        tower->boosted = false;
        tower->addTierBonus();
    }
    // Area modifiers and towers may add area modifiers while they run.
    for (size_t i = 0; i < areaModifiers.size(); ++i)
        areaModifiers[i]->update(*this, nullptr, dt);
    for (size_t i = 0; i < towers.size(); ++i)
    {
        host.applyUpgrades(*towers[i]);
        towers[i]->update(*this, dt);
    }
    waves.updateModifiers(*this, dt);
    // Enemies raised or summoned during the pass are appended: walk by index.
    for (size_t i = 0; i < waves.enemies.size(); ++i)
        waves.enemies[i]->update(*this, dt);
    // The enemies have moved, so searches made by bullets must not use the old x order.
    invalidateTargets();
    bullets.update(*this, dt);
    std::erase_if(areaModifiers, [](const auto& modifier) { return !modifier->active; });
    waves.update(*this, dt);
    // Slowing does not carry over; whatever slows an enemy has to apply it again in the next step.
    for (auto& enemy : waves.enemies)
        enemy->speedReduction = 0.0f;
}

PZTower& PZCombat::addTower(std::unique_ptr<PZTower> tower)
{
    towers.push_back(std::move(tower));
    // The reference is taken before sorting, which moves the owning pointers but not the tower.
    // Afterwards back() may be another one: adding boost tower C to A (boost), B (plain) gives A,
    // C, B.
    PZTower& added = *towers.back();
    sortTowers();
    return added;
}

void PZCombat::removeTower(PZTower& tower)
{
    // The held enemy is freed while the tower still knows it, as clearTarget below drops the
    // target.
    if (tower.holdsBeam() && tower.target)
    {
        tower.target->removeModifiersFrom(&tower);
        tower.target->state = PZEnemy::Walking;
    }
    tower.clearTarget(); // a playing beam finishes
    bullets.onTowerRemoved(*this, tower);
    for (auto& modifier : areaModifiers)
        if (modifier->source == &tower)
            modifier->source = nullptr;
    // Deletes the tower, so the caller's reference is invalid from here on.
    std::erase_if(towers, [&](const auto& owned) { return owned.get() == &tower; });
}

void PZCombat::sortTowers()
{
    // Boost towers come first and so update before the others; the stable sort keeps the existing
    // order within both groups.
    std::stable_sort(towers.begin(), towers.end(), [](const auto& a, const auto& b) {
        return a->currentLevel().boostTower && !b->currentLevel().boostTower;
    });
}

void PZCombat::clearLevel()
{
    // Bullets go first because they point at both enemies and towers.
    bullets.clear();
    areaModifiers.clear();
    waves.enemies.clear();
    towers.clear();
    invalidateTargets();
}

void PZCombat::forgetEnemy(PZEnemy& enemy)
{
    invalidateTargets();
    bullets.forgetEnemy(enemy);
    for (auto& tower : towers)
        tower->forgetEnemy(enemy);
}

void PZCombat::rebuildTargets()
{
    mTargets.clear();
    const auto& enemies = waves.enemies;
    for (size_t i = 0; i < enemies.size(); ++i)
        mTargets.push_back({enemies[i]->position.x, static_cast<unsigned>(i), enemies[i].get()});
    std::sort(mTargets.begin(), mTargets.end(), [](const TargetSlot& a, const TargetSlot& b) { return a.x < b.x; });
    mTargetsValid = true;
}

void PZCombat::findTargets(math::Point2 at, float reach, bool flyersAllowed, std::vector<PZEnemy*>& out)
{
    out.clear();
    if (reach <= 0.0f)
        return;
    if (!mTargetsValid)
        rebuildTargets();
    // Skips straight to the first enemy that can be in reach: at x 100 with a reach of 50, only
    // those from 50 to 150 are looked at.
    const auto first = std::lower_bound(mTargets.begin(), mTargets.end(), at.x - reach,
                                        [](const TargetSlot& slot, float x) { return slot.x < x; });
    // Comparing squares avoids a root. The edge itself is outside: at a reach of 50, an enemy 30
    // across and 40 down gives 2500, which is not below 2500.
    const float reachSquared = reach * reach;
    mFound.clear();
    for (auto it = first; it != mTargets.end() && it->x <= at.x + reach; ++it)
    {
        const PZEnemy& enemy = *it->enemy;
        if (enemy.invisibleTime > 0.0f || enemy.isDying() || (!flyersAllowed && enemy.isFlyer()))
            continue;
        const float dx = enemy.position.x - at.x;
        const float dy = enemy.position.y - at.y;
        if (dx * dx + dy * dy < reachSquared)
            mFound.push_back(*it);
    }
    // Puts the finds back into the order of the enemy list, so the result does not depend on who
    // stands further left.
    std::sort(mFound.begin(), mFound.end(), [](const TargetSlot& a, const TargetSlot& b) { return a.listIndex < b.listIndex; });
    for (const TargetSlot& slot : mFound)
        out.push_back(slot.enemy);
}

void PZCombat::addAreaModifier(std::unique_ptr<PZModifier> modifier)
{
    areaModifiers.push_back(std::move(modifier));
}
}
