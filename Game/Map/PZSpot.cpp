/*
 * Turns a level's spot elements into owned PZSpot objects, each reading its costs and type through
 * its parameter table and its position from its own attributes.
 */
#include "Game/Map/PZSpot.h"

#include <tinyxml2.h>

namespace zv
{
void PZSpot::loadFromXML(const tinyxml2::XMLElement& element)
{
    params = ParamTable(element);
    costGold = params.getInt(L"cost_gold");
    costReal = params.getInt(L"cost_real");
    type = params.getInt(L"type");
    x = element.FloatAttribute("x", 0.0f);
    y = element.FloatAttribute("y", 0.0f);
    // Derived from the costs, so it must follow their reading; a price in either currency keeps
    // the spot closed.
    free = costGold == 0 && costReal == 0;
}

void PZSpotList::loadFromXML(const tinyxml2::XMLElement& spotsElement)
{
    for (const tinyxml2::XMLElement* element = spotsElement.FirstChildElement("spot"); element;
         element = element->NextSiblingElement())
    {
        spots.push_back(std::make_unique<PZSpot>());
        spots.back()->loadFromXML(*element);
    }
}
}
