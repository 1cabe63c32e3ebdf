/*
 * Runs timed effects on enemies, towers and map areas through one clock: the base update counts
 * time and calls the overridden apply, which writes into enemies, tower bonuses or the host's
 * effects. Many effects do not undo themselves; they rewrite a field such as speedReduction on
 * each update and simply stop writing when they end. Effects bound to an enemy act on the target
 * passed in, while area effects look up whoever is inside at that moment. The two functions at the
 * end attach abilities to a spawned enemy and modifiers to a tower from their data rows.
 */
#include "Game/Combat/PZModifier.h"

#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZBullet.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Combat/PZWaveManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zv
{
PZModifier::PZModifier(std::string attributeName, float value, float duration, const void* source)
    : attributeName(std::move(attributeName)), value(value), duration(duration), source(source)
{
}

void PZModifier::update(PZCombat& combat, PZEnemy* target, float dt)
{
    if (!active)
        return;
    elapsed += dt;
    sinceApply += dt;
    // With the default period of -1 this holds on every update. Otherwise the excess is dropped:
    // with period 1.0 and steps of 0.3 the effect applies at 1.2, then at 2.4.
    if (sinceApply > period)
    {
        // Reset before apply and whatever apply decides, so an effect that declines to act waits a
        // whole period for its next chance.
        sinceApply = 0.0f;
        apply(combat, target, dt);
    }
    // Tested after apply, so the update that crosses the duration can still have an effect. A
    // duration of 0 ends on the first update with a positive step.
    if (duration != -1.0f && elapsed > duration)
        active = false;
}

DotModifier::DotModifier(float value, float duration, float period, const void* source)
    : PZModifier("health", value, duration, source)
{
    this->period = period;
}

void DotModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    if (!target)
        return;
    target->takeDamage(combat, value);
    combat.host.addSprite(L"pz/mob_dot", target->aim.x, target->aim.y, nullptr);
}

StunModifier::StunModifier(float value, float duration, const void* source)
    : PZModifier("speed", value, duration, source)
{
}

void StunModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    // Assigned, not added, so repeated updates do not pile up. The reduction is a fixed half of
    // the row's speed and does not depend on value.
    if (target)
        target->speedReduction = target->getUnitRow().speed * 0.5f;
}

HoldModifier::HoldModifier(float value, float duration, const void* source)
    : PZModifier("speed", value, duration, source)
{
}

void HoldModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    if (target)
        target->speedReduction = target->getUnitRow().speed;
}

HoldAndTeleport::HoldAndTeleport(CombatHost& host, PZTower* source)
    : PZModifier("", 0.0f, 3.0f, source), mHost(host), mTower(source)
{
}

HoldAndTeleport::~HoldAndTeleport()
{
    // Covers an early end as well, such as the enemy leaving play during the hold, when looping
    // portals would otherwise keep running.
    mHost.finishEffect(mStartPortal);
    mHost.finishEffect(mEndPortal);
}

void HoldAndTeleport::update(PZCombat& combat, PZEnemy* target, float dt)
{
    // Phases are kept in kind: 0 holds, 1 teleports, 2 lets the portals linger. The base ends the
    // modifier after 3 s; in phase 0 that end is revoked here, so the next update runs apply once
    // more with kind 1. An end in a later phase stands.
    PZModifier::update(combat, target, dt);
    if (!active && kind == 0)
    {
        active = true;
        kind = 1;
    }
}

