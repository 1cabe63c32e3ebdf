/*
 * Runs one enemy through its life: walking, special animation, death, fading and perhaps rising
 * again as a new enemy. update drives it all: it advances the timers, turns health at or below 0
 * into die, and then lets the state decide whether the enemy moves. Damage never kills on the
 * spot; takeDamage lowers the health, and reward and explosion wait for the victim's next update.
 * A walker's progress is a link index plus a fraction of that link, from which position and aim
 * are worked out; straight flyers change their position directly.
 */
#include "Game/Combat/PZEnemy.h"

#include "Core/Base/Log.h"
#include "Core/Math/Math.h"
#include "Game/Combat/CombatHost.h"
#include "Game/Combat/Fade.h"
#include "Game/Combat/PZBullet.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZModifier.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Combat/PZWaveManager.h"
#include "Game/Content/PZSpriteSet.h"
#include "Game/Content/WholeNumbers.h"

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
const PZProto& tierRowOf(const PZProto& unitRow, int tier)
{
    // A tier without a row of its own gets the last child: with children of levels 1 and 2 in that
    // order, tier 5 uses level 2. The result refers into the store's rows, so these must outlive
    // the enemy.
    if (tier == 0 || unitRow.children.empty())
        return unitRow;
    for (const auto& child : unitRow.children)
        if (child->levelid == tier)
            return *child;
    return *unitRow.children.back();
}

float distance(math::Point2 a, math::Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool isFireAmmo(int id)
{
    return id == 2001 || id == 2002 || id == 2003;
}
}

std::wstring shadowImageFor(const PZProto& proto, bool flyer)
{
    static const std::wstring wyvern = L"pz/data/ui_parts/shadows/wywern_shadow";
    static const std::wstring dragon = L"pz/data/ui_parts/shadows/dragon_shadow";
    if (!flyer)
        return dragon;
    // The constructor passes the tier row, so these are tier row ids, while the flyer flag comes
    // from the unit row. A flyer whose id is not listed here has no shadow.
    switch (proto.id)
    {
    case 3:
    case 30:
    case 31:
    case 38:
        return wyvern;
    case 10:
    case 32:
    case 33:
        return dragon;
    default:
        return {};
    }
}

math::Point2 routePositionAt(const std::vector<StripSample>& samples, float t)
{
    if (samples.empty())
        return {};
    const size_t n = samples.size();
    // With 5 samples and t = 0.6, scaled is 2.4: the point lies 0.4 of the way from sample 2 to
    // sample 3. At t = 1 there is no next sample and the last one is returned as it is.
    const float scaled = static_cast<float>(n - 1) * std::clamp(t, 0.0f, 1.0f);
    const size_t s = std::min(static_cast<size_t>(scaled), n - 1);
    if (s + 1 < n)
    {
        const float f = scaled - static_cast<float>(s);
        return {samples[s].x + f * (samples[s + 1].x - samples[s].x), samples[s].y + f * (samples[s + 1].y - samples[s].y)};
    }
    return {samples[s].x, samples[s].y};
}

float routeFractionAhead(const std::vector<StripSample>& samples, float fraction, float distanceAhead)
{
    if (samples.size() < 2)
        return 1.0f; // nothing to walk: the link is done
    const float spacing = std::hypot(samples[1].x - samples[0].x, samples[1].y - samples[0].y);
    if (spacing <= 0.0f)
        return 1.0f;
    // With 11 samples 10 px apart, a step of 5 px adds 5 / 10 / 10 = 0.05. The result is not
    // capped at 1, because walk reads 1 or more as the end of the link.
    const float ahead = fraction + distanceAhead / spacing / static_cast<float>(samples.size() - 1);
    return std::max(0.0f, ahead);
}

