// Sections: angles and sectors; level, range and targets; reload, tiers and
// auras; turning; the state machine and the frame; firing and income;
// upgrading and the tower's own modifiers.

#include "Game/Combat/PZTower.h"

#include "Core/Base/Log.h"
#include "Game/Combat/Fade.h"
#include "Game/Combat/PZBullet.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZModifier.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZSpriteSet.h"
#include "Game/Content/WholeNumbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv
{
// Rounds to the nearest sector, for angles from 0 up. The result is not wrapped; sameSector does
// that.
int angleSector(float angle)
{
    return static_cast<int>(angle / PZTower::kSectorDegrees + 0.5f);
}

namespace
{
float squaredDistance(math::Point2 a, math::Point2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Sector 32 counts as sector 0, so that facings on both sides of the 0/360 seam can match.
bool sameSector(float a, float b)
{
    return angleSector(a) % 32 == angleSector(b) % 32;
}

// Rounds down, unlike angleSector. update uses it to see whether a target has moved into another
// sector.
int wholeSector(float angle)
{
    return static_cast<int>(std::floor(angle / PZTower::kSectorDegrees));
}

// One line of the upgrade text: the key's text with the percentage.
std::wstring percentLine(const CombatHost& host, const std::string& key, float ratio)
{
    std::wstring text = host.localText(key);
    // The gain is cut toward zero: a ratio of 1.5 gives 50, one of 0.75 gives -25.
    const std::wstring value = std::to_wstring(static_cast<int>((ratio - 1.0f) * 100.0f));
    const size_t at = text.find(L"%d");
    if (at == std::wstring::npos)
        return text + L" " + value;
    return text.replace(at, 2, value);
}
}

// The x difference is the first argument of atan2, so 0 degrees points along +y and 90 along +x; a
// target straight along -x gives -90, which becomes 270.
float combatAngle(math::Point2 from, math::Point2 to)
{
    float angle = std::atan2(to.x - from.x, to.y - from.y) * 180.0f / std::numbers::pi_v<float>;
    if (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

PZTower::PZTower() = default;
PZTower::~PZTower() = default;

// Has to run before the tower is used: getRange, reloadTime and update read mLevelRow or mBonus
// without a null check. The type row is borrowed and must outlive the tower's use of it.
void PZTower::setProto(PZCombat& combat, const PZProto& type)
{
    mType = &type;
    level = 0;
    // Until the first upgrade the type row itself serves as the level row.
    mLevelRow = &type;
    mBonus = std::make_unique<PZProto>();
    if (type.spriteSet)
    {
        const math::Point2 extent = getSpriteSetExtent(*type.spriteSet);
        width = extent.x;
        height = extent.y;
    }
    rebuildModifiers(combat);
}

// -1 asks for the current row. Any other number is matched against levelid of the child rows, so 0
// does not return the type row.
const PZProto* PZTower::getProto(int wanted) const
{
    if (!mType)
        return nullptr;
    if (wanted == -1)
        return mLevelRow;
    for (const auto& child : mType->children)
        if (child->levelid == wanted)
            return child.get();
    return nullptr;
}

bool PZTower::isSupport() const
{
    return mLevelRow && mLevelRow->strength == -1.0f;
}

float PZTower::getRange() const
{
    // A factor of 0 on the spot counts as 1. With r 200, a bonus of 20 and a factor of 1.5 the
    // range is 220 * 1.5 * 0.5 = 165, the half turning the diameter into a radius.
    const float m = spot.radiusMult == 0.0f ? 1.0f : spot.radiusMult;
    return (mBonus->r + mLevelRow->r) * m * 0.5f;
}

void PZTower::findTargetsInRange(PZCombat& combat, float extra, std::vector<PZEnemy*>& out) const
{
    combat.findTargets(position, getRange() + extra, mLevelRow->air, out);
}

// The selected enemy goes first (only with preferSelection), then the current target, each only if
// it is in the list. Otherwise the nearest enemy is taken, with preferSelection out of the weakest
// flyers, or out of the weakest of all when none flies. With flyers at 30, 10 and 10 health the
// nearer of the two at 10 wins, even over a ground enemy at 5. An empty list gives null.
PZEnemy* PZTower::chooseTarget(const PZCombat& combat, const std::vector<PZEnemy*>& list, PZEnemy* current,
                               bool preferSelection) const
{
    const auto contains = [&](const PZEnemy* enemy) {
        return enemy && std::find(list.begin(), list.end(), enemy) != list.end();
    };
    if (preferSelection)
        if (PZEnemy* selected = combat.host.selectedEnemy(); contains(selected))
            return selected;
    // Keeping the current target while it is listed stops the tower from switching whenever
    // another enemy comes nearer.
    if (contains(current))
        return current;
    const auto nearest = [&](const std::vector<PZEnemy*>& candidates) {
        PZEnemy* best = nullptr;
        float bestDistance = 0.0f;
        for (PZEnemy* enemy : candidates)
        {
            const float d = squaredDistance(enemy->aim, position);
            if (!best || d < bestDistance)
            {
                best = enemy;
                bestDistance = d;
            }
        }
        return best;
    };
    if (!preferSelection)
        return nearest(list);
    std::vector<PZEnemy*> flyers;
    std::copy_if(list.begin(), list.end(), std::back_inserter(flyers), [](PZEnemy* e) { return e->isFlyer(); });
    if (flyers.empty())
        flyers = list;
    float lowest = 0.0f;
    for (size_t i = 0; i < flyers.size(); ++i)
        lowest = i == 0 ? flyers[i]->health : std::min(lowest, flyers[i]->health);
    // lowest is a copy of one of these values, so the exact comparison keeps all enemies tied at
    // it.
    std::erase_if(flyers, [&](PZEnemy* e) { return e->health != lowest; });
    return nearest(flyers);
}

// The beam is told to stop but mBeam stays set; update resets it once the beam no longer plays.
void PZTower::clearTarget()
{
    target = nullptr;
    state = Idle;
    if (auto beam = mBeam.lock())
        beam->interrupt();
}

void PZTower::forgetEnemy(PZEnemy& enemy)
{
    // A beam or arc tower waiting on its target goes back to idle with it.
    if (target == &enemy)
        clearTarget();
}

// 12 frames at 30 fps last 0.4 seconds. Without a sprite set the length is 0, so a blast is over
// at the first step above 0.
float PZTower::animationLength(const std::string& name) const
{
    if (!mLevelRow->spriteSet || mLevelRow->fps <= 0.0f)
        return 0.0f;
    return static_cast<float>(mLevelRow->spriteSet->getFrames(name).size()) / mLevelRow->fps;
}

// A cooldown of 2 with a bonus of 0.5 gives 1.5 seconds, or 2.25 while debuffed. A bonus above the
// cooldown gives a negative time, which update raises to 0.
float PZTower::reloadTime() const
{
    return (mLevelRow->cooldown - mBonus->cooldown) * (debuffed ? 1.5f : 1.0f);
}

void PZTower::addCooldownUpgrade(float percent)
{
    // The share is taken from the row's cooldown and not from the reduced one, so two upgrades of
    // 10 percent add up to 20.
    mBonus->cooldown += percent / 100.0f * mLevelRow->cooldown;
}

// Uses the type row, not the current level: 2 tiers with a tierK of 0.1 and a strength of 50 add
// 10. Each call adds again, so the bonus has to be reset between calls.
void PZTower::addTierBonus()
{
    if (tierCount <= 0 || !mType)
        return;
    const float share = static_cast<float>(tierCount) * mType->tierK;
    mBonus->r += share * mType->r;
    mBonus->strength += share * mType->strength;
}

// The debuffed flag also remembers whether the sprite exists, so it is added once on entering an
// aura and removed once on leaving.
void PZTower::updateAuras(PZCombat& combat)
{
    CombatHost& host = combat.host;
    if (host.isTowerInDebuffAura(*this))
    {
        if (!debuffed)
            mDebuffSprite = host.addLoopSprite(L"pz/tower_debuff", position.x, position.y, 10.0f);
        debuffed = true;
    }
    else if (debuffed)
    {
        host.removeSprite(mDebuffSprite);
        mDebuffSprite = 0;
        debuffed = false;
    }
}

// Starts a shot only when the tower is aiming, faces the target's sector and has an enemy within
// its real range.
void PZTower::reachFacing(bool inRange)
{
    if (!sameSector(facing, targetAngle) || !inRange || state != Aiming)
        return;
    facing = targetAngle;
    // The exact comparison works because update clamps the cooldown at 0.
    if (cooldownTime == 0.0f)
    {
        state = Firing;
        animationTime = 0.0f;
    }
}

void PZTower::turn(float dt, bool inRange)
{
    if (sameSector(facing, targetAngle))
    {
        reachFacing(inRange);
        return;
    }
    const float step = 360.0f * dt;
    // Picks the shorter way round. From 350 to 10 the way up is 360 - 350 + 10 = 20 degrees, so
    // the facing rises through 360; from 10 to 350 it falls through 0.
    const bool upward = (targetAngle > facing && targetAngle - facing <= 180.0f) ||
                        (targetAngle < facing && 360.0f - facing + targetAngle < 180.0f);
    if (upward)
    {
        // When the way leads over the seam, facing is already numerically past the target and the
        // clamp would jump there at once, so it is skipped.
        const bool crosses = targetAngle < facing;
        facing += step;
        if (!crosses && facing > targetAngle)
            facing = targetAngle;
    }
    else
    {
        const bool crosses = targetAngle > facing;
        facing -= step;
        if (!crosses && facing < targetAngle)
            facing = targetAngle;
    }
    // Compare as the sectors of a facing brought back into range.
    float wrapped = facing;
    if (wrapped > 360.0f)
        wrapped -= 360.0f;
    else if (wrapped < 0.0f)
        wrapped += 360.0f;
    // A facing outside 0 to 360 is stored wrapped here only on arrival; otherwise update wraps it
    // at the end of the frame.
    if (sameSector(wrapped, targetAngle))
    {
        facing = wrapped;
        reachFacing(inRange);
    }
}

// The cooldown starts even when fire had no target and shot nothing.
void PZTower::afterShot(PZCombat& combat)
{
    fire(combat);
    cooldownTime = reloadTime();
}

// Advances animations and ends timed states. Firing itself is entered from reachFacing or
// payIncome, and the shot leaves at the end of the animation, not at its start.
void PZTower::updateState(PZCombat& combat, float dt)
{
    switch (state)
    {
    case Idle:
    case Aiming:
        if (!mLevelRow->rotating)
        {
            animationTime += dt;
            if (animationTime > animationLength("idle"))
                animationTime = 0.0f;
        }
        break;
    case TurningAway:
        if (sameSector(facing, targetAngle))
        {
            state = Waiting;
            waitTime = 3.0f;
        }
        break;
    case Firing:
        animationTime += dt;
        if (mLevelRow->rotating)
        {
            const float fps = mLevelRow->fps > 0.0f ? mLevelRow->fps : PZProto::kDefaultFps;
            // A rotating tower shoots after four frames' time, about 0.13 seconds at 30 fps,
            // whatever the length of its blast animation.
            if (animationTime > 4.0f / fps)
            {
                state = Idle;
                animationTime = 0.0f;
                afterShot(combat);
            }
        }
        else if (const float length = animationLength("blast"); animationTime > length)
        {
            afterShot(combat);
            if (mLevelRow->ammoid == kArcAmmoId)
            {
                // The target may be dropped only after afterShot, which needs it. This state has
                // no case in the switch, so it lasts until clearTarget, upgrade, buyTier or the
                // targeting in update changes it.
                state = AfterArc;
                target = nullptr;
                animationTime = length;
            }
            else
            {
                animationTime = 0.0f;
                state = mLevelRow->teleportEnemy ? AfterBeam : Idle;
            }
        }
        break;
    case AfterBeam:
        animationTime += dt;
        // animationTime restarted at 0 with the shot, so the beam is cut 0.2 seconds after it. The
        // state stays AfterBeam, which keeps the tower from aiming again at once.
        if (animationTime > 0.2f)
            if (auto beam = mBeam.lock())
            {
                beam->interrupt();
                mBeam.reset();
            }
        break;
    case Waiting:
        // The wait counts down once per frame, with the cooldown.
        if (waitTime <= 0.0f)
        {
            state = Idle;
            waitTime = 0.0f;
        }
        break;
    default:
        break;
    }
}

// Order matters: the timers run down before targeting, so a shot can start in the frame its
// cooldown ends, and turn runs before updateState, so that shot's animation advances in the same
// frame.
void PZTower::update(PZCombat& combat, float dt)
{
    advanceFade(fade, fadeRate, combat.unscaledStep);
    CombatHost& host = combat.host;
    // The early return freezes a disabled tower: cooldown, targeting, animation and modifiers all
    // stand still, while the fade above goes on.
    if (host.isTowerInDisableAura(*this))
    {
        if (!disabled)
            mDisableSprite = host.addLoopSprite(L"pz/disabletower", position.x, position.y, 0.0f);
        disabled = true;
        return;
    }
    if (disabled)
    {
        host.removeSprite(mDisableSprite);
        mDisableSprite = 0;
        disabled = false;
    }
    updateAuras(combat);
    waitTime = std::max(0.0f, waitTime - dt);
    cooldownTime = std::max(0.0f, cooldownTime - dt);

    findTargetsInRange(combat, 0.0f, mInRange);
    const std::vector<PZEnemy*>& inRange = mInRange;
    if (!isSupport())
    {
        if (inRange.empty())
        {
            // The extra 100 lets a tower turn toward enemies that are still approaching. It cannot
            // shoot at them, as turn is told that nobody is in range.
            findTargetsInRange(combat, 100.0f, mNear);
            const std::vector<PZEnemy*>& near = mNear;
            if (near.empty())
            {
                if (target)
                    clearTarget();
                // clearTarget has just set Idle if there was a target, so the tower starts to turn
                // to a random angle in the same frame. After the turn and the wait it becomes Idle
                // and picks a new angle.
                if (state == Idle)
                {
                    state = TurningAway;
                    targetAngle = host.random01() * 360.0f;
                }
            }
            else
            {
                target = chooseTarget(combat, near, target, false);
                // Replaces whatever state the tower was in, so a blast still playing ends without
                // a shot when the last enemy leaves the range.
                state = Aiming;
            }
        }
        else
        {
            target = chooseTarget(combat, inRange, target, true);
            if (state == Idle)
                state = Aiming;
        }
        if (target && state != AfterBeam && state != AfterArc)
        {
            const float angle = combatAngle(position, target->aim);
            // The aim moves only when the target enters another sector, so small movements do not
            // make the tower turn.
            if (wholeSector(angle) != wholeSector(targetAngle))
                targetAngle = angle;
            targetAngle = std::floor(targetAngle);
        }
        turn(dt, !inRange.empty());
    }
    updateState(combat, dt);
    if (facing > 360.0f)
        facing -= 360.0f;
    else if (facing < 0.0f)
        facing += 360.0f;
    // A modifier that goes inactive during its update is removed in the next frame. The loop below
    // uses an index, which stays valid if an update appends a modifier.
    std::erase_if(modifiers, [](const auto& modifier) { return !modifier->active; });
    for (size_t i = 0; i < modifiers.size(); ++i)
        modifiers[i]->update(combat, nullptr, dt);
    if (auto beam = mBeam.lock(); beam && !beam->isPlaying())
        mBeam.reset();
}

math::Point2 PZTower::firingPoint() const
{
    const PZSpriteSet* set = mLevelRow->spriteSet;
    const PZFrameEntry* base = set ? set->firstFrame("base_point") : nullptr;
    const PZFrameEntry* s = set ? set->firstFrame("s_point") : nullptr;
    // Without a sprite set, or with one of the two marker frames absent, shots start at the
    // tower's position.
    if (!base || !s)
        return position;
    return {position.x - (width / 2.0f - base->mRect.x + width / 2.0f - s->mRect.x),
            position.y - (height / 2.0f - s->mRect.y - (height / 2.0f - base->mRect.y))};
}

void PZTower::fire(PZCombat& combat)
{
    if (!target)
        return;
    CombatHost& host = combat.host;
    host.playSound(L"tower" + std::to_wstring(mLevelRow->id) + L"shot");
    // These two columns together mark a beam tower, which holds its target instead of sending a
    // bullet.
    if (mLevelRow->speed == -1.0f && mLevelRow->teleportEnemy)
    {
        if (holdsBeam() || target->state == PZEnemy::Held)
            return;
        mBeam = host.startBeam(firingPoint(), *target);
        target->state = PZEnemy::Held;
        target->animationTime = 0.0f;
        // This bullet is never added to the list; it only carries the hit into hitBy and is gone
        // on return, so nothing may keep a pointer to it.
        PZBullet bullet(combat, *this, *target);
        target->hitBy(combat, bullet, true);
        return;
    }
    combat.bullets.add(combat, std::make_unique<PZBullet>(combat, *this, *target));
}

void PZTower::payIncome(PZCombat& combat)
{
    if (mLevelRow->goldIncome < 1)
        return;
    CombatHost& host = combat.host;
    host.playSound(L"tower" + std::to_wstring(mLevelRow->id) + L"shot");
    // Held to the int range: a damaged level's spot factor may be beyond it, or not a number.
    const int amount =
        truncatedInt(host.upgradedGoldIncome(mLevelRow->id, static_cast<float>(mLevelRow->goldIncome)) * spot.incomeMult);
    host.addMoney(amount);
    host.floatingText(4, position.x, position.y, L"+" + std::to_wstring(amount), 0.0f);
    // Plays the shot animation for the payment. If there is no target, fire returns early at its
    // end and no bullet leaves.
    state = Firing;
}

// Everything that can refuse the upgrade comes before or at the payment; once the money is spent
// no path returns early.
void PZTower::upgrade(PZCombat& combat, int newLevel, float price)
{
    const PZProto* next = getProto(newLevel);
    CombatHost& host = combat.host;
    // A damaged sheet's price that is not a number cannot be paid either.
    if (!next || !(price <= static_cast<float>(host.gold())))
        return;
    // The gold has to cover the full price, but only whole units are taken: a price of 99.5 needs
    // 100 gold and costs 99.
    if (!host.spendMoney(truncatedInt(std::floor(price))))
        return;
    // Refers to the row, not to the pointer, so it still names the old level when mLevelRow
    // changes below.
    const PZProto& old = *mLevelRow;
    std::wstring text;
    const auto addLine = [&](const std::string& key, float ratio) {
        if (!text.empty())
            text += L"\n";
        text += percentLine(host, key, ratio);
    };
    // A zero below a fraction bar leaves that line out.
    if (next->r != old.r && old.r > 0.0f)
        addLine("towerUpgradeInfoRange", next->r / old.r);
    if (next->strength != old.strength && old.strength > 0.0f)
        addLine("towerUpgradeInfoDamage", next->strength / old.strength);
    // The ratio is turned round because a shorter cooldown is the gain: from 1.5 to 1 seconds
    // shows 50 percent.
    if (next->cooldown != old.cooldown && next->cooldown > 0.0f)
        addLine("towerUpgradeInfoRof", old.cooldown / next->cooldown);
    if (next->goldIncome != old.goldIncome && old.goldIncome > 0)
        addLine("towerUpgradeInfoIncome", static_cast<float>(next->goldIncome) / static_cast<float>(old.goldIncome));
    host.floatingText(5, anchor.x, anchor.y - 30.0f, text, 2.5f);
    level = newLevel;
    mLevelRow = next;
    animationTime = 0.0f;
    state = Idle;
    target = nullptr;
    // Has to follow the change of mLevelRow, so that the modifiers are added to a tower already at
    // its new level.
    rebuildModifiers(combat);
    width = height = 0.0f;
    if (next->spriteSet)
    {
        const math::Point2 extent = getSpriteSetExtent(*next->spriteSet);
        width = extent.x;
        height = extent.y;
    }
    host.startEffect(CombatEffectList::Plain, "upgrade", anchor.x, anchor.y + 15.0f, 0.0f);
    host.playSound(L"upgradeTower");
    host.tutorialEvent("tower_upgraded");
}

void PZTower::buyTier(PZCombat& combat)
{
    // The cost comes from the type row, so it is the same at every level.
    const int price = truncatedInt(mType->tierCost);
    if (!(mType->tierCost <= static_cast<float>(combat.host.gold())) || !combat.host.spendMoney(price))
        return;
    ++tierCount;
    if (tierCount > mType->tierUpdates)
    {
        tierCount = 0;
        return;
    }
    animationTime = 0.0f;
    state = Idle;
}

void PZTower::rebuildModifiers(PZCombat& combat)
{
    // Clearing first keeps a rebuild from adding the tower's own modifiers twice; it also drops
    // any that others have put on the tower.
    modifiers.clear();
    addTowerModifiers(*this);
    combat.sortTowers();
}
}