void HoldAndTeleport::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    if (!target)
        return;
    CombatHost& host = combat.host;
    // With a duration of 3, the portal at the route's start opens once more than 2 s have passed,
    // and the one at the enemy, below, after more than 1 s. The zero ids keep each from being
    // started again on every update.
    if (duration - elapsed < 1.0f && mStartPortal == 0 && !target->route.empty())
    {
        const int first = target->route.front();
        // The first link's samples exist only for a route of two or more points; without them the
        // portal falls back to the enemy's own position.
        const std::vector<StripSample>* samples =
            target->route.size() > 1 ? host.routeSamples(first, target->route[1], target->track()) : nullptr;
        const math::Point2 at = samples && !samples->empty() ? routePositionAt(*samples, 0.0f) : target->position;
        mStartPortal = host.startLoopingEffect(CombatEffectList::Battle, "portal_1", at.x, at.y);
    }
    if (duration - elapsed < 2.0f && mEndPortal == 0)
        mEndPortal = host.startLoopingEffect(CombatEffectList::Battle, "portal_1", target->aim.x, target->aim.y - 15.0f);
    if (kind == 0)
    {
        target->speedReduction = target->getUnitRow().speed;
        return;
    }
    if (kind != 1)
        return;
    // Progress along the route is rewound as a set: link, fraction and time must agree, and the
    // link length is refreshed below for the same reason.
    target->linkIndex = 0;
    target->routeFraction = 0.0f;
    target->timeOnLink = 0.0f;
    host.playSound(L"teleportEnemy");
    // The beam must let go, since its catch is now back at the start. The pointer is null if the
    // tower left play during the hold.
    if (mTower)
        mTower->clearTarget();
    if (!target->route.empty())
        target->spawnPoint = target->route.front();
    host.startEffect(CombatEffectList::Battle, "blow_bub", target->aim.x, target->aim.y, 0.0f);
    host.finishEffect(mEndPortal);
    // Zeroed so that the destructor does not finish this portal again, and so that the next apply
    // opens a new one at the enemy's new aim point.
    mEndPortal = 0;
    if (!target->getProto().straight && target->route.size() > 1)
    {
        target->linkLength = host.linkLength(target->route[0], target->route[1]);
        target->state = PZEnemy::Walking;
    }
    else if (target->state == PZEnemy::Held)
        target->state = PZEnemy::Walking; // a straight flyer is let go as well
    // Restarting the clock matters: elapsed is already past 3 s, and the base checks it right
    // after this apply returns. With 0 against 0.5 the modifier stays active for the last phase.
    kind = 2;
    elapsed = 0.0f;
    duration = 0.5f;
}

void HoldAndTeleport::onObjectRemoved(const void* object)
{
    if (object == mTower)
        mTower = nullptr;
}

FireSplashModifier::FireSplashModifier(float value, float duration, float period, float radius, float x,
                                       float y, const void* source)
    : PZModifier("", value, duration, source)
{
    this->period = period;
    this->radius = radius;
    this->x = x;
    this->y = y;
}

void FireSplashModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    // The area is searched anew on each period, so enemies that walk in later are burnt too. Each
    // takes the full value, whatever its distance from the centre.
    std::vector<PZEnemy*> inArea;
    combat.waves.collectEnemiesNear(x, y, radius, inArea);
    for (PZEnemy* enemy : inArea)
        enemy->takeDamage(combat, value);
}

AreaDamageModifier::AreaDamageModifier(float x, float y, const void* source) : PZModifier("", 0.0f, 1.5f, source)
{
    // The kind is what tells this entry apart from other area modifiers; the inherited apply is
    // empty, so it only expires after 1.5 s.
    kind = kAreaDamageKind;
    radius = 100.0f;
    this->x = x;
    this->y = y;
}

BlastModifier::BlastModifier(PZCombat& combat, const PZBullet& bullet) : PZModifier("", 0.0f, 0.0f, bullet.tower)
{
    x = bullet.position.x;
    y = bullet.position.y;
    const PZProto* ammo = bullet.getAmmo();
    if (!ammo || !bullet.level)
        return;
    // The bullet is read only during construction, so it may be destroyed afterwards. Radius and
    // hit effect come from the ammo row, damage from the bullet's level.
    std::vector<PZEnemy*> inArea;
    combat.waves.collectEnemiesNear(x, y, ammo->r, inArea);
    for (PZEnemy* enemy : inArea)
        enemy->takeDamage(combat, bullet.level->strength);
    if (!ammo->onHit.empty())
        combat.host.startEffect(CombatEffectList::Battle, ammo->onHit, x, y, 0.0f);
}

GoldIncomerModifier::GoldIncomerModifier(PZTower& tower, int income, float period)
    : PZModifier("", 0.0f, -1.0f, &tower), income(income), mTower(tower)
{
    this->period = period;
}

void GoldIncomerModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    // The reference requires the tower to outlive this modifier, which holds while the modifier
    // sits in the tower's own list, as addTowerModifiers arranges.
    mTower.payIncome(combat);
}