// An entry's upgrade counts from 1 and the tier from 0, so upgrade 1 is the plain unit row.
PZEnemy::PZEnemy(PZCombat& combat, PZWaveEntry& entry) : tier(entry.upgrade - 1), entry(&entry)
{
    mUnitRow = combat.protos().findById(entry.id);
    if (!mUnitRow)
    {
        // Level data the game does not support; keep the enemy harmless.
        LW_LOG(L"wave entry names unit %d, which has no row; the enemy leaves at once.\n") << entry.id;
        static const PZProto empty;
        mUnitRow = &empty;
        alive = 0;
    }
    // Needs the unit row settled above, and everything below reads the tier row, so this order
    // must stay.
    mTierRow = &tierRowOf(*mUnitRow, tier);
    if (mTierRow->spriteSet)
    {
        const math::Point2 extent = getSpriteSetExtent(*mTierRow->spriteSet);
        width = extent.x;
        height = extent.y;
    }
    // A difficulty factor of 0.25 turns 200 health into 250.
    mMaxHealth = (1.0f + combat.host.difficultyFactor()) * mTierRow->health;
    health = mMaxHealth;
    // A random start within the walk animation keeps enemies that appear together from walking in
    // step.
    animationTime = combat.host.random01() * animationLength("walk");
    shadow = shadowImageFor(*mTierRow, isFlyer());
}

PZEnemy::~PZEnemy() = default;

int PZEnemy::track() const
{
    return trackForY(entry->y);
}

float PZEnemy::animationLength(const std::string& name) const
{
    // 12 frames at 8 fps last 1.5 s. The 0 for a missing animation lets update end a death at once
    // instead of waiting for it.
    if (!mTierRow->spriteSet || mTierRow->fps <= 0.0f)
        return 0.0f;
    return static_cast<float>(mTierRow->spriteSet->getFrames(name).size()) / mTierRow->fps;
}

bool PZEnemy::isHealthBarShown() const
{
    return hitTime > 0.0f && !isDying() && health != mMaxHealth && health > 0.0f;
}

float PZEnemy::healthFraction() const
{
    return mMaxHealth > 0.0f ? std::max(0.0f, health) / mMaxHealth : 0.0f;
}

bool PZEnemy::offerModifier(const PZModifier& modifier) const
{
    // Only the carried modifier's ability flag counts. A second modifier from one source is
    // therefore refused until update has dropped the first as inactive.
    return std::none_of(modifiers.begin(), modifiers.end(), [&](const auto& carried) {
        return carried->source == modifier.source && !carried->ability;
    });
}

void PZEnemy::addModifier(std::unique_ptr<PZModifier> modifier)
{
    if (offerModifier(*modifier))
        modifiers.push_back(std::move(modifier));
}

void PZEnemy::removeModifiersFrom(const void* source)
{
    // Compares addresses only and takes abilities as well, unlike the stacking check.
    std::erase_if(modifiers, [&](const auto& modifier) { return modifier->source == source; });
}

void PZEnemy::enterSpecial()
{
    if (isDying())
        return;
    state = Special;
    animationTime = 0.0f;
}

void PZEnemy::readUpperFlag(PZCombat& combat)
{
    // Past the end of the route there is no point to ask about, so the flag is 0.
    upper = linkIndex < static_cast<int>(route.size()) ? combat.host.pointParam(route[linkIndex], L"upper") : 0.0f;
}

float PZEnemy::getKillBonus(const PZCombat& combat) const
{
    float bonus = 0.0f;
    for (const auto& tower : combat.towers)
    {
        const PZProto& level = tower->currentLevel();
        // On towers with gold income the level's health is used as a percentage: 25 adds 0.25 to
        // the bonus. Several such towers in reach add up.
        if (level.goldIncome > 0 && distance(tower->position, aim) <= tower->getRange())
            bonus += level.health / 100.0f;
    }
    return bonus;
}

void PZEnemy::takeDamage(PZCombat& combat, float amount)
{
    // A dying enemy takes neither damage nor healing, so its health cannot rise again during the
    // death animation.
    if (state == Dying || state == Fading)
        return;
    health -= amount;
    hitTime = 2.5f;
    // A real hit reveals an invisible enemy; healing, with its negative amount, leaves it hidden.
    if (amount > 0.0f)
    {
        invisibleTime = 0.0f;
        visibilityTarget = 1.0f;
    }
    combat.host.playSound(L"enemy" + std::to_wstring(entry->id) + L"hit");
}

