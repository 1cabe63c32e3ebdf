#pragma once

// The build spots of a level: where a tower can stand, what the spot costs
// and the boosts it gives the tower on it.

#include "Game/Map/ParamTable.h"

#include <memory>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class PZFrameEntry;

class PZSpot
{
public:
    // The "x" and "y" attributes (0 when absent) and every child parameter;
    // the costs and the type are the parameters of those names, truncated.
    void loadFromXML(const tinyxml2::XMLElement& element);

    int costGold = 0;
    int costReal = 0; // gems
    int type = 0;     // 0, 1 or 2: the spot's picture
    ParamTable params; // also "radius_mult", "damage_mult", "income_mult", "tower_id"
    float x = 0.0f;
    float y = 0.0f;
    bool free = true; // open from the start: both costs 0
    bool bought = false; // the player bought it in an earlier game
    std::vector<PZFrameEntry*> boostIcons; // filled by the level load, not owned
};

class PZSpotList
{
public:
    // One spot for the first child named `spot` and every element after it.
    void loadFromXML(const tinyxml2::XMLElement& spots);

    std::vector<std::unique_ptr<PZSpot>> spots; // in document order
};
}
