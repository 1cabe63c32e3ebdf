/*
 * Loads a level's waves from XML, runs them in groups and settles each enemy that leaves play. A
 * group is one unlinked wave plus the waves whose linked value is its index, and the next group
 * starts once every entry of the running ones is killed or at the goal. The entry's state ties
 * this together: spawning and removal write it, while the end of a wave and the wipe award are
 * decided from it. Each manager update first removes finished enemies, then starts a group if none
 * runs, then advances the running waves. Loading has to come first, since an update with no waves
 * reports victory.
 */
#include "Game/Combat/PZWaveManager.h"

#include "Core/Base/Log.h"
#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZModifier.h"
#include "Game/Combat/PZProto.h"
#include "Game/Content/WholeNumbers.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
int intAttribute(const tinyxml2::XMLElement& element, const char* name, int fallback)
{
    int value = fallback;
    (void)element.QueryIntAttribute(name, &value); // absent or unreadable keeps the fallback
    return value;
}

float floatAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    float value = 0.0f;
    (void)element.QueryFloatAttribute(name, &value); // absent or unreadable reads 0
    return value;
}
}

void PZWaveProto::loadFromXML(const tinyxml2::XMLElement& element)
{
    timeout = intAttribute(element, "timeout", 0);
    spawn = intAttribute(element, "spawn", 0);
    wipeAward = intAttribute(element, "wipeAward", 0);
    scale = floatAttribute(element, "scale");
    // A missing scale reads as 0, which would make every entry due at the same moment, the wave's
    // timeout.
    if (scale == 0.0f)
        scale = 1.0f;
    // Without the attribute the wave stands alone (-1). One that is present but unreadable gives 0
    // and links the wave to the first one.
    linked = element.Attribute("linked") ? intAttribute(element, "linked", 0) : -1;
    LW_LOG(L"LOADED ENEMY WAVE=(timeout=%d, spawner=%d)\n") << timeout << spawn;
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        auto entry = std::make_unique<PZWaveEntry>();
        entry->upgrade = intAttribute(*child, "upgrade", 0);
        entry->id = intAttribute(*child, "id", 0);
        entry->x = floatAttribute(*child, "x");
        entry->y = floatAttribute(*child, "y");
        // Entries point back to their wave, so a wave must keep its address; the manager holds
        // waves by unique_ptr for this.
        entry->wave = this;
        entries.push_back(std::move(entry));
    }
    spawnedCount = 0;
}

// The entry is marked as spawned so that update() does not spawn it again. It still counts in
// isFinished(), so with a living state it keeps the wave open. The returned reference survives
// growth of the list but not reset().
PZWaveEntry& PZWaveProto::addEntryInPlay(int id, float y, int state)
{
    auto entry = std::make_unique<PZWaveEntry>();
    entry->state = state;
    entry->id = id;
    entry->upgrade = 1;
    entry->x = PZWaveEntry::kAddedInPlay;
    entry->y = y;
    entry->spawned = 1;
    entry->wave = this;
    entries.push_back(std::move(entry));
    return *entries.back();
}

void PZWaveProto::reset()
{
    state = 0;
    elapsed = 0.0f;
    spawnedCount = 0;
    // The x value is the only mark of an entry added in play. removeFinishedEnemies() reads an
    // enemy's entry, so no enemy of such an entry may still be in play here.
    std::erase_if(entries, [](const auto& entry) { return entry->x == PZWaveEntry::kAddedInPlay; });
    for (auto& entry : entries)
    {
        entry->state = PZWaveEntry::kWaiting;
        entry->spawned = 0;
    }
}

bool PZWaveProto::isFinished() const
{
    return std::all_of(entries.begin(), entries.end(), [](const auto& entry) {
        return entry->state == PZWaveEntry::kKilled || entry->state == PZWaveEntry::kReachedGoal;
    });
}