void PZEnemy::hitBy(PZCombat& combat, PZBullet& bullet, bool direct)
{
    if (health <= 0.0f || !bullet.level)
        return;
    const PZProto& level = *bullet.level;
    PZTower* tower = bullet.tower;
    const PZProto* ammo = bullet.getAmmo();
    float damage = level.strength;
    if (tower)
    {
        damage += tower->getBonus().strength;
        // A multiplier of 0 means that the spot has none, not that the damage is cancelled. The
        // tower's bonus is added first, so it is multiplied too.
        if (tower->spot.damageMult != 0.0f)
            damage *= tower->spot.damageMult;
    }
    if (!direct)
    {
        const float ammoR = ammo ? ammo->r : 0.0f;
        // Splash damage falls off linearly to 0 at the ammo's radius and is cut to a whole number:
        // radius 64, distance 16 and damage 50 give 0.75 * 50 = 37.5, so 37. Without a radius it
        // is 0.
        const float falloff = ammoR > 0.0f ? std::max(0.0f, (ammoR - distance(aim, bullet.position)) / ammoR) : 0.0f;
        damage = static_cast<float>(static_cast<int>(falloff * damage));
    }
    const PZProto& unit = *mUnitRow;
    // Immunity depends on the shot's effects but stops the whole hit: no damage, no modifiers and
    // no splash to the neighbours. The flags are read from the unit row, so they hold for every
    // tier.
    const bool immune = ((unit.ice || unit.stone) && (level.dot || level.stun)) || (unit.poisonImmun && level.hold) ||
                        (unit.fire_dmg_only && !(ammo && isFireAmmo(ammo->id)));
    CombatHost& host = combat.host;
    if (immune)
    {
        host.floatingText(2, aim.x, aim.y - 20.0f, L"", 0.0f);
        return;
    }
    // Splash hits reach these lines too, so neighbours receive the shot's effects as well as its
    // reduced damage.
    if (level.teleportEnemy)
        addModifier(std::make_unique<HoldAndTeleport>(combat.host, tower));
    if (level.dot)
        addModifier(std::make_unique<DotModifier>(0.5f, 2.0f, 0.9f, tower));
    if (level.stun)
        addModifier(std::make_unique<StunModifier>(0.5f, 3.0f, tower));
    if (level.hold)
        addModifier(std::make_unique<HoldModifier>(0.5f, 3.0f, tower));
    if (level.firesplash)
        combat.addAreaModifier(std::make_unique<FireSplashModifier>(1.0f, 10.0f, 1.0f, 64.0f, position.x, position.y, tower));
    // Only a direct hit spreads. The neighbours are hit with direct = false, which ends the
    // recursion after one round.
    if (level.splash && direct)
    {
        combat.addAreaModifier(std::make_unique<AreaDamageModifier>(position.x, position.y, tower));
        std::vector<PZEnemy*> near;
        combat.waves.collectEnemiesNear(position.x, position.y, ammo ? ammo->r : 0.0f, near);
        for (PZEnemy* other : near)
            if (other != this)
                other->hitBy(combat, bullet, false);
    }
    takeDamage(combat, damage);
}

void PZEnemy::die(PZCombat& combat)
{
    // Set first, because update tests it to run the death and its reward only once.
    mDied = true;
    CombatHost& host = combat.host;
    const PZProto& proto = *mTierRow;
    if (proto.carrier)
        host.spawnChildren(*this, 3);
    // Must come before the explosion below, which skips dying enemies and thereby this one.
    state = Dying;
    host.playSound(L"enemy" + std::to_wstring(proto.id) + L"die");
    const float cost = proto.cost;
    // Held to the int range: a damaged sheet's cost may be beyond it, or not a number.
    const int reward = truncatedInt(std::ceil(host.killRewardFactor() * cost) +
                                    static_cast<float>(truncatedInt(cost * getKillBonus(combat) + 0.5f)) + cost);
    host.onEnemyKilled(reward, aim.x, aim.y - 50.0f);
    host.floatingText(4, aim.x, aim.y, L"+ " + std::to_wstring(reward), 0.0f);
    animationTime = 0.0f;
    if (proto.explodeStr > 0.0f)
    {
        host.startEffect(CombatEffectList::Battle, "mg_00", position.x, position.y, 0.0f);
        // Walk by index: a hurt enemy never adds enemies, but stay safe if it does.
        auto& enemies = combat.waves.enemies;
        for (size_t i = 0; i < enemies.size(); ++i)
        {
            PZEnemy& other = *enemies[i];
            // Enemies brought to 0 here die in their own update, so a chain of explosions spreads
            // through updates and not through nested calls.
            if (other.alive && other.state != Dying && distance(other.position, position) <= proto.explodeRadius)
                other.takeDamage(combat, proto.explodeStr);
        }
    }
}