namespace
{
float distanceBetween(math::Point2 a, math::Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Every enemy other than the carrier whose position is closer than reach.
template <class Action>
void forOthersNear(PZCombat& combat, const PZEnemy& carrier, float reach, Action action)
{
    // The action runs while the list is being walked, so it must not add or remove enemies. Dying
    // enemies are passed on too; an action that should spare them has to check.
    for (const auto& enemy : combat.waves.enemies)
        if (enemy.get() != &carrier && distanceBetween(enemy->position, carrier.position) < reach)
            action(*enemy);
}

// Heals a tenth of the enemy's maximum, never above it.
void healTenth(PZCombat& combat, PZEnemy& enemy)
{
    // Healing is negative damage. With a maximum of 200 the call passes -20; an enemy at 190 could
    // reach 210, which the next line cuts to 200.
    enemy.takeDamage(combat, -enemy.getMaxHealth() / 10.0f);
    enemy.health = std::min(enemy.health, enemy.getMaxHealth());
}

void makeInvisible(PZEnemy& enemy)
{
    // Only the timer and the opacity to aim for are set, not the current visibility. Setting them
    // again restarts the two seconds instead of adding to them.
    enemy.invisibleTime = 2.0f;
    enemy.visibilityTarget = 0.4f;
}

// The reach of a tower's aura: half its level's r times the spot's
// "radius_mult" as read (0 when the spot has none).
float auraReach(const PZTower& tower)
{
    // For example, r 200 with a multiplier of 1.5 gives 200 * 0.5 * 1.5 = 150.
    return tower.currentLevel().r * 0.5f * tower.spot.radiusMult;
}

void setArea(PZModifier& modifier, float x, float y, float radius)
{
    modifier.x = x;
    modifier.y = y;
    modifier.radius = radius;
}
}

EnemyAbility::EnemyAbility(float period) : PZModifier("", 0.0f, -1.0f, nullptr)
{
    // Marks the modifier as an ability. The duration of -1 passed to the base keeps it from ever
    // timing out.
    ability = true;
    this->period = period;
}

void RegenModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    // Any slowing or hold blocks the healing, since both leave a nonzero speedReduction.
    if (target && target->speedReduction == 0.0f && !target->isDying() && target->health < target->getMaxHealth())
        healTenth(combat, *target);
}

void HealerModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    if (!target || target->speedReduction != 0.0f || target->isDying())
        return;
    bool healed = false;
    forOthersNear(combat, *target, target->getProto().r, [&](PZEnemy& enemy) {
        if (enemy.isDying() || enemy.health >= enemy.getMaxHealth())
            return;
        healTenth(combat, enemy);
        combat.host.addSprite(L"pz/mob_heal", enemy.aim.x, enemy.aim.y, &enemy);
        healed = true;
    });
    // Entered once after the pass, however many were healed, and not at all when nobody near was
    // hurt.
    if (healed)
        target->enterSpecial();
}

void HasteAreaModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    if (!target || target->isDying())
        return;
    // Both fields are assigned, so several carriers in reach refresh the five seconds but do not
    // multiply the speed beyond 2.
    forOthersNear(combat, *target, target->getProto().r, [](PZEnemy& enemy) {
        enemy.speedFactorTarget = 2.0f;
        enemy.hasteTime = 5.0f;
    });
}

InvisibleModifier::InvisibleModifier(float period) : EnemyAbility(period)
{
    // This works for cooldowns below 100 s; later applications follow the normal period.
    sinceApply = 100.0f; // the first update applies
}

void InvisibleModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    if (target && !target->isDying())
        makeInvisible(*target);
}

void InvisibleAreaModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    if (target && !target->isDying())
        forOthersNear(combat, *target, target->getProto().r, makeInvisible);
}

// The draw is made once per carrier, so summoners of one kind fall out of step: a cooldown of 8
// with a draw of 0.5 gives a steady period of 12 s.
ShamanModifier::ShamanModifier(float cooldown, float random01) : EnemyAbility(cooldown * (1.0f + random01)) {}

void ShamanModifier::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    if (!target || target->speedReduction != 0.0f)
        return;
    // The ammoid of a summoner's row names the row that describes its portal; without that row the
    // summoner neither changes state nor opens anything.
    const PZProto* portalRow = combat.protos().findById(target->getProto().ammoid);
    if (!portalRow)
        return;
    target->state = PZEnemy::Special;
    target->animationTime = 0.0f;
    combat.addAreaModifier(std::make_unique<ShamanPortal>(combat, *target, *portalRow));
}

