#pragma once

// The gems a killed enemy drops: they pop out of the enemy in a short arc,
// lie on the ground until clicked (or the level ends), then fly to the gem
// counter and go. They live in the battlefield's dropped items, an owning
// PZObjectList; the free functions below are that list's drop questions.

#include "Core/Math/Point.h"
#include "Game/Content/PZSprite.h"

#include <memory>

namespace render
{
class Graphics;
class Image;
}

namespace zv
{
class CombatHost;
class PZAnimation;
class PZEnemy;
class PZObjectList;

// The base of the drops: a timer, the state and where it was last drawn.
class PZTowerSpecial : public PZSprite
{
public:
    enum State : int
    {
        Appearing = 0,
        Lying = 1,
        Collected = 2,
    };

    void update(float dt) override { timer += dt; }
    void draw(render::Graphics& graphics) override {}
    virtual void setState(int newState) { state = newState; }

    float timer = 0.0f;
    int state = Appearing;
    math::Point2 position;
};

// A drop that flies along a quadratic curve: from the enemy to where it
// lies, and once collected from there to the counter.
class PZGoldSpecial : public PZTowerSpecial
{
public:
    // Where a collected drop flies to (the gem counter).
    static constexpr math::Point2 kCounter{150.0f, 50.0f};

    PZGoldSpecial();
    ~PZGoldSpecial() override;

    // Appearing takes one second, then it lies; a collected drop waits up
    // to 0.2 s and flies for 0.2 s, then it is no longer alive.
    void update(float dt) override;
    // Places the drop on its curve and draws the shadow under a landing or
    // lying drop, then the sprite.
    void draw(render::Graphics& graphics) override;
    // Collected (2): the flight to the counter starts after a random wait.
    void setState(int newState) override;
    // The point of the current flight at the timer; the flight's ends
    // outside [0, 1].
    math::Point2 curvePoint() const;

    std::unique_ptr<PZAnimation> sprite;
    render::Image* shadow = nullptr; // owned by the sprite set
    math::Point2 start;
    math::Point2 end;
    math::Point2 control;
};

// A gem dropped by an enemy.
class PZCrystallSpecial : public PZGoldSpecial
{
public:
    // Where the tutorial's gems lie at once.
    static constexpr math::Point2 kTutorialSpot{200.0f, 200.0f};

    // Starts at the enemy's aim point and lands 50 to 100 px away; with the
    // battlefield's drop-chance override it lies at the tutorial spot at once.
    PZCrystallSpecial(const PZEnemy& enemy, CombatHost& host);
    // Also tells the tutorial that a gem was collected.
    void setState(int newState) override;

private:
    CombatHost& mHost;
};

// A click reaches a lying drop whose drawn position is closer than this
// (squared distance below 1200).
constexpr float kDropPickDistanceSquared = 1200.0f;

// The first lying drop of the list within reach of the point; null when none.
PZTowerSpecial* findDropAt(const PZObjectList& drops, float x, float y);
// Sets the state of every drop of the list.
void setDropStateAll(PZObjectList& drops, int state);
// Collects every drop that has lain longer than lyingSeconds (state 2) and
// returns how many: each is one gem for the wallet.
int collectLongLyingDrops(PZObjectList& drops, float lyingSeconds);
// The level is over: every drop not yet collected counts as one gem; the
// list is emptied. Returns the gems to add to the wallet.
int collectAllDropsAtLevelEnd(PZObjectList& drops);
}
