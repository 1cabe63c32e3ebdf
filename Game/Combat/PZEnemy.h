#pragma once

// One living enemy: walks its route (or flies straight to the goal), takes
// damage, dies once with its reward, explosion and released children, and
// may be raised again by a nearby necromancer.

#include "Core/Math/Point.h"
#include "Core/Math/Rect.h"
#include "Game/Content/Geometry.h"
#include "Game/Combat/PZProto.h"
#include "Game/Content/PZSprite.h"

#include <memory>
#include <string>
#include <vector>

namespace render
{
class Graphics;
class Image;
class ShaderTextured;
}

namespace zv
{
class PZBullet;
class PZFrameEntry;
struct PZDrawLists;
class PZCombat;
class PZModifier;
class PZProto;
class PZProtoStore;
struct PZWaveEntry;

class PZEnemy : public PZFollowable
{
public:
    enum State : int
    {
        Walking = 1,
        Dying = 2,
        Special = 4,
        Held = 5,
        Fading = 6,
    };
    // A raised enemy is always this unit, and is never raised again.
    static constexpr int kRaisedUnitId = 39;

    // The entry's unit row must exist in the store.
    PZEnemy(PZCombat& combat, PZWaveEntry& entry);
    // Virtual: the enemy has virtual functions and is deleted through its
    // owners' pointers.
    virtual ~PZEnemy();
    PZEnemy(const PZEnemy&) = delete;
    PZEnemy& operator=(const PZEnemy&) = delete;

    // The row of the enemy's tier (the unit row for tier 0).
    const PZProto& getProto() const { return *mTierRow; }
    // The tier 0 row: flags such as immunities and flying are read here.
    const PZProto& getUnitRow() const { return *mUnitRow; }
    float getMaxHealth() const { return mMaxHealth; }
    bool isFlyer() const { return mUnitRow->air; }
    bool isDying() const { return state == Dying || state == Fading; }

    void update(PZCombat& combat, float dt);
    void hitBy(PZCombat& combat, PZBullet& bullet, bool direct);
    // A negative amount heals.
    void takeDamage(PZCombat& combat, float amount);
    // The stacking check: false when the enemy carries a modifier of the
    // same source that is not an ability.
    bool offerModifier(const PZModifier& modifier) const;
    // Offers the modifier and keeps it when accepted.
    void addModifier(std::unique_ptr<PZModifier> modifier);
    void removeModifiersFrom(const void* source);
    // Plays the special animation, unless the enemy is dying.
    void enterSpecial();
    void readUpperFlag(PZCombat& combat);
    float getKillBonus(const PZCombat& combat) const;
    // The sideways track of the enemy's entry, in whole pixels.
    int track() const;

    math::Point2 getFollowPosition() const override { return aim; }

    // The health bar shows for a while after a hit, unless the enemy is
    // dying, unhurt or at 0; it fades over its last half second.
    bool isHealthBarShown() const;
    float healthBarOpacity() const { return hitTime < 0.5f ? hitTime * 2.0f : 1.0f; }
    // The green part of the bar: health / maximum, never below 0.
    float healthFraction() const;

    // Drawing (PZEnemyDraw.cpp): hands the body frame to the ground or the
    // flying sprites, and its shadow picture (null for none) to their
    // shadows; an enemy held by a beam shows a frame picked by random01 so
    // that it shakes. The body carries the enemy shader (null: drawn
    // untinted) with the unit's fillColor as its "color2". The rectangle of
    // the frame drawn last, centred on its middle (empty before the first draw).
    void draw(PZDrawLists& lists, render::Image* shadowImage, float random01, render::ShaderTextured* bodyShader);
    math::RectF getDrawRect() const;
    // The health bar over the enemy while it shows: the bar picture in red,
    // then in green cut to the health left.
    void drawOverlay(render::Graphics& graphics, render::Image* bar) const;
    const PZFrameEntry* currentFrame = nullptr; // not owned

    float spin = 0.0f;
    float fall = 0.0f;
    float visibility = 1.0f;
    float visibilityTarget = 1.0f;
    float invisibleTime = 0.0f;
    const std::vector<StripSample>* samples = nullptr; // of the link being walked; owned by the route table
    float width = 0.0f;
    float height = 0.0f;
    int state = Walking;
    int alive = 1;
    bool reachedGoal = false;
    float upper = 0.0f;
    float fade = 0.0f;
    float fadeRate = 1.5f;
    bool facingLeft = false;
    int tier = 0;
    float animationTime = 0.0f;
    PZWaveEntry* entry; // not owned
    int spawnPoint = -1;
    float linkLength = 0.0f;
    float timeOnLink = 0.0f;
    float routeFraction = 0.0f;
    std::vector<int> route; // point ids from the spawn point to the goal
    int linkIndex = 0;
    math::Point2 previousPosition;
    math::Point2 direction;
    float speedReduction = 0.0f;
    float health = 0.0f;
    float hitTime = 0.0f;
    math::Point2 position;
    math::Point2 aim;
    std::wstring shadow; // image name, empty for none
    std::vector<std::unique_ptr<PZModifier>> modifiers;
    float hasteTime = 0.0f;
    float speedFactor = 1.0f;
    float speedFactorTarget = 1.0f;

private:
    void die(PZCombat& combat);
    void raiseDeadCheck(PZCombat& combat);
    // Frame count / fps of one of the tier row's animations; 0 without frames.
    float animationLength(const std::string& name) const;
    bool walk(PZCombat& combat, float dt);
    void flyStraight(PZCombat& combat, float dt);

    const PZProto* mUnitRow;
    const PZProto* mTierRow;
    float mMaxHealth = 0.0f;
    bool mDied = false; // death and its reward run once
};

// Image of the enemy's shadow by its prototype; empty for none.
std::wstring shadowImageFor(const PZProto& proto, bool flyer);
// The position at fraction t (clamped to 0..1) of a sample list; (0, 0)
// for an empty list.
math::Point2 routePositionAt(const std::vector<StripSample>& samples, float t);
// The fraction after moving a distance ahead on a sample list, taking all
// samples to be as far apart as the first two; never below 0. Without two
// distinct samples to walk by the link is done (1).
float routeFractionAhead(const std::vector<StripSample>& samples, float fraction, float distance);
}