ShamanPortal::ShamanPortal(PZCombat& combat, const PZEnemy& summoner, const PZProto& portalRow)
    : PZModifier("", 0.0f, portalRow.cooldown, &summoner),
      mHost(combat.host),
      mRoute(summoner.route),
      mLinkIndex(summoner.linkIndex),
      mRouteFraction(summoner.routeFraction),
      mTimeOnLink(summoner.timeOnLink),
      mLinkLength(summoner.linkLength),
      mSpawnPoint(summoner.spawnPoint),
      mPosition(summoner.position),
      mWave(summoner.entry ? summoner.entry->wave : nullptr),
      mTrackY(summoner.entry ? summoner.entry->y : 0.0f)
{
    // The portal row's speed serves as the interval between summons and its cooldown as the
    // lifetime: speed 2 and cooldown 5 bring out enemies a little after 2 s and 4 s.
    period = portalRow.speed;
    // The summoner may die while the portal stays open.
    source = nullptr;
    if (!portalRow.onFire.empty())
        mEffect = mHost.startLoopingEffect(CombatEffectList::Battle, portalRow.onFire, mPosition.x, mPosition.y);
}

ShamanPortal::~ShamanPortal()
{
    mHost.finishEffect(mEffect);
}

void ShamanPortal::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    // A negative link index becomes a huge unsigned number in the cast and is refused here as
    // well. A summoner without a wave entry leaves mWave null, and its portal brings out nothing.
    if (!mWave || static_cast<size_t>(mLinkIndex) >= mRoute.size() || !combat.protos().findById(kSummonedUnitId))
        return;
    PZWaveEntry& entry = mWave->addEntryInPlay(kSummonedUnitId, mTrackY, 1);
    PZEnemy* summoned = combat.host.spawnEnemy(entry, mRoute[static_cast<size_t>(mLinkIndex)]);
    if (!summoned)
        return;
    summoned->tier = 0;
    // The spawn call places the enemy by route point only, so the summoner's saved progress is
    // written over it; the enemy then continues from the middle of the link, where the portal
    // stands.
    summoned->linkIndex = mLinkIndex;
    summoned->routeFraction = mRouteFraction;
    summoned->spawnPoint = mSpawnPoint;
    summoned->route = mRoute;
    summoned->linkLength = mLinkLength;
    summoned->timeOnLink = mTimeOnLink;
    summoned->position = mPosition;
}

MagicTowerBoost::MagicTowerBoost(PZTower& tower) : PZModifier("", 0.0f, -1.0f, &tower), mTower(tower) {}

void MagicTowerBoost::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    const float share = mTower.currentLevel().speed / 100.0f;
    const float reach = auraReach(mTower);
    for (const auto& tower : combat.towers)
    {
        if (tower.get() == &mTower || tower->isSupport() || distanceBetween(tower->position, mTower.position) > reach)
            continue;
        // Taken from the level's plain strength, so boosts add up without compounding: speed 20
        // gives a share of 0.2, and strength 50 gains 10. As this adds on every update, the bonus
        // has to be cleared between rounds of updates.
        tower->getBonus().strength += tower->currentLevel().strength * share;
        tower->getBonus().r += tower->currentLevel().r * share;
        tower->boosted = true;
    }
}

ShowInvisible::ShowInvisible(PZTower& tower) : PZModifier("", 0.0f, -1.0f, &tower), mTower(tower) {}

void ShowInvisible::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    const float reach = auraReach(mTower);
    for (const auto& enemy : combat.waves.enemies)
        if (distanceBetween(enemy->position, mTower.position) < reach)
        {
            // Both fields are needed: the first ends the invisible time, the second sends the
            // opacity back to full. Running on every update, it also undoes invisibility gained
            // inside the reach.
            enemy->invisibleTime = 0.0f;
            enemy->visibilityTarget = 1.0f;
        }
}

DotModifierArea::DotModifierArea(float value, float duration, float x, float y, float radius)
    : PZModifier("", value, duration, nullptr)
{
    setArea(*this, x, y, radius);
}

void DotModifierArea::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    std::vector<PZEnemy*> inArea;
    combat.waves.collectEnemiesNear(x, y, radius, inArea);
    // Offered on every update while the area lasts, so repeats are left to addModifier to judge. A
    // poison once taken stays with the enemy after it leaves the area.
    for (PZEnemy* enemy : inArea)
        enemy->addModifier(std::make_unique<DotModifier>(value, duration, 1.0f, nullptr));
}

MapImpassableArea::MapImpassableArea(float duration, float x, float y, float radius)
    : PZModifier("", 0.0f, duration, nullptr)
{
    setArea(*this, x, y, radius);
}

