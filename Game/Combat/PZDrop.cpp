/*
 * Moves the drops along their flights, draws them and answers questions about the list that holds
 * them. One timer serves all states: it runs the first arc from 0 to 1, counts on while the drop
 * lies and is reset for the flight to the counter. curvePoint turns the timer into a place and
 * draw stores that place in position, which findDropAt compares with the click, so a drop is
 * picked where it was last drawn.
 */
#include "Game/Combat/PZDrop.h"

#include "Core/Math/Math.h"
#include "Core/Render/Graphics.h"
#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Content/Geometry.h"
#include "Game/Content/PZAnimation.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Content/PZResources.h"

#include <algorithm>

namespace zv
{
namespace
{
constexpr float kCollectSpeed = 5.0f; // the flight to the counter takes 0.2 s
constexpr float kShadowFadeStart = 0.8f;

PZTowerSpecial* asDrop(PZSprite* item)
{
    // Gives null for list items that are not drops, so callers must test the result.
    return dynamic_cast<PZTowerSpecial*>(item);
}
}

PZGoldSpecial::PZGoldSpecial() = default;
PZGoldSpecial::~PZGoldSpecial() = default;

void PZGoldSpecial::update(float dt)
{
    if (sprite)
        sprite->update(dt);
    switch (state)
    {
    case Appearing:
        timer += dt;
        if (timer > 1.0f)
        {
            state = Lying;
            // Cuts the overshoot of the last step, 1.03 for example, so that timer - 1 is exactly
            // the time spent lying.
            timer = 1.0f;
        }
        break;
    case Lying:
        timer += dt;
        break;
    case Collected:
        // The wait runs at this speed too: a timer set to -0.5 means 0.1 s of waiting and then 0.2
        // s of flight.
        timer += dt * kCollectSpeed;
        if (timer > 1.0f)
            mAlive = false;
        break;
    default:
        break;
    }
}

math::Point2 PZGoldSpecial::curvePoint() const
{
    const float t = timer;
    if (t < 0.0f)
        return start;
    // Also holds a lying drop at its landing place, as its timer keeps growing past 1.
    if (t > 1.0f)
        return end;
    // The weights of a quadratic Bezier curve, which add up to 1: t = 0.5 gives 0.25, 0.5 and
    // 0.25.
    const float a = (1.0f - t) * (1.0f - t);
    const float b = 2.0f * t * (1.0f - t);
    const float c = t * t;
    return {a * start.x + b * control.x + c * end.x, a * start.y + b * control.y + c * end.y};
}

void PZGoldSpecial::draw(render::Graphics& graphics)
{
    position = curvePoint();
    float shadowOpacity = 0.0f;
    // The shadow waits at the landing place and fades in over the last fifth of the arc: timer 0.9
    // gives opacity 0.5.
    if (state == Appearing && timer > kShadowFadeStart && timer < 1.0f)
        shadowOpacity = (timer - kShadowFadeStart) / (1.0f - kShadowFadeStart);
    else if (state == Lying)
        shadowOpacity = 1.0f;
    if (shadow && shadowOpacity > 0.0f)
    {
        graphics.SetColorRGBA(1.0f, 1.0f, 1.0f, shadowOpacity);
        graphics.DrawImage(shadow).Anchor(render::AnchorCenter, render::AnchorMiddle).Translate(end.x, end.y + 5.0f);
        graphics.SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (sprite)
        sprite->draw(graphics, position.x, position.y, 0.0f);
}

void PZGoldSpecial::setState(int newState)
{
    PZTowerSpecial::setState(newState);
    if (newState != Collected)
        return;
    // The landing place must become the start before end is overwritten. The control point of the
    // first arc is kept and bends this flight too.
    start = end;
    end = kCounter;
    timer = -math::Random(0);
}

PZCrystallSpecial::PZCrystallSpecial(const PZEnemy& enemy, CombatHost& host) : mHost(host)
{
    if (const PZFrameEntry* frame =
            PZResources::Instance()->getFrame(L"pz/shadows", "shadows", L"money_shadow"))
        shadow = frame->mImage;
    sprite = std::make_unique<PZAnimation>(L"pz/crystall", "");
    sprite->mFps = 8.0f;
    start = enemy.aim;
    if (host.dropChanceOverride())
    {
        end = kTutorialSpot;
        state = Lying;
        timer = 1.0f;
    }
    else
        randomPointInRing(end, start.x, start.y, 100.0f, 50.0f);
    // Halfway across and 25 px above the higher end: from (100, 200) to (160, 180) it is (130,
    // 155).
    control = {start.x + (end.x - start.x) * 0.5f, std::min(start.y, end.y) - 25.0f};
    position = start;
}

void PZCrystallSpecial::setState(int newState)
{
    PZGoldSpecial::setState(newState);
    if (newState == Collected)
        mHost.tutorialEvent("gem_collected");
}

PZTowerSpecial* findDropAt(const PZObjectList& drops, float x, float y)
{
    for (PZSprite* item : drops.items())
    {
        PZTowerSpecial* drop = asDrop(item);
        if (!drop || drop->state != PZTowerSpecial::Lying)
            continue;
        const float dx = drop->position.x - x;
        const float dy = drop->position.y - y;
        if (dx * dx + dy * dy < kDropPickDistanceSquared)
            return drop;
    }
    return nullptr;
}

void setDropStateAll(PZObjectList& drops, int state)
{
    for (PZSprite* item : drops.items())
        if (PZTowerSpecial* drop = asDrop(item))
            drop->setState(state);
}

int collectLongLyingDrops(PZObjectList& drops, float lyingSeconds)
{
    int collected = 0;
    for (PZSprite* item : drops.items())
    {
        PZTowerSpecial* drop = asDrop(item);
        // A drop lands with its timer at 1 and counts on from there.
        if (drop && drop->state == PZTowerSpecial::Lying && drop->timer - 1.0f > lyingSeconds)
        {
            drop->setState(PZTowerSpecial::Collected);
            ++collected;
        }
    }
    return collected;
}

int collectAllDropsAtLevelEnd(PZObjectList& drops)
{
    // Counted before clear, which destroys the items of this owning list.
    const auto uncollected = std::count_if(drops.items().begin(), drops.items().end(), [](PZSprite* item) {
        const PZTowerSpecial* drop = asDrop(item);
        return drop && drop->state != PZTowerSpecial::Collected;
    });
    drops.clear();
    return static_cast<int>(uncollected);
}
}
