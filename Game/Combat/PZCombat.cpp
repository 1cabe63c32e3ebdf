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
    bullets.update(*this, dt);
    std::erase_if(areaModifiers, [](const auto& modifier) { return !modifier->active; });
    waves.update(*this, dt);
    for (auto& enemy : waves.enemies)
        enemy->speedReduction = 0.0f;
}

PZTower& PZCombat::addTower(std::unique_ptr<PZTower> tower)
{
    towers.push_back(std::move(tower));
    PZTower& added = *towers.back();
    sortTowers();
    return added;
}

void PZCombat::removeTower(PZTower& tower)
{
    if (tower.holdsBeam() && tower.target)
    {
        tower.target->removeModifiersFrom(&tower);
        tower.target->state = PZEnemy::Walking;
    }
    bullets.onTowerRemoved(*this, tower);
    for (auto& modifier : areaModifiers)
        if (modifier->source == &tower)
            modifier->source = nullptr;
    std::erase_if(towers, [&](const auto& owned) { return owned.get() == &tower; });
}

void PZCombat::sortTowers()
{
    std::stable_sort(towers.begin(), towers.end(), [](const auto& a, const auto& b) {
        return a->currentLevel().boostTower && !b->currentLevel().boostTower;
    });
}

void PZCombat::clearLevel()
{
    bullets.clear();
    areaModifiers.clear();
    waves.enemies.clear();
    towers.clear();
}

void PZCombat::forgetEnemy(PZEnemy& enemy)
{
    bullets.forgetEnemy(enemy);
    for (auto& tower : towers)
        tower->forgetEnemy(enemy);
}

void PZCombat::addAreaModifier(std::unique_ptr<PZModifier> modifier)
{
    areaModifiers.push_back(std::move(modifier));
}
}