void PZWaveProto::update(PZCombat& combat, float dt)
{
    elapsed += dt;
    if (state != 1)
        return;
    CombatHost& host = combat.host;
    if (elapsed < 1.0f)
        host.tutorialEvent("wave_1_spawned_0");
    const int point = spawn == -1 ? host.spawnPointId() : spawn;
    // Entries may be appended while spawning (abilities); walk by index.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // The reference stays valid if the list grows during the spawn, because the list holds
        // pointers and the entry itself does not move.
        PZWaveEntry& entry = *entries[i];
        // With scale 1 and timeout 5, an entry at x 90 is due at 90 / 45 + 5 = 7 seconds; scale 2
        // makes it 9. A long step spawns all entries that came due in it, in list order.
        if (entry.spawned || elapsed < dueTime(entry))
            continue;
        if (!host.hasPoint(point))
        {
            // Nothing can appear there: the entry counts as gone (no wipe
            // award) so that the wave still ends.
            if (!mMissingPointLogged)
                LW_LOG(L"wave spawn point %d names no route point; its enemies are not spawned.\n") << point;
            mMissingPointLogged = true;
            entry.spawned = 1;
            entry.state = PZWaveEntry::kReachedGoal;
            continue;
        }
        entry.spawned = 1;
        (void)host.spawnEnemy(entry, point); // the battlefield reports its own failures
        entry.state = PZWaveEntry::kAlive;
        // Entries given up for a missing point and entries added in play are not counted, so
        // neither moves the tutorial events below.
        ++spawnedCount;
        if (spawnedCount == 2)
            host.tutorialEvent("wave_1_spawned_2");
        else if (spawnedCount == 9)
            host.tutorialEvent("wave_1_spawned_10");
    }
}

PZWaveManager::~PZWaveManager() = default;

void PZWaveManager::loadFromXML(const tinyxml2::XMLElement& wavesElement)
{
    waves.clear();
    running.clear();
    currentIndex = 0;
    time = 0.0f;
    baseDelay = floatAttribute(wavesElement, "timeout");
    const tinyxml2::XMLElement* first = wavesElement.FirstChildElement("wave");
    for (const tinyxml2::XMLElement* element = first; element; element = element->NextSiblingElement())
    {
        auto wave = std::make_unique<PZWaveProto>();
        // The common delay is added in whole seconds: a wave timeout of 10 and a base delay of 2.7
        // give 12.
        wave->loadFromXML(*element);
        // Held to the int range: a damaged level's delays must not overflow.
        wave->timeout = saturatingSum(wave->timeout, truncatedInt(std::floor(baseDelay)));
        // Linked values are compared with positions in this list, so leaving out an empty wave
        // shifts the index of every wave after it.
        if (!wave->entries.empty())
            waves.push_back(std::move(wave));
    }
}

void PZWaveManager::reset()
{
    running.clear();
    completedCount = 0;
    for (auto& wave : waves)
        wave->reset();
}

// Marking the entry as spawned here also covers callers other than the wave's own update. The
// manager owns the enemy, and the reference holds until removeFinishedEnemies() erases it.
PZEnemy& PZWaveManager::addEnemy(PZCombat& combat, PZWaveEntry& entry, int pointId)
{
    auto enemy = std::make_unique<PZEnemy>(combat, entry);
    enemy->spawnPoint = pointId;
    entry.spawned = 1;
    addEnemyAbilities(combat, *enemy);
    enemies.push_back(std::move(enemy));
    combat.invalidateTargets();
    return *enemies.back();
}

void PZWaveManager::setWaveTime(float t)
{
    time = t;
    // Every running wave gets the same clock, so linked waves stay in step; entries made due by a
    // jump forward spawn at the next update.
    for (PZWaveProto* wave : running)
        wave->elapsed = t;
}

int PZWaveManager::getDisplayWaveCount() const
{
    return static_cast<int>(std::count_if(waves.begin(), waves.end(), [](const auto& w) { return w->linked == -1; }));
}

float PZWaveManager::getHintTime() const
{
    float hint = 10000000.0f;
    for (const PZWaveProto* wave : running)
    {
        // Starting from 0, only entries with a negative x bring the hint forward: timeout 10 and x
        // -90 give 8. With no wave running the large start value is returned.
        float smallestX = 0.0f;
        for (const auto& entry : wave->entries)
            smallestX = std::min(smallestX, entry->x);
        hint = std::min(hint, wave->timeout + smallestX / PZWaveProto::kUnitsPerSecond);
    }
    return hint;
}

// Matches are appended, so the caller clears the list if it needs to. Enemies no longer alive but
// not yet removed are included.
void PZWaveManager::collectEnemiesNear(float x, float y, float diameter, std::vector<PZEnemy*>& out) const
{
    const float radius = diameter * 0.5f;
    const float radiusSquared = radius * radius;
    for (const auto& enemy : enemies)
    {
        const float dx = enemy->aim.x - x;
        const float dy = enemy->aim.y - y;
        if (dx * dx + dy * dy <= radiusSquared)
            out.push_back(enemy.get());
    }
}

