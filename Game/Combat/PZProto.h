#pragma once

// The record of one data-sheet row (a unit type or tier, a tower type or
// level, an ammunition, a spell), read from its `unit` element. Every
// combat rule reads its numbers from these records; the meaning of each
// column is given by the rules that read it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class PZSpriteSet;

// The values of a row that a copy takes over (every column but the raw
// addons text and the child rows). A missing or unreadable column reads 0.
struct PZProtoFields
{
    int parent = 0;
    int type = 0; // 1: a tower type, offered by the build menu
    int id = 0;
    float strength = 0.0f; // damage; -1 on a tower level: a support tower
    float cooldown = 0.0f;
    float health = 0.0f;
    float speed = 0.0f;
    float r = 0.0f; // a diameter
    std::string special;
    std::string psd;
    bool haste_buff = false;
    bool fire_dmg_only = false;
    float explodeStr = 0.0f;
    float explodeRadius = 0.0f;
    bool debufftower = false;
    bool poisonImmun = false;
    bool regen = false;
    bool raiseDead = false;
    bool invisible = false;
    bool invisibleArea = false;
    bool blocktower = false;
    bool healer = false;
    bool commander = false;
    bool summon = false;
    bool carrier = false;
    bool straight = false;
    bool ice = false;
    bool stone = false;
    bool pierce = false;
    bool splash = false;
    bool firesplash = false;
    bool dot = false;
    bool aoe = false;
    bool hold = false;
    bool stun = false;
    bool boostTower = false;
    bool showInvisible = false;
    bool air = false; // only "air" written as 1
    bool aimed = false;
    bool rotating = false;
    int ammoid = 0;
    int tierUpdates = 0;
    float tierK = 0.0f;
    float cost = 0.0f;
    float tierCost = 0.0f;
    int require = 0;
    int levelid = 0;
    int level = 0;
    float fps = 0.0f; // above 0 once loaded
    float timeout = 0.0f;
    bool teleportEnemy = false;
    int goldIncome = 0;
    int stars = 0;
    int dropChance = 0; // percent
    uint32_t fillColor = 0xFFFFFFFFu; // 0xAARRGGBB
    std::string onFire;
    std::string onAmmo;
    std::string onHit;
    std::vector<std::string> addonsList;
    PZSpriteSet* spriteSet = nullptr; // owned by the registry
};

class PZProto : public PZProtoFields
{
public:
    // A row's frames play at this rate when its sheet gives none above 0.
    static constexpr float kDefaultFps = 30.0f;

    PZProto() = default;
    PZProto(const PZProto&) = delete;
    PZProto& operator=(const PZProto&) = delete;

    // Fills every field from a `unit` element and resolves its sprite set;
    // with children, one child record per child element, read without.
    void loadFromXML(const tinyxml2::XMLElement& element, bool withChildren);
    // Takes over every field of another record but the raw addons text and
    // the children.
    void assignStats(const PZProto& other);

    std::string addons; // as written: names joined by '/'
    std::vector<std::unique_ptr<PZProto>> children; // levels or tiers, in document order
};

// Sets strength, cooldown and r to 0 (the per-frame bonus record of a tower).
void resetCombatStats(PZProto& proto);
// The hexadecimal colour rule of the sheets: every character shifts the
// value by 4 bits and adds its digit; other characters add nothing.
uint32_t parseHexColor(const std::string& text);
}
