#pragma once

// A tower shot in flight (instant, homing, straight or the arc shell) and the
// battlefield's owning list of them.

#include "Core/Math/Point.h"

#include <memory>
#include <vector>

namespace render
{
class Graphics;
class ParticleEmitter;
}

namespace zv
{
class PZCombat;
class PZEnemy;
class PZProto;
class PZTower;

class PZBullet
{
public:
    enum ArcPhase : int
    {
        Rising = 0,
        OnCurve = 1,
        Landed = 4,
    };

    // A shot of the tower at its target; the ammo comes from the tower's
    // level (a level whose ammo id names no row fires a shot that ends at
    // once, with a log line).
    PZBullet(PZCombat& combat, PZTower& tower, PZEnemy& target);
    virtual ~PZBullet();
    PZBullet(const PZBullet&) = delete;
    PZBullet& operator=(const PZBullet&) = delete;

    virtual void update(PZCombat& combat, float dt);
    void playHitEffect(PZCombat& combat, math::Point2 at) const;
    bool isArcShell() const;
    const PZProto* getAmmo() const { return mAmmo; }

    int arcPhase = Rising;
    float phaseTime = 0.0f;
    math::Point2 curveStart;
    math::Point2 curveControl;
    math::Point2 curveEnd;
    const PZProto* level = nullptr; // not owned
    math::Point2 aimPoint;
    std::unique_ptr<render::ParticleEmitter> trail; // the ammo's onAmmo effect, following the bullet
    int alive = 1;
    PZTower* tower = nullptr; // not owned
    PZEnemy* target = nullptr; // not owned
    float animationTime = 0.0f;
    float directionAngle = 0.0f;
    std::vector<PZEnemy*> hitList; // not owned
    math::Point2 direction;
    math::Point2 position;
    float speed = 0.0f;

protected:
    // A shot without tower, target or ammo: the base of a cast spell.
    PZBullet() = default;

private:
    void updateArc(PZCombat& combat, float dt);
    void flyHoming(PZCombat& combat, float dt);
    void flyStraight(PZCombat& combat, float dt);
    void blast(PZCombat& combat);
    // The trail goes on from where the bullet is now.
    void advanceTrail(float dt);

    const PZProto* mAmmo = nullptr; // not owned
};

class PZBulletList
{
public:
    void add(PZCombat& combat, std::unique_ptr<PZBullet> bullet);
    void update(PZCombat& combat, float dt);
    void forgetEnemy(PZEnemy& enemy);
    // Deletes the tower's bullets and tells every enemy's modifiers.
    void onTowerRemoved(PZCombat& combat, PZTower& tower);
    void clear() { bullets.clear(); }
    // Every bullet's trail, then its ammo picture at its position turned by
    // its direction (PZBulletDraw.cpp).
    void draw(render::Graphics& graphics) const;

    std::vector<std::unique_ptr<PZBullet>> bullets; // in creation order
};
}
