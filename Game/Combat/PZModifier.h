#pragma once

// Timed and periodic effects: the base with its timing rule, and the effects
// that tower hits and bullets create (poison, stun, hold, hold-and-teleport,
// burning ground, the splash sign, the blast), the enemies' own abilities
// (regeneration, healing, haste, invisibility, summoning), the towers' income,
// support boost and reveal aura, and the spell areas.

#include "Core/Math/Point.h"
#include "Game/Combat/CombatHost.h"

#include <string>
#include <vector>

namespace zv
{
class PZBullet;
class PZCombat;
class PZEnemy;
class PZProto;
class PZTower;
class PZWaveProto;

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
    HoldAndTeleport(CombatHost& host, PZTower* source);
    // Both portals are told to finish.
    ~HoldAndTeleport() override;
    void update(PZCombat& combat, PZEnemy* target, float dt) override;
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
    void onObjectRemoved(const void* object) override;

private:
    CombatHost& mHost;
    PZTower* mTower; // forgotten when the tower is sold
    CombatEffectId mStartPortal = 0; // at the start of the enemy's route
    CombatEffectId mEndPortal = 0;   // at the enemy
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

// The base of an enemy's own abilities: endless, applied every period
// (the carrier's cooldown), exempt from the stacking refusal.
class EnemyAbility : public PZModifier
{
public:
    explicit EnemyAbility(float period);
};

// Heals the carrier by a tenth of its maximum every period while it walks
// freely and is hurt.
class RegenModifier : public EnemyAbility
{
public:
    using EnemyAbility::EnemyAbility;
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// Heals every other hurt enemy near the carrier by a tenth of its maximum
// every period; the carrier plays its special animation when it healed any.
class HealerModifier : public EnemyAbility
{
public:
    using EnemyAbility::EnemyAbility;
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// Speeds up every other enemy near the carrier for five seconds.
class HasteAreaModifier : public EnemyAbility
{
public:
    using EnemyAbility::EnemyAbility;
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// Makes the carrier invisible for two seconds, from its first update on.
class InvisibleModifier : public EnemyAbility
{
public:
    explicit InvisibleModifier(float period);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// Makes every other enemy near the carrier invisible for two seconds.
class InvisibleAreaModifier : public EnemyAbility
{
public:
    using EnemyAbility::EnemyAbility;
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// A summoner opens a portal every period (its cooldown stretched by a
// random share) unless it is held or slowed.
class ShamanModifier : public EnemyAbility
{
public:
    ShamanModifier(float cooldown, float random01);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// A summoner's portal among the area modifiers: where the summoner stood on
// its route, it brings out one summoned enemy every period.
class ShamanPortal : public PZModifier
{
public:
    static constexpr int kSummonedUnitId = 0;

    ShamanPortal(PZCombat& combat, const PZEnemy& summoner, const PZProto& portalRow);
    // The portal's effect is told to finish.
    ~ShamanPortal() override;
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;

private:
    CombatHost& mHost;
    CombatEffectId mEffect = 0;
    std::vector<int> mRoute;
    int mLinkIndex = 0;
    float mRouteFraction = 0.0f;
    float mTimeOnLink = 0.0f;
    float mLinkLength = 0.0f;
    int mSpawnPoint = -1;
    math::Point2 mPosition;
    PZWaveProto* mWave; // not owned
    float mTrackY = 0.0f;
};

// A support tower strengthens and widens every other (not support) tower
// within its reach.
class MagicTowerBoost : public PZModifier
{
public:
    explicit MagicTowerBoost(PZTower& tower);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;

private:
    PZTower& mTower;
};

// A tower's aura that makes the enemies within its reach visible.
class ShowInvisible : public PZModifier
{
public:
    explicit ShowInvisible(PZTower& tower);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;

private:
    PZTower& mTower;
};

// A poison spell's area: every enemy in it is offered a poison of its own.
class DotModifierArea : public PZModifier
{
public:
    DotModifierArea(float value, float duration, float x, float y, float radius);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// A hold spell's area: every enemy in it stands still.
class MapImpassableArea : public PZModifier
{
public:
    MapImpassableArea(float duration, float x, float y, float radius);
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
};

// The tower-boost spell: every tower gets the share of its level's strength
// and range; the towers it boosted are marked spell-boosted until it ends.
class TowersBoost : public PZModifier
{
public:
    TowersBoost(float strengthPercent, float duration);
    // Hammers still standing are told to finish.
    ~TowersBoost() override;
    void update(PZCombat& combat, PZEnemy* target, float dt) override;
    void apply(PZCombat& combat, PZEnemy* target, float dt) override;
    bool boosts(const PZTower& tower) const;

private:
    // Clears the mark on the towers this spell marked that are still built
    // and that no other running boost spell holds.
    void release(PZCombat& combat);

    void finishHammers();

    std::vector<const PZTower*> mBoosted; // identities only: a tower may be sold meanwhile
    CombatHost* mHost = nullptr;          // known from the first apply
    std::vector<CombatEffectId> mHammers; // one over each boosted tower
};

// Appends the abilities of a newly spawned enemy's row to its modifiers
// (without the stacking check).
void addEnemyAbilities(PZCombat& combat, PZEnemy& enemy);
// The modifiers a tower's level gives it: income, support boost, reveal aura.
void addTowerModifiers(PZTower& tower);
}
