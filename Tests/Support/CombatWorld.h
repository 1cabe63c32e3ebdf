#pragma once

// A small battlefield for combat tests and benchmarks: prototype rows built
// in code, straight routes given as samples, a wallet, and records of what
// the combat asked of the screens (sounds, effects, texts, tutorial events).

#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test
{
struct FloatingTextRecord
{
    int kind = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::wstring text;
};

class CombatWorld : public zv::CombatHost
{
public:
    // Point 1 is the spawn point, point 2 the goal; the route between them
    // is a straight line of 21 samples from `from` to `to`.
    explicit CombatWorld(math::Point2 from = {0.0f, 0.0f}, math::Point2 to = {1000.0f, 0.0f});
    // The combat's objects go first: their modifiers still tell this host
    // which effects to finish.
    ~CombatWorld() override { combat.clearLevel(); }

    // A row in the store with the given id; fps 30.
    zv::PZProto& addRow(int id);
    // An entry of a wave of its own (not in the wave manager) for direct spawns.
    zv::PZWaveEntry& makeEntry(int unitId, float y = -65.0f);
    // Spawns an enemy of the unit at the start of the route, then places it.
    zv::PZEnemy& spawnAt(int unitId, math::Point2 at);
    // A tower of a type row at a position.
    zv::PZTower& buildTower(const zv::PZProto& type, math::Point2 at);
    void run(float seconds, float step);

    const zv::PZProtoStore& protoStore() const override { return store; }
    bool hasPoint(int id) const override { return id == 1 || id == 2; }
    int spawnPointId() const override { return 1; }
    math::Point2 goalPosition() const override { return goal; }
    const std::vector<zv::StripSample>* routeSamples(int fromId, int toId, int track) override;
    float linkLength(int fromId, int toId) override { return length; }
    zv::PZEnemy* spawnEnemy(zv::PZWaveEntry& entry, int pointId) override;
    void onEnemyReachedGoal(zv::PZEnemy& enemy) override;
    void onEnemyRemoved(zv::PZEnemy& enemy) override { ++removed; }
    void onVictory() override { ++victories; }
    void dropGem(zv::PZEnemy& enemy) override { ++gems; }
    zv::PZEnemy* selectedEnemy() const override { return selected; }
    int gold() const override { return wallet; }
    void addMoney(int amount) override { wallet += amount; }
    bool spendMoney(int amount) override;
    void onEnemyKilled(int reward, float x, float y) override { rewards.push_back(reward); }
    float difficultyFactor() const override { return difficulty; }
    float killRewardFactor() const override { return killFactor; }
    bool dropChanceOverride() const override { return dropOverride; }
    bool isTowerInDebuffAura(const zv::PZTower& tower) const override { return debuffAll; }
    float random01() override { return randomValue; }
    void tutorialEvent(const std::string& name) override { events.push_back(name); }
    void floatingText(int kind, float x, float y, const std::wstring& text, float life) override;
    void playSound(const std::wstring& tag) override { sounds.push_back(tag); }
    void startEffect(zv::CombatEffectList list, const std::string& name, float x, float y, float angle) override
    {
        effects.push_back(name);
    }
    // Looping effects join the effect names too; their ids count from 1.
    zv::CombatEffectId startLoopingEffect(zv::CombatEffectList list, const std::string& name, float x, float y) override
    {
        effects.push_back(name);
        loopingEffects.push_back(name);
        return static_cast<zv::CombatEffectId>(loopingEffects.size());
    }
    void finishEffect(zv::CombatEffectId effect) override
    {
        if (effect != 0)
            finishedEffects.push_back(effect);
    }
    std::shared_ptr<zv::CombatBeam> startBeam(math::Point2 from, const zv::PZFollowable& target) override;

    size_t count(const std::vector<std::string>& list, const std::string& name) const;

    zv::PZProtoStore store;
    zv::PZCombat combat{*this};
    std::vector<zv::StripSample> samples;
    math::Point2 goal;
    float length = 0.0f;
    std::vector<std::unique_ptr<zv::PZWaveProto>> looseWaves; // waves of directly spawned enemies
    int wallet = 0;
    std::vector<int> rewards;
    int removed = 0;
    int victories = 0;
    int gems = 0;
    int goals = 0;
    zv::PZEnemy* selected = nullptr;
    float difficulty = 0.0f;
    float killFactor = 0.0f;
    bool dropOverride = false;
    bool debuffAll = false;
    float randomValue = 0.5f;
    std::vector<std::string> events;
    std::vector<std::wstring> sounds;
    std::vector<std::string> effects;
    std::vector<std::string> loopingEffects; // by id - 1
    std::vector<zv::CombatEffectId> finishedEffects;
    std::vector<FloatingTextRecord> texts;
    std::vector<std::shared_ptr<zv::CombatBeam>> beams; // the effect list's ownership
};
}