void PZEnemy::raiseDeadCheck(PZCombat& combat)
{
    // Without this a raised enemy could be raised again and again beside the same raiser.
    if (entry->id == kRaisedUnitId)
        return;
    PZEnemy* raiser = nullptr;
    for (const auto& other : combat.waves.enemies)
        if (other.get() != this && other->alive && !other->isDying() && other->getProto().raiseDead &&
            other->getProto().r > distance(other->position, position))
        {
            raiser = other.get();
            break;
        }
    if (!raiser || linkIndex >= static_cast<int>(route.size()))
        return;
    // The new entry joins the dead enemy's wave, so that wave also has to wait for the risen
    // enemy.
    PZWaveEntry& raised = entry->wave->addEntryInPlay(kRaisedUnitId, entry->y, PZWaveEntry::kWaiting);
    PZEnemy* risen = combat.host.spawnEnemy(raised, route[linkIndex]);
    if (risen)
    {
        // The risen enemy takes over the exact place on the route. It starts in the special state,
        // so it plays that animation before it walks on.
        risen->linkIndex = linkIndex;
        risen->routeFraction = routeFraction;
        risen->spawnPoint = spawnPoint;
        risen->route = route;
        risen->linkLength = linkLength;
        risen->timeOnLink = timeOnLink;
        risen->position = position;
        risen->aim = aim;
        risen->samples = samples;
        risen->state = Special;
        risen->animationTime = 0.0f;
        raised.state = PZWaveEntry::kAlive;
    }
    else
        raised.state = PZWaveEntry::kKilled; // nothing rose: the entry must not hold its wave open
    // A raiser already in its special animation is left alone, since entering it again would
    // restart it.
    if (raiser->state != Special)
        raiser->enterSpecial();
}

