#pragma once

// What the combat asks of the battlefield around it: routes, the wallet, the
// screens, sounds and effects, and the calls back when enemies spawn, reach
// the goal or leave play. Every operation has a neutral default so that a
// battlefield can answer only what it has.

#include "Core/Math/Point.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Content/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace zv
{
class PZEnemy;
class PZFollowable;
class PZProtoStore;
class PZTower;
struct PZWaveEntry;

// The battlefield's effect vectors that combat effects go to.
enum class CombatEffectList
{
    Battle, // hit and blast effects, advanced only while playing
    Effects, // muzzle flashes and trails
    Plain, // build and upgrade effects, advanced with the unscaled step
};

// A beam effect between a tower and the enemy it holds; the effect list owns
// it, so a tower keeps only a weak handle that lapses when the list lets go.
class CombatBeam
{
public:
    virtual ~CombatBeam() = default;
    virtual bool isPlaying() const = 0;
    // Lets the beam finish its current emission and stop.
    virtual void interrupt() = 0;
};

// A looping effect started in one of the effect lists, to be told to finish
// later; 0 for none.
using CombatEffectId = int;

// A short-lived sprite of the battlefield's sprite list (tower aura overlays).
using CombatSpriteId = int;

class CombatHost
{
public:
    virtual ~CombatHost() = default;

    // The rows of the units, towers and ammo of the loaded sheets.
    virtual const PZProtoStore& protoStore() const = 0;

    // Route points and the samples of a link for one sideways track.
    virtual bool hasPoint(int id) const { return false; }
    virtual int spawnPointId() const { return -1; }
    virtual math::Point2 goalPosition() const { return {}; }
    // The stored samples of the link joining two points (either direction),
    // or null when there are none for the track.
    virtual const std::vector<StripSample>* routeSamples(int fromId, int toId, int track) { return nullptr; }
    virtual float linkLength(int fromId, int toId) { return 0.0f; }
    // A parameter of a route point; 0 when absent.
    virtual float pointParam(int id, const std::wstring& name) const { return 0.0f; }

    // Creates the enemy of an entry at a route point, with its route and
    // abilities; null when it cannot.
    virtual PZEnemy* spawnEnemy(PZWaveEntry& entry, int pointId) { return nullptr; }
    // The enemy is at the goal: lives, and the flags that take it out of play.
    virtual void onEnemyReachedGoal(PZEnemy& enemy) {}
    // The enemy leaves play: the battlefield's own references to it go.
    virtual void onEnemyRemoved(PZEnemy& enemy) {}
    // A dying carrier releases enemies on its route.
    virtual void spawnChildren(PZEnemy& enemy, int count) {}
    virtual void onVictory() {}
    // A killed enemy may drop a gem here.
    virtual void dropGem(PZEnemy& enemy) {}
    virtual PZEnemy* selectedEnemy() const { return nullptr; }

    // The wallet.
    virtual int gold() const { return 0; }
    virtual void addMoney(int amount) {}
    virtual bool spendMoney(int amount) { return false; }
    virtual void onEnemyKilled(int reward, float x, float y) {}

    // Game mode, bought upgrades and the tutorial's overrides.
    virtual float difficultyFactor() const { return 0.0f; }
    virtual float killRewardFactor() const { return 0.0f; }
    virtual bool dropChanceOverride() const { return false; }
    // Adds the bought upgrades to the tower's bonus record.
    virtual void applyUpgrades(PZTower& tower) {}
    // The goldIncome of a level with the bought upgrades applied.
    virtual float upgradedGoldIncome(int levelId, float goldIncome) const { return goldIncome; }
    // The build spot's enemy auras that slow or disable a tower.
    virtual bool isTowerInDisableAura(const PZTower& tower) const { return false; }
    virtual bool isTowerInDebuffAura(const PZTower& tower) const { return false; }

    // A value in [0, 1].
    virtual float random01() { return 0.5f; }

    // Screens, sounds and effects.
    virtual void tutorialEvent(const std::string& name) {}
    virtual void refreshWaveText() {}
    virtual bool hasWaveHints() const { return false; }
    virtual float waveHintTime() const { return 0.0f; }
    virtual void clearWaveHints() {}
    virtual void addWaveHint(int pointId) {}
    virtual void setWaveHintTime(float time) {}
    virtual std::wstring localText(const std::string& key) const { return std::wstring(key.begin(), key.end()); }
    virtual void floatingText(int kind, float x, float y, const std::wstring& text, float life) {}
    virtual void playSound(const std::wstring& tag) {}
    virtual void startEffect(CombatEffectList list, const std::string& name, float x, float y, float angle) {}
    // A looping effect that plays until told to finish; 0 when none was made.
    virtual CombatEffectId startLoopingEffect(CombatEffectList list, const std::string& name, float x, float y)
    {
        return 0;
    }
    // The effect stops emitting and ends with its last particles; an id the
    // lists have let go of (or 0) changes nothing.
    virtual void finishEffect(CombatEffectId effect) {}
    // A beam from a point to the unit it holds, following the unit.
    virtual std::shared_ptr<CombatBeam> startBeam(math::Point2 from, const PZFollowable& target) { return nullptr; }
    // A playing emitter of the effect at a point, owned by the caller (a
    // bullet's trail); null when there is no such effect.
    virtual std::unique_ptr<render::ParticleEmitter> createEmitter(const std::string& name, math::Point2 at)
    {
        return nullptr;
    }
    // An animated sprite played once, following the unit when one is given.
    virtual void addSprite(const std::wstring& name, float x, float y, const PZFollowable* follow) {}
    // A looping animated sprite in the sprite list; 0 when none was made.
    virtual CombatSpriteId addLoopSprite(const std::wstring& name, float x, float y, float fps) { return 0; }
    virtual void removeSprite(CombatSpriteId sprite) {}
};
}
