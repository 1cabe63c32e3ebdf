#include "Game/Map/PZMap.h"

#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZWaveManager.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Sound/SoundTags.h"

#include "Core/Math/Math.h"

namespace zv
{
// Answers the combat's questions from the battlefield and owns the combat.
class PZMap::CombatBridge : public CombatHost
{
public:
    explicit CombatBridge(PZMap& map) : mMap(map), combat(*this) {}

    const PZProtoStore& protoStore() const override { return protos ? *protos : mNoProtos; }
    PZEnemy* spawnEnemy(PZWaveEntry& entry, int pointId) override { return mMap.spawnEnemy(entry, pointId); }
    void onEnemyReachedGoal(PZEnemy& enemy) override { mMap.onEnemyReachedGoal(enemy); }
    void onEnemyRemoved(PZEnemy& enemy) override { mMap.onEnemyRemoved(enemy); }
    void spawnChildren(PZEnemy& enemy, int count) override { mMap.spawnChildren(enemy, count); }
    float difficultyFactor() const override
    {
        switch (mMap.getGameMode())
        {
        case GameModeEasy:
            return -0.1f;
        case GameModeHard:
            return 0.1f;
        default:
            return 0.0f;
        }
    }
    float random01() override { return math::Random(0); }
    void playSound(const std::wstring& tag) override
    {
        (void)SoundTags::Instance()->PlaySound(tag); // a tag without a sound plays nothing
    }

    const PZProtoStore* protos = nullptr; // the loaded sheets, not owned

private:
    PZMap& mMap;
    PZProtoStore mNoProtos;

public:
    PZCombat combat; // after what it asks of the bridge
};

void PZMap::CombatBridgeDeleter::operator()(CombatBridge* bridge) const
{
    delete bridge;
}

PZCombat& PZMap::getCombat()
{
    if (!mCombat)
        mCombat.reset(new CombatBridge(*this));
    return mCombat->combat;
}

void PZMap::setCombatProtos(const PZProtoStore* protos)
{
    (void)getCombat();
    mCombat->protos = protos;
}

void PZMap::updateCombat(float scaledStep)
{
    getCombat().step(scaledStep, mLastStep);
}

// The combat objects are deleted here, before the prototypes they point to.
void PZMap::clearCombatObjects()
{
    if (mCombat)
        mCombat->combat.clearLevel();
}

void PZMap::loadCombatWaves(const tinyxml2::XMLElement& waves)
{
    getCombat().waves.loadFromXML(waves);
}

PZEnemy* PZMap::spawnEnemy(PZWaveEntry& entry, int pointId)
{
    PZCombat& combat = getCombat();
    return &combat.waves.addEnemy(combat, entry, pointId);
}

// Lives and the level's end are counted by the level-end rules.
void PZMap::onEnemyReachedGoal(PZEnemy& enemy)
{
    enemy.reachedGoal = true;
    enemy.alive = 0;
}

// The combat has let go of the enemy itself; the selection and the sprites
// following it are the battlefield's to forget.
void PZMap::onEnemyRemoved(PZEnemy& enemy)
{
    mSprites->forgetUnit(&enemy);
}

// A carrier's children come from the route rules.
void PZMap::spawnChildren(PZEnemy& enemy, int count) {}
}
