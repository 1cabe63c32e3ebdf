/*
 * Builds the prototype list from the data element and searches it by id; each record has its own
 * allocation, so appending rows does not move the ones findById has handed out.
 */
#include "Game/Combat/PZProtoStore.h"

#include <tinyxml2.h>

namespace zv
{
PZProtoStore::PZProtoStore(const tinyxml2::XMLElement& data)
{
    loadFromXML(data);
}

void PZProtoStore::loadFromXML(const tinyxml2::XMLElement& data)
{
    for (const char* sheet : {"units", "towers", "ammo"})
    {
        // A missing sheet adds no rows and is not an error.
        const tinyxml2::XMLElement* rows = data.FirstChildElement(sheet);
        for (const tinyxml2::XMLElement* row = rows ? rows->FirstChildElement() : nullptr; row;
             row = row->NextSiblingElement())
        {
            mProtos.push_back(std::make_unique<PZProto>());
            mProtos.back()->loadFromXML(*row, true);
        }
    }
}

// When sheets share an id, the one loaded first wins.
PZProto* PZProtoStore::findById(int id) const
{
    for (const auto& proto : mProtos)
    {
        if (proto->id == id)
            return proto.get();
        for (const auto& child : proto->children)
            if (child->id == id)
                return child.get();
    }
    return nullptr;
}
}
