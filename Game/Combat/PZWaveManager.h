#pragma once

// A level's waves: timed lists of enemies started one group after another,
// the living enemies they spawned, and the wipe award and gem drops paid as
// those enemies leave play.

#include <memory>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class PZCombat;
class PZEnemy;
class PZWaveProto;

// One timed enemy of a wave.
struct PZWaveEntry
{
    static constexpr int kWaiting = -1;
    static constexpr int kAlive = 7;
    static constexpr int kKilled = 2;
    static constexpr int kReachedGoal = 3;
    // x of an entry added during play (raised, released or summoned enemies).
    static constexpr float kAddedInPlay = -1.0f;

    int state = kWaiting;
    int id = 0;
    int upgrade = 0; // tier + 1
    float x = 0.0f; // time line, 45 units per second
    float y = 0.0f; // sideways track
    int spawned = 0;
    PZWaveProto* wave = nullptr; // not owned
};

class PZWaveProto
{
public:
    static constexpr float kUnitsPerSecond = 45.0f;

    virtual ~PZWaveProto() = default;

    // Adds dt to the elapsed time; a running wave spawns its due entries.
    virtual void update(PZCombat& combat, float dt);
    // Every entry killed or at the goal (true for none).
    virtual bool isFinished() const;
    // Told of every removed enemy of the wave; does nothing.
    virtual void reservedHook(int unitId, float timeOnLink, PZWaveEntry* entry) {}

    void loadFromXML(const tinyxml2::XMLElement& element);
    // An entry for an enemy that appears without a timer, appended to the wave.
    PZWaveEntry& addEntryInPlay(int id, float y, int state);
    // Back to not started, with the entries added in play deleted.
    void reset();
    // The moment of an entry on this wave's time line.
    float dueTime(const PZWaveEntry& entry) const { return scale * (entry.x / kUnitsPerSecond) + timeout; }

    float elapsed = 0.0f;
    int state = 0; // 0 not started, 1 running
    int spawn = 0; // route point id; -1 the level's spawn point
    int timeout = 0;
    int wipeAward = 0;
    int linked = -1;
    float scale = 1.0f;
    int spawnedCount = 0;
    std::vector<std::unique_ptr<PZWaveEntry>> entries;

private:
    bool mMissingPointLogged = false;
};

class PZWaveManager
{
public:
    PZWaveManager() = default;
    ~PZWaveManager();
    PZWaveManager(const PZWaveManager&) = delete;
    PZWaveManager& operator=(const PZWaveManager&) = delete;

    void loadFromXML(const tinyxml2::XMLElement& waves);
    void reset();
    void update(PZCombat& combat, float dt);
    // Creates the enemy of an entry at a route point and appends it.
    PZEnemy& addEnemy(PZCombat& combat, PZWaveEntry& entry, int pointId);
    void setWaveTime(float t);
    int getDisplayWaveCount() const;
    float getHintTime() const;
    // The first enemy in list order whose drawn rectangle holds the point (edges included); null when none.
    PZEnemy* findEnemyAt(float x, float y) const;
    // Enemies whose aim point lies at most diameter / 2 from (x, y).
    void collectEnemiesNear(float x, float y, float diameter, std::vector<PZEnemy*>& out) const;
    void updateModifiers(PZCombat& combat, float dt);

    std::vector<PZWaveProto*> running; // not owned
    std::vector<std::unique_ptr<PZWaveProto>> waves;
    std::vector<std::unique_ptr<PZEnemy>> enemies; // in spawn order
    unsigned currentIndex = 0;
    int completedCount = 0;
    float baseDelay = 0.0f;
    float time = 0.0f;

private:
    void removeFinishedEnemies(PZCombat& combat);
    void startNextGroup(PZCombat& combat);
};
}