void PZEnemy::update(PZCombat& combat, float dt)
{
    invisibleTime -= dt;
    visibilityTarget = invisibleTime <= 0.0f ? 1.0f : 0.4f;
    (void)math::MoveTowards(visibility, dt, visibilityTarget); // whether it arrived does not matter
    hasteTime -= dt;
    if (hasteTime <= 0.0f)
    {
        speedFactorTarget = 1.0f;
        hasteTime = 0.0f;
    }
    (void)math::MoveTowards(speedFactor, dt, speedFactorTarget);
    hitTime = std::max(0.0f, hitTime - dt);
    advanceFade(fade, fadeRate, dt);
    // Checked before any movement or animation, so an enemy at 0 health does not take another
    // step.
    if (health <= 0.0f && !mDied)
    {
        die(combat);
        return;
    }
    const PZProto& proto = *mTierRow;
    if (mDied && state != Fading)
        state = Dying; // whatever an ability set meanwhile, the dead stay dying
    // An enemy slowed to a standstill freezes its animation, but a dying or fading one must go on
    // or it would never leave.
    if (proto.speed - speedReduction > 0.0f || state == Dying || state == Fading)
        animationTime += dt;
    switch (state)
    {
    case Dying:
    {
        if (isFlyer())
        {
            fall += 80.0f * dt;
            spin += 50.0f * dt;
        }
        const float length = animationLength("death");
        if (length <= 0.0f)
        {
            alive = 0;
            raiseDeadCheck(combat);
        }
        else if (length <= animationTime)
        {
            state = Fading;
            fadeRate = -1.5f;
            // Back to the start of the last frame: 10 frames at 10 fps give 1.0 - 0.1 = 0.9 s.
            animationTime = length - 1.0f / proto.fps;
        }
        return;
    }
    case Fading:
        if (fade <= 0.0f)
        {
            alive = 0;
            // Asked when the body goes, not at the moment of death, so the raiser must be alive
            // and in range at this point.
            raiseDeadCheck(combat);
            animationTime = 0.0f;
        }
        return;
    case Special:
    {
        const float length = animationLength("special");
        if (length > 0.0f && length <= animationTime)
        {
            animationTime = 0.0f;
            state = Walking;
            combat.host.playSound(L"enemy" + std::to_wstring(proto.id) + L"special");
        }
        break;
    }
    default:
    {
        const float length = animationLength("walk");
        if (length > 0.0f && length <= animationTime)
            animationTime = 0.0f;
        break;
    }
    }
    // Done before the return below, so that spent modifiers also go while the enemy stands in its
    // special animation.
    std::erase_if(modifiers, [](const auto& modifier) { return !modifier->active; });
    if (state == Special)
        return;
    timeOnLink += dt;
    // Asked again on each update because walk may have moved on to the next link in the last one.
    // A null answer keeps the samples already held.
    if (linkIndex + 1 < static_cast<int>(route.size()))
        if (const std::vector<StripSample>* found =
                combat.host.routeSamples(route[linkIndex], route[linkIndex + 1], track()))
            samples = found;
    if (proto.straight)
        flyStraight(combat, dt);
    else if (walk(combat, dt) && samples && !samples->empty())
    {
        const size_t n = samples->size();
        const StripSample& at = (*samples)[std::min(n - 1, static_cast<size_t>((n - 1) * routeFraction))];
        facingLeft = at.normalY <= -0.05f;
        if (state != Dying)
            previousPosition = position;
        position = aim = routePositionAt(*samples, routeFraction);
        const float dx = position.x - previousPosition.x;
        const float dy = position.y - previousPosition.y;
        // Without movement the last direction is kept, which also avoids dividing by 0.
        const float length = std::hypot(dx, dy);
        if (length > 0.0f)
            direction = {dx / length, dy / length};
    }
}

void PZEnemy::flyStraight(PZCombat& combat, float dt)
{
    const math::Point2 goal = combat.host.goalPosition();
    if (distance(aim, goal) < 50.0f)
        combat.host.onEnemyReachedGoal(*this);
    timeOnLink = dt;
    const float dx = goal.x - position.x;
    const float dy = goal.y - position.y;
    const float length = std::hypot(dx, dy);
    facingLeft = dx < 0.0f;
    if (length > 0.0f)
    {
        const float step = getProto().speed * dt / length;
        position.x += dx * step;
        position.y += dy * step;
    }
    aim = position;
}

bool PZEnemy::walk(PZCombat& combat, float dt)
{
    // speedReduction is subtracted before the haste factor applies: speed 50 less 20 at factor 1.5
    // moves 45 px per second. At 0 or below the enemy stands still.
    const float step = (getProto().speed - speedReduction) * dt * speedFactor;
    if (step > 0.0f && samples)
    {
        routeFraction = routeFractionAhead(*samples, routeFraction, step);
        if (routeFraction >= 1.0f || routeFraction < 0.0f)
        {
            // Distance left over beyond the link's end is dropped; the next link starts at
            // fraction 0.
            ++linkIndex;
            routeFraction = 0.0f;
            timeOnLink = 0.0f;
            if (linkIndex + 1 < static_cast<int>(route.size()))
            {
                readUpperFlag(combat);
                linkLength = combat.host.linkLength(route[linkIndex], route[linkIndex + 1]);
            }
            else
            {
                // The last route point has no link after it, so arriving there is reaching the
                // goal. The host is told before alive is cleared.
                combat.host.onEnemyReachedGoal(*this);
                alive = 0;
            }
            return false;
        }
    }
    return true;
}
}
