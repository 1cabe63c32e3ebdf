/*
 * Turns one element of a data sheet into a PZProto record and holds the small parsing rules this
 * needs: numbers and flags with a fallback, the list of addons and the hexadecimal colours.
 * loadFromXML overwrites the fields in place, then builds the child records by calling itself on
 * each child element. The sprite set comes from the PZResources singleton, so that has to be
 * usable before a row is loaded. assignStats and resetCombatStats work on records that exist
 * already and read no XML.
 */
#include "Game/Combat/PZProto.h"

#include "Core/Base/Log.h"
#include "Game/Content/PZResources.h"
#include "Game/Content/XmlAttributes.h"

#include <tinyxml2.h>

namespace zv
{
namespace
{
// Callers cannot tell a missing or unreadable attribute from a written 0.
float readFloat(const tinyxml2::XMLElement& element, const char* name)
{
    float value = 0.0f;
    if (element.QueryFloatAttribute(name, &value) != tinyxml2::XML_SUCCESS)
        value = 0.0f;
    return value;
}

int readInt(const tinyxml2::XMLElement& element, const char* name)
{
    int value = 0;
    if (element.QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS)
        value = 0;
    return value;
}

// An integer (true when not 0), "true" or "false".
bool readFlag(const tinyxml2::XMLElement& element, const char* name)
{
    bool value = false;
    if (element.QueryBoolAttribute(name, &value) != tinyxml2::XML_SUCCESS)
        value = false;
    return value;
}

// Empty names are dropped: "a//b/" gives a and b, and an empty text gives an empty list.
std::vector<std::string> splitAddons(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    // start may equal the size here, after a closing '/' or with an empty text. That pass finds no
    // name and moves start past the size, which ends the loop.
    while (start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}
}

void PZProto::loadFromXML(const tinyxml2::XMLElement& element, bool withChildren)
{
    strength = readFloat(element, "strength");
    cooldown = readFloat(element, "cooldown");
    r = readFloat(element, "r");
    health = readFloat(element, "health");
    speed = readFloat(element, "speed");
    parent = readInt(element, "parent");
    special = narrowAttribute(element, "special");
    haste_buff = readFlag(element, "haste_buff");
    fire_dmg_only = readFlag(element, "fire_dmg_only");
    explodeStr = readFloat(element, "explodeStr");
    explodeRadius = readFloat(element, "explodeRadius");
    // Read as a number and not through readFlag: 0.5 counts as set, while the word "true" does not
    // parse and leaves it false.
    debufftower = readFloat(element, "debufftower") != 0.0f;
    poisonImmun = readFlag(element, "poisonImmun");
    regen = readFlag(element, "regen");
    raiseDead = readFlag(element, "raiseDead");
    invisible = readFlag(element, "invisible");
    invisibleArea = readFlag(element, "invisibleArea");
    blocktower = readFlag(element, "blocktower");
    healer = readFlag(element, "healer");
    commander = readFlag(element, "commander");
    summon = readFlag(element, "summon");
    carrier = readFlag(element, "carrier");
    straight = readFlag(element, "straight");
    ice = readFlag(element, "ice");
    stone = readFlag(element, "stone");
    pierce = readFlag(element, "pierce");
    splash = readFlag(element, "splash");
    firesplash = readFlag(element, "firesplash");
    dot = readFlag(element, "dot");
    aoe = readFlag(element, "aoe");
    hold = readFlag(element, "hold");
    stun = readFlag(element, "stun");
    aimed = readFlag(element, "aimed");
    rotating = readFlag(element, "rotating");
    type = readInt(element, "type");
    // Written as 1 only: "true" does not make a flyer.
    air = readInt(element, "air") == 1;
    // Has to be read before the fps check below, whose log line names the row by it.
    id = readInt(element, "id");
    require = readInt(element, "require");
    levelid = readInt(element, "levelid");
    level = readInt(element, "level");
    psd = narrowAttribute(element, "psd");
    spriteSet = PZResources::Instance()->getSpriteSetFromXML(element);
    tierUpdates = readInt(element, "tierUpdates");
    tierK = readFloat(element, "tierK");
    ammoid = readInt(element, "ammoid");
    cost = readFloat(element, "cost");
    tierCost = readFloat(element, "tierCost");
    fps = readFloat(element, "fps");
    // The negated test also catches an fps that is not a number, which fps <= 0.0f would let
    // through.
    if (!(fps > 0.0f))
    {
        // A rate of 0 would hold every animation on its first frame for
        // ever: death animations would never end and towers never fire.
        LW_LOG(L"sheet row %d: fps %g is not above 0; %g is used.\n") << id << fps << kDefaultFps;
        fps = kDefaultFps;
    }
    onFire = narrowAttribute(element, "onFire");
    onAmmo = narrowAttribute(element, "onAmmo");
    onHit = narrowAttribute(element, "onHit");
    showInvisible = readFlag(element, "showInvisible");
    boostTower = readFlag(element, "boostTower");
    timeout = readFloat(element, "timeout");
    goldIncome = readInt(element, "goldIncome");
    teleportEnemy = readFlag(element, "teleportEnemy");
    dropChance = readInt(element, "dropChance");
    addons = narrowAttribute(element, "addons");
    addonsList = splitAddons(addons);
    stars = readInt(element, "stars");
    const char* color = element.Attribute("fillColor");
    // A row without the attribute gets opaque white, but an empty attribute goes through
    // parseHexColor and gives 0, which has no alpha.
    fillColor = color ? parseHexColor(color) : 0xFFFFFFFFu;
    // Loading a record again destroys its old children, even when withChildren is false, so
    // pointers to them must not be kept across a load.
    children.clear();
    if (!withChildren)
        return;
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        children.push_back(std::make_unique<PZProto>());
        // Passing false stops the recursion after one level: elements nested inside a child row
        // are not read.
        children.back()->loadFromXML(*child, false);
    }
}

void PZProto::assignStats(const PZProto& other)
{
    // The cast selects the assignment of the base struct, as the one of PZProto is deleted. The
    // sprite set pointer is shared by both records afterwards.
    static_cast<PZProtoFields&>(*this) = other;
}

// All other fields keep their values.
void resetCombatStats(PZProto& proto)
{
    proto.strength = 0.0f;
    proto.cooldown = 0.0f;
    proto.r = 0.0f;
}

uint32_t parseHexColor(const std::string& text)
{
    uint32_t value = 0;
    for (char c : text)
    {
        // "FF8000" gives 0x00FF8000, so a colour written with six digits has an alpha of 0. Beyond
        // eight characters the earliest ones are shifted out at the top.
        value <<= 4;
        if (c >= '0' && c <= '9')
            value += static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value += static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value += static_cast<uint32_t>(c - 'A' + 10);
    }
    return value;
}
}