void MapImpassableArea::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    std::vector<PZEnemy*> inArea;
    combat.waves.collectEnemiesNear(x, y, radius, inArea);
    // Written on every update to whoever is inside at that time; an enemy that gets out is no
    // longer held by this area.
    for (PZEnemy* enemy : inArea)
        enemy->speedReduction = enemy->getUnitRow().speed;
}

TowersBoost::TowersBoost(float strengthPercent, float duration)
    : PZModifier("", strengthPercent / 100.0f, duration, nullptr)
{
}

TowersBoost::~TowersBoost()
{
    finishHammers();
}

void TowersBoost::finishHammers()
{
    if (mHost)
        for (CombatEffectId hammer : mHammers)
            mHost->finishEffect(hammer);
    // Emptying the list makes a second call harmless, as happens when the destructor follows
    // release.
    mHammers.clear();
}

void TowersBoost::update(PZCombat& combat, PZEnemy* target, float dt)
{
    // Remembering the earlier state catches the one update in which the spell runs out, so release
    // is called once.
    const bool wasActive = active;
    PZModifier::update(combat, target, dt);
    if (wasActive && !active)
        release(combat);
}

void TowersBoost::apply(PZCombat& combat, PZEnemy* target, float dt)
{
    for (const auto& tower : combat.towers)
    {
        tower->getBonus().strength += tower->currentLevel().strength * value;
        tower->getBonus().r += tower->currentLevel().r * value;
        // The bonus is added on every update, but the hammer is raised only the first time a tower
        // is seen. Towers built while the spell runs are picked up here too.
        if (!boosts(*tower))
        {
            mBoosted.push_back(tower.get());
            mHost = &combat.host;
            if (const CombatEffectId hammer = mHost->startLoopingEffect(CombatEffectList::Effects, "hammer",
                                                                         tower->anchor.x, tower->anchor.y - 50.0f))
                mHammers.push_back(hammer);
        }
        tower->spellBoosted = true;
    }
}

bool TowersBoost::boosts(const PZTower& tower) const
{
    return std::find(mBoosted.begin(), mBoosted.end(), &tower) != mBoosted.end();
}

void TowersBoost::release(PZCombat& combat)
{
    for (const auto& tower : combat.towers)
    {
        if (!boosts(*tower))
            continue;
        // With two overlapping spells, the first to end leaves the mark on towers the second also
        // boosts; the second clears it at its own end.
        const bool heldByAnother = std::any_of(combat.areaModifiers.begin(), combat.areaModifiers.end(), [&](const auto& other) {
            const auto* boost = dynamic_cast<const TowersBoost*>(other.get());
            return boost && boost != this && boost->active && boost->boosts(*tower);
        });
        if (!heldByAnother)
            tower->spellBoosted = false;
    }
    // Cleared only after the loop, because boosts reads this list for each tower.
    mBoosted.clear();
    finishHammers();
}

void addEnemyAbilities(PZCombat& combat, PZEnemy& enemy)
{
    const PZProto& row = enemy.getProto();
    const float cooldown = row.cooldown;
    // All abilities share the row's cooldown as their period, and one enemy may carry several.
    if (row.regen)
        enemy.modifiers.push_back(std::make_unique<RegenModifier>(cooldown));
    if (row.healer)
        enemy.modifiers.push_back(std::make_unique<HealerModifier>(cooldown));
    if (row.haste_buff)
        enemy.modifiers.push_back(std::make_unique<HasteAreaModifier>(cooldown));
    if (row.invisible)
        enemy.modifiers.push_back(std::make_unique<InvisibleModifier>(cooldown));
    if (row.invisibleArea)
        enemy.modifiers.push_back(std::make_unique<InvisibleAreaModifier>(cooldown));
    if (row.summon)
        enemy.modifiers.push_back(std::make_unique<ShamanModifier>(cooldown, combat.host.random01()));
}

void addTowerModifiers(PZTower& tower)
{
    const PZProto& level = tower.currentLevel();
    // Income and period are copied from the level now, while the boost and the reveal read the
    // current level at each apply. Entries are appended without removing earlier ones.
    if (level.goldIncome > 0)
        tower.modifiers.push_back(std::make_unique<GoldIncomerModifier>(tower, level.goldIncome, level.cooldown));
    if (level.boostTower)
        tower.modifiers.push_back(std::make_unique<MagicTowerBoost>(tower));
    if (level.showInvisible)
        tower.modifiers.push_back(std::make_unique<ShowInvisible>(tower));
}
}
