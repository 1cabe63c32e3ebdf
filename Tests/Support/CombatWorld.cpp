/*
 * Plays the host side of a combat: it feeds PZCombat enemies and towers on one straight route and
 * keeps what the combat reports back. Enemies from spawnEnemy point at the shared samples, and run
 * then advances the combat in fixed steps.
 */
#include "Tests/Support/CombatWorld.h"

#include "Game/Combat/PZWaveManager.h"

#include <cmath>

namespace test
{
namespace
{
class TestBeam : public zv::CombatBeam
{
public:
    bool isPlaying() const override { return playing; }
    void interrupt() override { playing = false; }

    bool playing = true;
};
}

CombatWorld::CombatWorld(math::Point2 from, math::Point2 to) : goal(to)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    length = std::hypot(dx, dy);
    // Unit normal (-dy, dx) / length: the default route (1000, 0) gives (0, 1). Equal end points
    // give a zero normal instead of a division by zero.
    const float nx = length > 0.0f ? -dy / length : 0.0f;
    const float ny = length > 0.0f ? dx / length : 0.0f;
    for (int i = 0; i <= 20; ++i)
    {
        const float t = static_cast<float>(i) / 20.0f;
        samples.push_back({nx, ny, from.x + dx * t, from.y + dy * t});
    }
}

zv::PZProto& CombatWorld::addRow(int id)
{
    auto row = std::make_unique<zv::PZProto>();
    row->id = id;
    row->fps = zv::PZProto::kDefaultFps;
    return store.add(std::move(row));
}

zv::PZWaveEntry& CombatWorld::makeEntry(int unitId, float y)
{
    // The wave sits behind a unique_ptr, so it stays put when looseWaves grows.
    looseWaves.push_back(std::make_unique<zv::PZWaveProto>());
    zv::PZWaveEntry& entry = looseWaves.back()->addEntryInPlay(unitId, y, zv::PZWaveEntry::kAlive);
    entry.x = 0.0f;
    return entry;
}

zv::PZEnemy& CombatWorld::spawnAt(int unitId, math::Point2 at)
{
    zv::PZEnemy* enemy = spawnEnemy(makeEntry(unitId), 1);
    // Replaces the route start that spawnEnemy has just set.
    enemy->position = enemy->aim = at;
    return *enemy;
}

zv::PZTower& CombatWorld::buildTower(const zv::PZProto& type, math::Point2 at)
{
    auto tower = std::make_unique<zv::PZTower>();
    tower->position = tower->anchor = at;
    tower->setProto(combat, type);
    return combat.addTower(std::move(tower));
}

void CombatWorld::run(float seconds, float step)
{
    // The half-step margin absorbs rounding in t: run(1, 0.1) stops near t = 1.0, after ten steps.
    // The step must be positive, or t does not advance.
    for (float t = 0.0f; t < seconds - step * 0.5f; t += step)
        combat.step(step, step);
}

const std::vector<zv::StripSample>* CombatWorld::routeSamples(int fromId, int toId, int track)
{
    return &samples;
}

zv::PZEnemy* CombatWorld::spawnEnemy(zv::PZWaveEntry& entry, int pointId)
{
    zv::PZEnemy& enemy = combat.waves.addEnemy(combat, entry, pointId);
    enemy.route = {1, 2};
    enemy.linkLength = length;
    enemy.samples = &samples;
    enemy.position = enemy.aim = zv::routePositionAt(samples, 0.0f);
    return &enemy;
}

void CombatWorld::onEnemyReachedGoal(zv::PZEnemy& enemy)
{
    ++goals;
    enemy.reachedGoal = true;
    enemy.alive = 0;
}

bool CombatWorld::spendMoney(int amount)
{
    if (amount > wallet)
        return false;
    wallet -= amount;
    return true;
}

void CombatWorld::floatingText(int kind, float x, float y, const std::wstring& text, float life)
{
    texts.push_back({kind, x, y, text});
}

std::shared_ptr<zv::CombatBeam> CombatWorld::startBeam(math::Point2 from, const zv::PZFollowable& target)
{
    beams.push_back(std::make_shared<TestBeam>());
    return beams.back();
}

size_t CombatWorld::count(const std::vector<std::string>& list, const std::string& name) const
{
    size_t n = 0;
    for (const std::string& item : list)
        n += item == name;
    return n;
}
}
