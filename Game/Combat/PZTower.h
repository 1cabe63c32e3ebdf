#pragma once

// One tower on a build spot: its level and per-frame bonus record, range,
// target choice, turning in 32 sectors, firing (bullets or a beam), income,
// tiers and upgrades.

#include "Core/Math/Point.h"
#include "Game/Combat/CombatHost.h"

#include <memory>
#include <vector>

namespace render
{
class Graphics;
class Image;
}

namespace zv
{
class PZCombat;
struct PZDrawLists;
class PZEnemy;
class PZFrameEntry;
class PZModifier;
class PZProto;

// The build spot's parameters a tower reads (0 when absent).
struct TowerSpotParams
{
    float radiusMult = 0.0f;
    float damageMult = 0.0f; // a multiplier of the hit damage; 0 or 1 leave it as it is
    float incomeMult = 0.0f;
};

class PZTower
{
public:
    enum State : int
    {
        Idle = 0,
        TurningAway = 1,
        Firing = 3,
        Aiming = 4,
        AfterBeam = 5,
        AfterArc = 7,
        Waiting = 9,
    };
    static constexpr float kSectorDegrees = 11.25f;
    static constexpr int kArcAmmoId = 2003;

    PZTower();
    ~PZTower();
    PZTower(const PZTower&) = delete;
    PZTower& operator=(const PZTower&) = delete;

    void setProto(PZCombat& combat, const PZProto& type);
    // -1: the current level; another level: its child row or null.
    const PZProto* getProto(int level) const;
    const PZProto& currentLevel() const { return *mLevelRow; }
    const PZProto& getType() const { return *mType; }
    PZProto& getBonus() { return *mBonus; }
    float getRange() const;
    void findTargetsInRange(PZCombat& combat, float extra, std::vector<PZEnemy*>& out) const;
    PZEnemy* chooseTarget(const PZCombat& combat, const std::vector<PZEnemy*>& list, PZEnemy* current,
                          bool preferSelection) const;
    void update(PZCombat& combat, float dt);
    void rebuildModifiers(PZCombat& combat);
    void clearTarget();
    void fire(PZCombat& combat);
    void payIncome(PZCombat& combat);
    void upgrade(PZCombat& combat, int level, float price);
    void buyTier(PZCombat& combat);
    // Adds the bought tiers to the bonus record; run every frame after the reset.
    void addTierBonus();
    // A bought rate-of-fire step: the reload shrinks by the percentage.
    void addCooldownUpgrade(float percent);
    // The cooldown until the next shot after this one.
    float reloadTime() const;
    // Where a beam leaves the tower.
    math::Point2 firingPoint() const;
    // The enemy leaves play.
    void forgetEnemy(PZEnemy& enemy);
    bool isSupport() const;
    bool holdsBeam() const { return !mBeam.expired(); }
    // Drawing (PZTowerDraw.cpp): hands the frame of the facing or the
    // animation to the ground sprites; a level without a sprite set draws
    // nothing.
    void draw(PZDrawLists& lists);
    // The same frame drawn at once, so that the tower of an open ring menu
    // shows above the menu's range disc.
    void drawAboveMenu(render::Graphics& graphics);
    // The level's stars (starImage, drawn once per star) right of the
    // tower and, while boosted, the boost icon above it.
    void drawOverlay(render::Graphics& graphics, render::Image* starImage, render::Image* boostIcon) const;

    bool spellBoosted = false;
    float width = 0.0f;
    float height = 0.0f;
    int state = Waiting;
    math::Point2 position;
    math::Point2 anchor;
    float fade = 0.0f;
    float fadeRate = 1.5f;
    float targetAngle = 0.0f;
    float facing = 0.0f;
    int facingSector = 0;
    float animationTime = 0.0f;
    bool disabled = false;
    bool debuffed = false;
    bool boosted = false;
    PZEnemy* target = nullptr; // not owned
    TowerSpotParams spot;
    int tierCount = 0;
    int level = 0;
    std::vector<std::unique_ptr<PZModifier>> modifiers;
    float waitTime = 0.0f;
    float cooldownTime = 0.0f;

private:
    void turn(float dt, bool inRange);
    void reachFacing(bool inRange);
    void updateAuras(PZCombat& combat);
    void updateState(PZCombat& combat, float dt);
    void afterShot(PZCombat& combat);
    float animationLength(const std::string& name) const;
    // The frame the tower shows now, placed on its anchor; null without one.
    std::unique_ptr<PZFrameEntry> makeFrameEntry();

    const PZProto* mType = nullptr; // not owned
    const PZProto* mLevelRow = nullptr; // not owned; the current level
    std::unique_ptr<PZProto> mBonus;
    std::weak_ptr<CombatBeam> mBeam; // the effect list owns it
    CombatSpriteId mDisableSprite = 0;
    CombatSpriteId mDebuffSprite = 0;
    std::vector<PZEnemy*> mInRange; // scratch of the frame, reused
    std::vector<PZEnemy*> mNear;
};

// degrees(atan2(dx, dy)) in [0, 360): 0 down the canvas, 90 to the right.
float combatAngle(math::Point2 from, math::Point2 to);
// int(a / 11.25 + 0.5): 32 sectors, 360 falling in sector 32.
int angleSector(float angle);
}
