/*
 * Flies tower shots from muzzle to hit and keeps the list that owns them. A shot is built from the
 * tower's current level and its ammo row, gets its effects in PZBulletList::add, and is then moved
 * by update, which picks the arc, instant, homing or straight path. A shot ends by setting alive
 * to 0; the list deletes it after the whole pass, so bullets are not destroyed while the list is
 * being walked. Tower and enemy pointers are not owned, so forgetEnemy and onTowerRemoved must run
 * before those objects are deleted.
 */
#include "Game/Combat/PZBullet.h"

#include "Core/Base/Log.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZModifier.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/Geometry.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZSpriteSet.h"

#include <cmath>

namespace zv
{
namespace
{
float distance(math::Point2 a, math::Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The unit vector from a to b; zero when they meet.
math::Point2 unitToward(math::Point2 from, math::Point2 to)
{
    const float length = distance(from, to);
    if (length <= 0.0f)
        return {};
    return {(to.x - from.x) / length, (to.y - from.y) / length};
}

// A rotating tower fires from the muzzle of its current facing: the frame of
// the facing's sector in "s_point", against the set's "base_point".
math::Point2 muzzleOffset(PZTower& shooter)
{
    // An out-of-range sector is reset on the tower itself, not just for this shot.
    if (shooter.facingSector < 0 || shooter.facingSector > 31)
        shooter.facingSector = 0;
    const PZProto& level = shooter.currentLevel();
    const PZSpriteSet* set = level.spriteSet;
    if (!level.rotating || !set)
        return {};
    const auto& points = set->getFrames("s_point");
    // The frames run the opposite way round to the sectors: sector 1 uses frame 31, sector 31 uses
    // frame 1, and sector 0 stays at 0 because 32 - 0 would be past the last of 32 frames.
    const size_t index = shooter.facingSector == 0 ? 0 : static_cast<size_t>(32 - shooter.facingSector);
    const PZFrameEntry* base = set->firstFrame("base_point");
    if (!base || index >= points.size())
        return {};
    const PZFrameEntry& s = *points[index];
    const float halfW = shooter.width / 2.0f;
    const float halfH = shooter.height / 2.0f;
    // The half heights cancel out, so the vertical part is simply s.y - base.y: a muzzle at 20
    // against a base at 50 gives -30, which is up on the screen.
    return {(halfW - base->mRect.x) + (halfW - s.mRect.x), -((halfH - s.mRect.y) - (halfH - base->mRect.y))};
}
}

PZBullet::PZBullet(PZCombat& combat, PZTower& shooter, PZEnemy& aimedAt)
    : level(&shooter.currentLevel()), aimPoint(aimedAt.aim), tower(&shooter), target(&aimedAt)
{
    mAmmo = combat.protos().findById(level->ammoid);
    // The rest of the constructor still runs, so the shot is a complete object that the list can
    // hold and delete in its next update.
    if (!mAmmo)
    {
        LW_LOG(L"tower level %d names ammo %d, which has no row; the shot is dropped.\n") << level->id << level->ammoid;
        alive = 0;
    }
    position = shooter.position + muzzleOffset(shooter);
    // Taken before the arc shell's lift below. A straight shot keeps this direction for its whole
    // flight, while a homing one works it out again in each update.
    direction = unitToward(position, aimPoint);
    speed = level->speed;
    if (isArcShell())
        position.y -= 15.0f;
}

PZBullet::~PZBullet() = default;

void PZBullet::advanceTrail(float dt)
{
    if (!trail)
        return;
    trail->Update(dt);
    trail->SetPosition(position, 0);
}

bool PZBullet::isArcShell() const
{
    return mAmmo && mAmmo->id == PZTower::kArcAmmoId;
}

void PZBullet::playHitEffect(PZCombat& combat, math::Point2 at) const
{
    // An ammo without an onHit effect makes no hit sound either. With one, ammo 12 plays the sound
    // "ammo12hit".
    if (!tower || !mAmmo || mAmmo->onHit.empty())
        return;
    combat.host.playSound(L"ammo" + std::to_wstring(mAmmo->id) + L"hit");
    combat.host.startEffect(CombatEffectList::Battle, mAmmo->onHit, at.x, at.y, 0.0f);
}

void PZBullet::blast(PZCombat& combat)
{
    combat.addAreaModifier(std::make_unique<BlastModifier>(combat, *this));
    alive = 0;
}

void PZBullet::updateArc(PZCombat& combat, float dt)
{
    if (arcPhase == Rising)
    {
        // The rising shell still needs its target to know where the curve will end. Once on the
        // curve it uses only the stored points, so losing the enemy no longer stops it.
        if (!target)
        {
            alive = 0;
            return;
        }
        if (phaseTime < 0.5f)
            position.y -= speed * dt;
        else
        {
            arcPhase = OnCurve;
            // phaseTime restarts because it now serves as the curve parameter, running from 0 to
            // 1.
            phaseTime = 0.0f;
            curveStart = position;
            curveEnd = target->aim;
            const float dx = curveEnd.x - curveStart.x;
            const float dy = curveEnd.y - curveStart.y;
            // The control point lies halfway across and sets the height of the arc. From (100,
            // 200) to (200, 300) it is (150, 200 - 50 - 35) = (150, 115), above both ends.
            curveControl = {curveStart.x + dx / 2.0f, curveStart.y - dy / 2.0f - 35.0f};
        }
    }
    else if (arcPhase == OnCurve)
    {
        if (phaseTime > 1.0f)
        {
            // The last step may jump past 1, so the shell is put exactly on the end point instead
            // of being evaluated beyond the curve.
            position = curveEnd;
            phaseTime = 0.0f;
            arcPhase = Landed;
        }
        else
        {
            const math::Point2 before = position;
            bezierPoint(position, curveStart, curveControl, curveEnd, phaseTime);
            directionAngle = angleToFacing(combatAngle(before, position));
        }
    }
}

void PZBullet::update(PZCombat& combat, float dt)
{
    if (!alive || !mAmmo)
    {
        alive = 0;
        return;
    }
    animationTime += dt;
    phaseTime += dt;
    // A landed shell skips this block, and the ordinary flight rules below decide its hit.
    if (isArcShell() && arcPhase != Landed)
    {
        updateArc(combat, dt);
        if (alive == 0)
            return;
        // With a picture the shell does nothing but follow its arc in this update, even in the one
        // where it lands. Without one it goes on to the flight rules below at once.
        if (mAmmo->spriteSet)
        {
            advanceTrail(dt);
            return;
        }
    }
    // A speed of exactly -1 marks an instant shot: it hits in its first update without flying, and
    // is used up even if the target is gone.
    if (speed == -1.0f)
    {
        if (target)
            target->hitBy(combat, *this, true);
        alive = 0;
        return;
    }
    if (level->aimed)
        flyHoming(combat, dt);
    else
        flyStraight(combat, dt);
}

void PZBullet::flyHoming(PZCombat& combat, float dt)
{
    // The range is measured from the tower to the enemy, not to the bullet. A shot whose enemy has
    // died or left the range therefore blasts where it is rather than vanishing.
    if (!target || !tower || distance(target->aim, tower->position) > tower->getRange())
    {
        blast(combat);
        return;
    }
    if (distance(position, target->position) < 10.0f)
    {
        target->hitBy(combat, *this, true);
        playHitEffect(combat, position);
        alive = 0;
        return;
    }
    direction = unitToward(position, target->position);
    const math::Point2 before = position;
    position.x += direction.x * speed * dt;
    position.y += direction.y * speed * dt;
    directionAngle = angleToFacing(combatAngle(before, position));
    advanceTrail(dt);
}

void PZBullet::flyStraight(PZCombat& combat, float dt)
{
    position.x += direction.x * speed * dt;
    position.y += direction.y * speed * dt;
    // Here the bullet's own distance counts, and a straight shot that leaves the range ends
    // without a hit or an effect.
    if (!tower || distance(position, tower->position) > tower->getRange())
    {
        alive = 0;
        return;
    }
    advanceTrail(dt);
    // The goal is the point where the enemy was when the shot was fired; the shot does not follow
    // an enemy that moves on.
    if (distance(position, aimPoint) > 10.0f)
        return;
    std::vector<PZEnemy*> hit;
    // Everyone within twice the ammo's r is hit, whether or not they were the target: an r of 30
    // reaches 60.
    combat.waves.collectEnemiesNear(position.x, position.y, mAmmo->r * 2.0f, hit);
    for (PZEnemy* enemy : hit)
    {
        playHitEffect(combat, enemy->aim);
        enemy->hitBy(combat, *this, false);
    }
    playHitEffect(combat, position);
    alive = 0;
}

void PZBulletList::add(PZCombat& combat, std::unique_ptr<PZBullet> bullet)
{
    if (bullet->tower && bullet->getAmmo())
    {
        const PZProto& ammo = *bullet->getAmmo();
        if (!ammo.onFire.empty())
            combat.host.startEffect(CombatEffectList::Effects, ammo.onFire, bullet->position.x, bullet->position.y,
                                    bullet->tower->facing - 180.0f);
        if (!ammo.onAmmo.empty())
        {
            // Sheets written on other systems may end the field with a carriage return.
            std::string name = ammo.onAmmo;
            if (name.back() == '\r')
                name.pop_back();
            // The trail stays null when the host has no such effect; advanceTrail and draw both
            // allow for that.
            bullet->trail = combat.host.createEmitter(name, bullet->position);
        }
    }
    bullets.push_back(std::move(bullet));
}

void PZBulletList::update(PZCombat& combat, float dt)
{
    // Bullets may be added while others fly (a splash never adds, a beam
    // tower's temporary shot is not listed); walk by index all the same.
    for (size_t i = 0; i < bullets.size(); ++i)
        bullets[i]->update(combat, dt);
    std::erase_if(bullets, [](const std::unique_ptr<PZBullet>& bullet) {
        if (bullet->alive)
            return false;
        // A tower in AfterArc waits for its shot to end. This is where it is released, so a shot
        // that ends must pass through here or the tower would keep waiting.
        if (bullet->tower && bullet->tower->state == PZTower::AfterArc)
        {
            bullet->tower->state = PZTower::Idle;
            bullet->tower->animationTime = 0.0f;
        }
        return true;
    });
}

// The bullet itself flies on: a homing one without a target blasts in its next update, and a shell
// still rising just ends.
void PZBulletList::forgetEnemy(PZEnemy& enemy)
{
    for (auto& bullet : bullets)
    {
        if (bullet->target == &enemy)
            bullet->target = nullptr;
        std::erase(bullet->hitList, &enemy);
    }
}

void PZBulletList::onTowerRemoved(PZCombat& combat, PZTower& tower)
{
    // These bullets go without a blast or a hit effect, since their tower pointer is about to
    // become invalid.
    std::erase_if(bullets, [&](const auto& bullet) { return bullet->tower == &tower; });
    for (auto& enemy : combat.waves.enemies)
        for (auto& modifier : enemy->modifiers)
            modifier->onObjectRemoved(&tower);
}
}