void PZWaveManager::updateModifiers(PZCombat& combat, float dt)
{
    // Both loops use an index and read the size again each time, so enemies or modifiers appended
    // by an update do not break them and get their own update in the same pass.
    for (size_t i = 0; i < enemies.size(); ++i)
    {
        PZEnemy& enemy = *enemies[i];
        for (size_t m = 0; m < enemy.modifiers.size(); ++m)
            enemy.modifiers[m]->update(combat, &enemy, dt);
    }
}

void PZWaveManager::removeFinishedEnemies(PZCombat& combat)
{
    CombatHost& host = combat.host;
    // The index moves on only past a living enemy, since erasing one shifts the next into its
    // place.
    for (size_t i = 0; i < enemies.size();)
    {
        PZEnemy& enemy = *enemies[i];
        if (enemy.alive)
        {
            ++i;
            continue;
        }
        PZWaveEntry& entry = *enemy.entry;
        // The state must be written before the siblings are checked, or the last kill would not
        // see its own entry as killed. A single entry at the goal or still waiting withholds the
        // wipe award.
        entry.state = enemy.reachedGoal ? PZWaveEntry::kReachedGoal : PZWaveEntry::kKilled;
        if (entry.state == PZWaveEntry::kKilled)
        {
            const auto& siblings = entry.wave->entries;
            if (std::all_of(siblings.begin(), siblings.end(),
                            [](const auto& e) { return e->state == PZWaveEntry::kKilled; }))
                host.addMoney(entry.wave->wipeAward);
            // The drop chance is a percentage, so 25 becomes 0.25. The override's 2 lies above any
            // roll between 0 and 1 and forces the drop.
            const float chance = host.dropChanceOverride() ? 2.0f : enemy.getProto().dropChance / 100.0f;
            if (chance >= host.random01())
            {
                host.dropGem(enemy);
                host.tutorialEvent("gem_dropped");
            }
        }
        entry.wave->reservedHook(entry.id, enemy.timeOnLink, &entry);
        // The combat and the host are told while the enemy still exists; the erase below destroys
        // it. Its entry stays in the wave for isFinished().
        combat.forgetEnemy(enemy);
        host.onEnemyRemoved(enemy);
        enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void PZWaveManager::startNextGroup(PZCombat& combat)
{
    CombatHost& host = combat.host;
    // Linked waves were started with their main wave and are passed over. If only linked ones
    // remain, nothing starts and the next update reports victory. The caller makes sure that
    // currentIndex is in range on entry.
    while (waves[currentIndex]->linked != -1)
    {
        ++currentIndex;
        host.refreshWaveText();
        if (currentIndex >= waves.size())
            return;
    }
    PZWaveProto& main = *waves[currentIndex];
    main.state = 1;
    running.push_back(&main);
    // The whole list is searched, so a linked wave may stand before or after its main wave.
    for (auto& wave : waves)
        if (wave->linked == static_cast<int>(currentIndex))
        {
            wave->state = 1;
            running.push_back(wave.get());
        }
    for (PZWaveProto* wave : running)
    {
        // A wave at the level's spawn point shows its hint there.
        host.addWaveHint(wave->spawn == -1 ? host.spawnPointId() : wave->spawn);
        host.setWaveHintTime(getHintTime());
    }
}

void PZWaveManager::update(PZCombat& combat, float dt)
{
    CombatHost& host = combat.host;
    time += dt;
    if (host.hasWaveHints() && time >= host.waveHintTime())
        host.clearWaveHints();
    // Removal comes before the finish check below, so an enemy that dies later in the frame closes
    // its group at the next update.
    removeFinishedEnemies(combat);
    if (running.empty())
    {
        if (currentIndex >= waves.size())
        {
            host.onVictory();
            return;
        }
        startNextGroup(combat);
        if (running.empty())
            return;
    }
    for (PZWaveProto* wave : running)
        wave->update(combat, dt);
    if (std::all_of(running.begin(), running.end(), [](const PZWaveProto* w) { return w->isFinished(); }))
    {
        time = 0.0f;
        running.clear();
        // The event number is the index counted from 1, taken before the increment. Linked waves
        // take up indices too, so a group at index 2 sends "wave_vanish_3", whereas completedCount
        // counts groups.
        host.tutorialEvent("wave_vanish_" + std::to_string(currentIndex + 1));
        ++currentIndex;
        ++completedCount;
        host.refreshWaveText();
    }
}
}
