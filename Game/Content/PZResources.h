#pragma once

// The process-wide registry of sprite sets, in creation order; lookups are
// by path and linear. Sets live until clear() or the end of the process.

#include "Core/Base/Singletone.h"
#include "Game/Content/PZSpriteSet.h"

#include <memory>
#include <string>
#include <vector>

namespace zv
{
class PZFrameEntry;

class PZResources : public base::Singletone<PZResources>
{
public:
    // The sets' images go back to the renderer and the resource manager,
    // so both outlive the registry.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // The first set with that path, else a new one loaded from the layout
    // folder at path.
    PZSpriteSet* getSpriteSet(const std::wstring& path);
    // The first set with that path, or null; creates nothing.
    PZSpriteSet* findSpriteSet(const std::wstring& path) const;
    // The set a sheet row names with its "psd" (layout folder) and "img"
    // (single picture) attributes, or null when it names neither. An
    // existing set is reused when it matches every path the row gives: its
    // path is "pz/" + psd and, when img is given, its image path is
    // "pz/" + img. Otherwise a new set is made from the row.
    PZSpriteSet* getSpriteSetFromXML(const tinyxml2::XMLElement& element);
    // One new set per top-level sub-folder of the layout folder at path, in
    // the folder's order, appended without a check for duplicates.
    void loadSpriteSets(const std::wstring& path);
    // findSpriteSet(path), then the set's getFrame(state, name).
    PZFrameEntry* getFrame(const std::wstring& path, const std::string& state, const std::wstring& name) const;
    void clear();

    const std::vector<std::unique_ptr<PZSpriteSet>>& sets() const { return mSets; }

private:
    std::vector<std::unique_ptr<PZSpriteSet>> mSets;
};
}
