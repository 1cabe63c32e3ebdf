// PZMap: the combat bridge (what the combat asks of the battlefield), enemy
// spawning, escapes and carrier children, and the level-start values and
// preset towers of a level.

#include "Game/Map/PZMap.h"

#include "Core/Base/Log.h"
#include "Core/Math/Math.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZDrop.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Combat/PZWaveManager.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZEmitter.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Content/PZSprite.h"
#include "Game/Content/WholeNumbers.h"
#include "Game/Map/PZParticle.h"
#include "Game/Map/PZSpot.h"
#include "Game/Map/RouteSearch.h"
#include "Game/Map/RouteTable.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/FloatingText.h"
#include "Game/Screens/HUD.h"
#include "Game/Sound/SoundTags.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace zv
{
namespace
{
// An effect of that name at a point, playing; null when no such effect exists.
std::unique_ptr<PZEmitter> playingEffect(const std::string& name, float x, float y, float angle)
{
    auto effect = std::make_unique<PZEmitter>(name);
    if (!effect->mEmitter)
        return nullptr;
    effect->mEmitter->SetPosition({x, y}, 0);
    effect->mEmitter->SetDirection(angle);
    effect->mEmitter->SetState(render::ParticlePlaying);
    return effect;
}
}

// Answers the combat's questions from the battlefield and owns the combat.
class PZMap::CombatBridge : public CombatHost
{
public:
    explicit CombatBridge(PZMap& map) : mMap(map), combat(*this) {}

    const PZProtoStore& protoStore() const override { return protos ? *protos : mNoProtos; }
    void onVictory() override { mMap.onVictory(); }
    // The wave hints at the spawn points, with the time the next wave starts.
    bool hasWaveHints() const override { return !mMap.getWaveHints().hints().empty(); }
    float waveHintTime() const override { return mMap.getWaveHints().hintTime; }
    void clearWaveHints() override { mMap.getWaveHints().clear(); }
    void setWaveHintTime(float time) override { mMap.getWaveHints().hintTime = time; }
    void addWaveHint(int pointId) override
    {
        if (const PZPoint* point = findById(mMap.mRouteGraph.points, pointId))
            mMap.getWaveHints().add({point->x, point->y});
    }
    void dropGem(PZEnemy& enemy) override
    {
        mMap.mDroppedItems->add(std::make_unique<PZCrystallSpecial>(enemy, *this));
    }

    bool hasPoint(int id) const override { return findById(mMap.mRouteGraph.points, id) != nullptr; }
    int spawnPointId() const override
    {
        const PZPoint* spawn = mMap.mRouteGraph.findSpawnPoint();
        return spawn ? spawn->id : -1;
    }
    math::Point2 goalPosition() const override
    {
        const PZPoint* goal = mMap.mRouteGraph.findGoalPoint();
        return goal ? math::Point2{goal->x, goal->y} : math::Point2{};
    }
    const std::vector<StripSample>* routeSamples(int fromId, int toId, int track) override
    {
        return mMap.mRouteTable->findRouteVariants(mMap.mRouteGraph.findLink(fromId, toId), track);
    }
    float linkLength(int fromId, int toId) override
    {
        return mMap.mRouteGraph.getLinkLength(mMap.mRouteGraph.findLink(fromId, toId));
    }
    float pointParam(int id, const std::wstring& name) const override
    {
        const PZPoint* point = findById(mMap.mRouteGraph.points, id);
        return point ? point->params.getFloat(name) : 0.0f;
    }

    PZEnemy* spawnEnemy(PZWaveEntry& entry, int pointId) override { return mMap.spawnEnemy(entry, pointId); }
    void onEnemyReachedGoal(PZEnemy& enemy) override { mMap.onEnemyReachedGoal(enemy); }
    void onEnemyRemoved(PZEnemy& enemy) override { mMap.onEnemyRemoved(enemy); }
    PZEnemy* selectedEnemy() const override { return mMap.mSelectedEnemy; }
    void spawnChildren(PZEnemy& enemy, int count) override { mMap.spawnChildren(enemy, count); }

    int gold() const override { return mMap.mWallet->gold; }
    void addMoney(int amount) override { mMap.mWallet->addMoney(amount); }
    bool spendMoney(int amount) override
    {
        if (amount > mMap.mWallet->gold)
            return false;
        mMap.mWallet->spendMoney(amount);
        return true;
    }
    void onEnemyKilled(int reward, float x, float y) override { mMap.mWallet->onEnemyKilled(reward, x, y); }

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
    float killRewardFactor() const override { return mMap.mKillRewardFactor; }
    bool dropChanceOverride() const override { return dropOverride; }
    void applyUpgrades(PZTower& tower) override
    {
        mMap.mUpgrades->applyToTower(tower.currentLevel(), tower.getBonus());
    }
    float upgradedGoldIncome(int levelId, float goldIncome) const override
    {
        const std::unique_ptr<PZProto> upgraded = mMap.mUpgrades->createUpgradedProto(protoStore(), levelId);
        return upgraded ? static_cast<float>(upgraded->goldIncome) : goldIncome;
    }

    bool isTowerInDisableAura(const PZTower& tower) const override { return mMap.isTowerInDisableAura(tower); }
    bool isTowerInDebuffAura(const PZTower& tower) const override { return mMap.isTowerInDebuffAura(tower); }

    float random01() override { return math::Random(0); }

    void refreshWaveText() override { mMap.refreshWaveCounter(); }
    // The combat's event names are plain ASCII.
    void tutorialEvent(const std::string& name) override
    {
        mMap.tutorialEvent(std::wstring(name.begin(), name.end()));
    }
    std::wstring localText(const std::string& key) const override
    {
        return LocalStrings::Instance()->get(std::wstring(key.begin(), key.end()));
    }
    void floatingText(int kind, float x, float y, const std::wstring& text, float life) override
    {
        FloatingText* shown = mMap.mFloatingTexts->add(x, y, kind);
        shown->text = text;
        if (life > 0.0f)
            shown->lifetime = life;
    }
    void playSound(const std::wstring& tag) override
    {
        (void)SoundTags::Instance()->PlaySound(tag); // a tag without a sound plays nothing
    }
    void startEffect(CombatEffectList list, const std::string& name, float x, float y, float angle) override
    {
        std::unique_ptr<PZEmitter> effect = playingEffect(name, x, y, angle);
        if (!effect)
            return;
        switch (list)
        {
        case CombatEffectList::Battle:
            mMap.mBattleEffects.push_back(effect.release());
            break;
        case CombatEffectList::Effects:
            mMap.mEffects.push_back(effect.release());
            break;
        case CombatEffectList::Plain:
            mMap.mPlainEmitters.push_back(effect->mEmitter.release());
            break;
        }
    }
    CombatEffectId startLoopingEffect(CombatEffectList list, const std::string& name, float x, float y) override
    {
        std::unique_ptr<PZEmitter> effect = playingEffect(name, x, y, 0.0f);
        if (!effect || list == CombatEffectList::Plain)
            return 0;
        effect->mEmitter->SetLoopMode(1);
        const CombatEffectId id = ++mLastEffectId;
        mLoopEffects[id] = {list, effect.get()};
        (list == CombatEffectList::Battle ? mMap.mBattleEffects : mMap.mEffects).push_back(effect.release());
        return id;
    }
    void finishEffect(CombatEffectId id) override
    {
        const auto found = mLoopEffects.find(id);
        if (found == mLoopEffects.end())
            return;
        // The list may have let the effect go with a level's clear.
        const auto& [list, effect] = found->second;
        const auto& effects = list == CombatEffectList::Battle ? mMap.mBattleEffects : mMap.mEffects;
        if (std::find(effects.begin(), effects.end(), effect) != effects.end() && effect->mEmitter &&
            effect->mEmitter->GetState() == render::ParticlePlaying)
            effect->mEmitter->SetState(render::ParticleInterrupted);
        mLoopEffects.erase(found);
    }
    std::shared_ptr<CombatBeam> startBeam(math::Point2 from, const PZFollowable& target) override
    {
        auto beam = std::make_shared<PZBeamParticle>(from, target, "t_line", [] { return math::Random(0); });
        if (!beam->isPlaying())
            return nullptr; // no such effect in the particle file
        mMap.mParticleEffects.push_back(beam);
        return beam;
    }
    std::unique_ptr<render::ParticleEmitter> createEmitter(const std::string& name, math::Point2 at) override
    {
        std::unique_ptr<PZEmitter> effect = playingEffect(name, at.x, at.y, 0.0f);
        return effect ? std::move(effect->mEmitter) : nullptr;
    }
    void addSprite(const std::wstring& name, float x, float y, const PZFollowable* follow) override
    {
        auto sprite = std::make_unique<PZAnimatedSprite>(name);
        sprite->mX = x;
        sprite->mY = y;
        sprite->attachTo(follow);
        mMap.mSprites->add(std::move(sprite));
    }
    CombatSpriteId addLoopSprite(const std::wstring& name, float x, float y, float fps) override
    {
        auto sprite = std::make_unique<PZAnimatedSprite>(name);
        sprite->mX = x;
        sprite->mY = y;
        sprite->mLooping = true;
        if (fps > 0.0f)
            sprite->mAnimation.mFps = fps;
        const CombatSpriteId id = ++mLastSpriteId;
        mLoopSprites[id] = sprite.get();
        mMap.mSprites->add(std::move(sprite));
        return id;
    }
    void removeSprite(CombatSpriteId id) override
    {
        const auto found = mLoopSprites.find(id);
        if (found == mLoopSprites.end())
            return;
        // The list may have let the sprite go with a level's clear.
        const auto& items = mMap.mSprites->items();
        if (std::find(items.begin(), items.end(), found->second) != items.end())
            mMap.mSprites->remove(found->second);
        mLoopSprites.erase(found);
    }

    const PZProtoStore* protos = nullptr; // the loaded sheets, not owned
    bool dropOverride = false; // the tutorial's every-kill-drops, read at level start

private:
    PZMap& mMap;
    PZProtoStore mNoProtos;
    std::map<CombatSpriteId, PZSprite*> mLoopSprites; // the sprite list owns them
    std::map<CombatEffectId, std::pair<CombatEffectList, PZEmitter*>> mLoopEffects; // the effect lists own them
    CombatEffectId mLastEffectId = 0;
    CombatSpriteId mLastSpriteId = 0;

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
    mParticleEffects.clear();
    mSelectedEnemy = nullptr;
    if (mCombat)
        mCombat->combat.clearLevel();
}

void PZMap::loadCombatWaves(const tinyxml2::XMLElement& waves)
{
    getCombat().waves.loadFromXML(waves);
}

namespace
{
// Some living enemy with the aura flag stands within reach (its r times the
// share) of the tower, and is not stopped dead.
bool enemyAuraCovers(const PZCombat& combat, const PZTower& tower, bool PZProto::*flag, float share)
{
    if (tower.spellBoosted)
        return false;
    for (const std::unique_ptr<PZEnemy>& enemy : combat.waves.enemies)
    {
        const PZProto& row = enemy->getProto();
        if (!enemy->alive || enemy->isDying() || !(row.*flag) || enemy->speedReduction == row.speed)
            continue;
        if (std::hypot(enemy->position.x - tower.position.x, enemy->position.y - tower.position.y) <= row.r * share)
            return true;
    }
    return false;
}
}

bool PZMap::isTowerInDisableAura(const PZTower& tower)
{
    return enemyAuraCovers(getCombat(), tower, &PZProto::blocktower, 0.5f);
}

bool PZMap::isTowerInDebuffAura(const PZTower& tower)
{
    return enemyAuraCovers(getCombat(), tower, &PZProto::debufftower, 1.0f);
}

// A straight flyer heads for the goal from the spawn point; every other
// enemy walks the shortest route of links (flyers over the road too).
PZEnemy* PZMap::spawnEnemy(PZWaveEntry& entry, int pointId)
{
    PZCombat& combat = getCombat();
    PZEnemy& enemy = combat.waves.addEnemy(combat, entry, pointId);
    const PZPoint* start = findById(mRouteGraph.points, pointId);
    const PZPoint* goal = mRouteGraph.findGoalPoint();
    if (start)
        enemy.position = enemy.previousPosition = enemy.aim = {start->x, start->y};
    if (start && goal && enemy.getUnitRow().straight)
    {
        enemy.route = {pointId, goal->id};
        return &enemy;
    }
    if (start && goal)
        enemy.route = RouteSearch(mRouteGraph).findPath(pointId, goal->id);
    if (enemy.route.size() < 2)
    {
        // Nothing to walk: the enemy leaves at once rather than stand forever.
        LW_LOG(L"%s: route point %d has no way to a goal; the enemy leaves.\n") << mLevelPath << pointId;
        enemy.route.clear();
        enemy.alive = 0;
        return &enemy;
    }
    enemy.linkLength = mRouteGraph.getLinkLength(mRouteGraph.findLink(enemy.route[0], enemy.route[1]));
    return &enemy;
}

// Each escape costs the strength of the enemy's unit row; the lives stop at 0.
void PZMap::onEnemyReachedGoal(PZEnemy& enemy)
{
    enemy.entry->state = PZWaveEntry::kReachedGoal;
    enemy.alive = 0;
    enemy.reachedGoal = true;
    (void)getCombat();
    mCombat->startEffect(CombatEffectList::Battle, "damage_h", enemy.aim.x, enemy.aim.y, 0.0f);
    if (mLives <= 0.0f)
        return;
    mLives -= enemy.getUnitRow().strength;
    if (mLives <= 0.0f)
        mLives = 0.0f;
    mHud->updateLivesText(mLives, mMaxLives);
    if (mLives <= 0.0f)
        onDefeat(); // once: a second escape in the same frame finds the level lost
}

// The combat has let go of the enemy itself; the selection and the sprites
// following it are the battlefield's to forget.
void PZMap::onEnemyRemoved(PZEnemy& enemy)
{
    mSprites->forgetUnit(&enemy);
    for (const std::shared_ptr<PZParticle>& effect : mParticleEffects)
        effect->forgetUnit(&enemy);
    if (mSelectedEnemy == &enemy)
        mSelectedEnemy = nullptr;
}

// The children appear where the carrier is, a tenth of a link apart, and
// walk on along its route and track.
void PZMap::spawnChildren(PZEnemy& enemy, int count)
{
    if (enemy.route.empty() || !enemy.entry->wave)
        return;
    constexpr int kChildUnitId = 11;
    const int pointId = enemy.route[std::min<size_t>(enemy.linkIndex, enemy.route.size() - 1)];
    const float fraction = std::clamp(enemy.routeFraction - 0.1f, 0.0f, 0.85f);
    for (int i = 0; i < count; ++i)
    {
        PZWaveEntry& entry = enemy.entry->wave->addEntryInPlay(kChildUnitId, enemy.entry->y, PZWaveEntry::kAlive);
        entry.upgrade = enemy.tier + 2; // one tier above the carrier
        PZEnemy* child = spawnEnemy(entry, pointId);
        if (!child)
            continue;
        child->route = enemy.route;
        child->linkIndex = enemy.linkIndex;
        child->linkLength = enemy.linkLength;
        child->timeOnLink = enemy.timeOnLink;
        child->position = child->previousPosition = child->aim = enemy.position;
        child->routeFraction = fraction + 0.1f * static_cast<float>(i);
        child->alive = 1;
    }
}

void PZMap::applyLevelStartUpgrades()
{
    LevelStartUpgrades values;
    mUpgrades->applyLevelStartUpgrades(values);
    mExtraLives = values.extraLives;
    mKillRewardFactor = values.killRewardFactor;
    mStartGoldFactor = values.startGoldFactor;
    (void)getCombat();
    setDropChanceOverride(mProgress->getTutorialParam(L"dropChanceOverride"));
}

void PZMap::setDropChanceOverride(int value)
{
    (void)getCombat();
    mCombat->dropOverride = value == 1;
}

void PZMap::startPlainEffect(const std::string& name, math::Point2 at)
{
    (void)getCombat();
    mCombat->startEffect(CombatEffectList::Plain, name, at.x, at.y, 0.0f);
}

void PZMap::refreshWaveCounter()
{
    const PZWaveManager& waves = getCombat().waves;
    mHud->updateWaveText(waves.completedCount, waves.getDisplayWaveCount());
}

void PZMap::refreshHudCounters()
{
    refreshWaveCounter();
    mHud->updateGemsText(mWallet->gems);
    mHud->updateGoldText(mWallet->displayedGold);
    mHud->updateLivesText(mLives, mMaxLives);
}

// The tower of a spot's "tower_id" stands from the start at no cost: the
// gold it is charged (its upgraded cost) is credited first, the same amount.
void PZMap::buildPresetTowers()
{
    PZCombat& combat = getCombat();
    for (const auto& spot : mSpots->spots)
    {
        const int towerId = spot->params.getInt(L"tower_id");
        const PZProto* type = towerId != 0 ? mProtoStore->findById(towerId) : nullptr;
        if (!type)
            continue; // an unknown id is logged by the level load
        const std::unique_ptr<PZProto> upgraded = mUpgrades->createUpgradedProto(*mProtoStore, towerId);
        // Held to what the wallet can credit and take back whole, so that a
        // damaged sheet's huge price still leaves the gold as it was.
        const int64_t gold = mWallet->gold;
        const int price = static_cast<int>(std::clamp<int64_t>(truncatedInt(upgraded ? upgraded->cost : type->cost),
                                                               std::numeric_limits<int>::min() - gold,
                                                               std::numeric_limits<int>::max() - gold));
        mWallet->addMoney(price);
        mWallet->spendMoney(price);

        auto tower = std::make_unique<PZTower>();
        tower->position = tower->anchor = {spot->x, spot->y};
        tower->spot = {spot->params.getFloat(L"radius_mult"), spot->params.getFloat(L"damage_mult"),
                       spot->params.getFloat(L"income_mult")};
        tower->setProto(combat, *type);
        combat.addTower(std::move(tower));
    }
}
}
