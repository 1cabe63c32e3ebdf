#include "Game/Combat/PZModifier.h"

#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZBullet.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZTower.h"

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
    if (sinceApply > period)
    {
        sinceApply = 0.0f;
        apply(combat, target, dt);
    }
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

HoldAndTeleport::HoldAndTeleport(PZTower* source) : PZModifier("", 0.0f, 3.0f, source), mTower(source) {}

void HoldAndTeleport::update(PZCombat& combat, PZEnemy* target, float dt)
{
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
    if (duration - elapsed < 1.0f && !mStartPortal && !target->route.empty())
    {
        mStartPortal = true;
        const int first = target->route.front();
        const std::vector<StripSample>* samples =
            target->route.size() > 1 ? host.routeSamples(first, target->route[1], target->track()) : nullptr;
        const math::Point2 at = samples && !samples->empty() ? routePositionAt(*samples, 0.0f) : target->position;
        host.startEffect(CombatEffectList::Battle, "portal_1", at.x, at.y, 0.0f);
    }
    if (duration - elapsed < 2.0f && !mEndPortal)
    {
        mEndPortal = true;
        host.startEffect(CombatEffectList::Battle, "portal_1", target->aim.x, target->aim.y - 15.0f, 0.0f);
    }
    if (kind == 0)
    {
        target->speedReduction = target->getUnitRow().speed;
        return;
    }
    if (kind != 1)
        return;
    target->linkIndex = 0;
    target->routeFraction = 0.0f;
    target->timeOnLink = 0.0f;
    host.playSound(L"teleportEnemy");
    if (mTower)
        mTower->clearTarget();
    if (!target->route.empty())
        target->spawnPoint = target->route.front();
    host.startEffect(CombatEffectList::Battle, "blow_bub", target->aim.x, target->aim.y, 0.0f);
    mEndPortal = false;
    if (!target->getProto().straight && target->route.size() > 1)
    {
        target->linkLength = host.linkLength(target->route[0], target->route[1]);
        target->state = PZEnemy::Walking;
    }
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
    std::vector<PZEnemy*> inArea;
    combat.waves.collectEnemiesNear(x, y, radius, inArea);
    for (PZEnemy* enemy : inArea)
        enemy->takeDamage(combat, value);
}

AreaDamageModifier::AreaDamageModifier(float x, float y, const void* source) : PZModifier("", 0.0f, 1.5f, source)
{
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
    mTower.payIncome(combat);
}
}
