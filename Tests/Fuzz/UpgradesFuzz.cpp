// "pz/upgrades.xml" as the upgrade catalogue reads it, then applied as the
// game applies it: to a prototype and a tower of every target, and to the
// level-start values, with the player owning a different step of each
// upgrade (none, one of its steps, or one beyond its last).

#include "Game/Combat/PZProto.h"
#include "Game/Combat/UpgradeCatalogue.h"

#include <string>
#include <vector>

namespace
{
class Context : public zv::UpgradeContext
{
public:
    // -1 (none) to 11 (beyond the most steps an upgrade keeps), by id.
    int getUpgradeLevel(int upgradeId) override
    {
        return static_cast<int>(static_cast<unsigned>(upgradeId) % 13) - 1;
    }
    bool isUnlockedAtCurrentLevel(int id) override { return id % 3 != 0; }
    bool isUnlockedByProgress(int id) override { return id % 2 != 0; }
};

// Round stats, as the sheets give them.
void SetStats(zv::PZProto& proto, int id)
{
    proto.id = id;
    proto.r = 200.0f;
    proto.strength = 30.0f;
    proto.cost = 100.0f;
    proto.cooldown = 1.5f;
    proto.goldIncome = 10;
    proto.speed = 60.0f;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Context context;
    zv::UpgradeCatalogue catalogue(std::string(reinterpret_cast<const char*>(data), size), L"upgrades.xml", context);
    zv::LevelStartUpgrades values;
    catalogue.applyLevelStartUpgrades(values);
    for (size_t i = 0; const zv::UpgradeDefinition* definition = catalogue.getAt(i); ++i)
    {
        (void)catalogue.isUnlocked(*definition, true);
        std::vector<const zv::UpgradeDefinition*> section;
        catalogue.getSection(definition->section, section);
        for (int target : definition->targets)
        {
            zv::PZProto proto;
            SetStats(proto, target);
            catalogue.applyToProto(proto);
            zv::PZProto level;
            SetStats(level, target);
            zv::PZProto bonus;
            catalogue.applyToTower(level, bonus);
        }
    }
    return 0;
}
