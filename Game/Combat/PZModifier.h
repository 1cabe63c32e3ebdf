#pragma once

// Timed and periodic effects: the base with its timing rule, and the effects
// that tower hits and bullets create (poison, stun, hold, hold-and-teleport,
// burning ground, the splash sign, the blast, gold income).

#include <string>

namespace zv
{
class PZBullet;
class PZCombat;
class PZEnemy;
class PZTower;

class PZModifier
{
public:
    // Kind of the splash sign among the area modifiers.
    static constexpr int kAreaDamageKind = 101;

    PZModifier(std::string attributeName, float value, float duration, const void* source);
    virtual ~PZModifier() = default;
    PZModifier(const PZModifier&) = delete;
    PZModifier& operator=(const PZModifier&) = delete;

    // While active: elapsed and since-apply grow by dt; once since-apply
    // passes the period the effect applies; past the duration (unless it is
    // -1) the modifier ends. The target is null for tower and area modifiers.
    virtual void update(PZCombat& combat, PZEnemy* target, float dt);
    virtual void apply(PZCombat& combat, PZEnemy* target, float dt) {}
    // An object the modifier may point at leaves play.
    virtual void onObjectRemoved(const void* object) {}

    bool ability = false;
    int kind = 0;
    bool active = true;
    std::string attributeName;
    float value = 0.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
    float sinceApply = 0.0f;
    float period = -1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    const void* source = nullptr; // not owned
};

// Poison: damage every period, with the poison cloud on the enemy.
class DotModifier : public PZModifier
{
public:
    DotModifier(float value, float duration, float period, const void* source);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// Halves the enemy's walking speed while it lasts.
class StunModifier : public PZModifier
{
public:
    StunModifier(float value, float duration, const void* source);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// Stops the enemy while it lasts.
class HoldModifier : public PZModifier
{
public:
    HoldModifier(float value, float duration, const void* source);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// A beam tower's catch: 3 s held, then the enemy is sent back to the start of
// its route, then 0.5 s of portal effects.
class HoldAndTeleport : public PZModifier
{
public:
    explicit HoldAndTeleport(PZTower* source);
    void update(PZCombat& combat, PZEnemy* target, float dt) override;
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
    void onObjectRemoved(const void* object) override;

private:
    PZTower* mTower; // forgotten when the tower is sold
    bool mEndPortal = false;
    bool mStartPortal = false;
};

// Burning ground: damage to every enemy in the area each period.
class FireSplashModifier : public PZModifier
{
public:
    FireSplashModifier(float value, float duration, float period, float radius, float x, float y,
                       const void* source);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// The sign of a direct splash hit among the area modifiers; does nothing.
class AreaDamageModifier : public PZModifier
{
public:
    AreaDamageModifier(float x, float y, const void* source);
};

// A homing bullet that lost its target bursts where it is: the construction
// does the damage and the effect; the modifier ends after its first update.
class BlastModifier : public PZModifier
{
public:
    BlastModifier(PZCombat& combat, const PZBullet& bullet);
};

// Pays the source tower's income every period.
class GoldIncomerModifier : public PZModifier
{
public:
    GoldIncomerModifier(PZTower& tower, int income, float period);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;

    int income;

private:
    PZTower& mTower;
};
}
