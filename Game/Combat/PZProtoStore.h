#pragma once

// Every prototype of the data sheets: the top-level rows of the units, the
// towers and the ammo, in that order, each with its child rows.

#include "Game/Combat/PZProto.h"

#include <memory>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class PZProtoStore
{
public:
    PZProtoStore() = default;
    // Loads the `units`, `towers` and `ammo` children of a `data` element.
    explicit PZProtoStore(const tinyxml2::XMLElement& data);

    // Appends one record per child of `units`, `towers` and `ammo`, in that order.
    void loadFromXML(const tinyxml2::XMLElement& data);
    void clear() { mProtos.clear(); }
    // Appends one top-level record (a row built in code) and returns it.
    PZProto& add(std::unique_ptr<PZProto> proto)
    {
        mProtos.push_back(std::move(proto));
        return *mProtos.back();
    }
    // The first record with that id, looking at each top-level record and
    // then its children before the next one; null when none.
    PZProto* findById(int id) const;

    const std::vector<std::unique_ptr<PZProto>>& protos() const { return mProtos; }

private:
    std::vector<std::unique_ptr<PZProto>> mProtos;
};
}
