#pragma once

// The combat of the level being played: towers, waves with their enemies,
// bullets and area modifiers, and the fixed order of one combat step.

#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZBullet.h"
#include "Game/Combat/PZWaveManager.h"

#include <memory>
#include <vector>

namespace zv
{
class PZEnemy;
class PZModifier;
class PZProtoStore;
class PZTower;

class PZCombat
{
public:
    explicit PZCombat(CombatHost& host);
    ~PZCombat();
    PZCombat(const PZCombat&) = delete;
    PZCombat& operator=(const PZCombat&) = delete;

    // One combat frame with the step scaled by the game speed; unscaledStep
    // drives the towers' fading.
    void step(float dt, float unscaledStep);

    // Adds a tower; it is updated from the next step on.
    PZTower& addTower(std::unique_ptr<PZTower> tower);
    // A sold tower: its bullets go, modifiers forget it, a held enemy walks on.
    void removeTower(PZTower& tower);
    // Support towers first, otherwise in building order.
    void sortTowers();
    // Everything of a level goes: towers, bullets, area modifiers, enemies.
    void clearLevel();
    // The combat's own references to an enemy that leaves play.
    void forgetEnemy(PZEnemy& enemy);
    void addAreaModifier(std::unique_ptr<PZModifier> modifier);
    // Enemies that towers may target (neither invisible nor dying) whose
    // position lies closer than reach to (x, y), in list order; flyers only
    // when allowed. Answered from an index by x, rebuilt once enemies moved.
    void findTargets(math::Point2 at, float reach, bool flyersAllowed, std::vector<PZEnemy*>& out);
    // Enemies were added, removed or moved: the target index is rebuilt on
    // the next question.
    void invalidateTargets() { mTargetsValid = false; }

    const PZProtoStore& protos() const { return host.protoStore(); }

    CombatHost& host;
    float unscaledStep = 0.0f;
    // Declared in reverse teardown order: towers go after what refers to them.
    std::vector<std::unique_ptr<PZTower>> towers;
    std::vector<std::unique_ptr<PZModifier>> areaModifiers;
    PZBulletList bullets;
    PZWaveManager waves;

private:
    struct TargetSlot
    {
        float x;
        unsigned listIndex;
        PZEnemy* enemy;
    };
    void rebuildTargets();

    std::vector<TargetSlot> mTargets; // sorted by x
    std::vector<TargetSlot> mFound; // scratch, reused
    bool mTargetsValid = false;
};
}
