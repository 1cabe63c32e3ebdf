#pragma once

// The pictures of one animated object, grouped by state: a layout folder (or
// a sub-folder of a shared one) whose state sub-folders ("walk", "death",
// "f_00" ...) each hold an ordered list of frames. An optional single image
// stands in for sets that are one picture.

#include "Core/Math/Point.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace file
{
class ImageContainer;
}

namespace render
{
class Image;
}

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class PZFrameEntry;

class PZSpriteSet
{
public:
    // Each entry owns its image.
    using FrameList = std::vector<std::unique_ptr<PZFrameEntry>>;

    // The sub-folder name of a shared container: path and image path are
    // "pz/" + name, the states come from name + "/" + state.
    PZSpriteSet(file::ImageContainer& shared, const std::wstring& name);
    // A sheet row: "id", the layout folder "pz/" + "psd" and the single
    // image "pz/" + "img", each loaded when named.
    explicit PZSpriteSet(const tinyxml2::XMLElement& element);
    // The layout folder at path.
    explicit PZSpriteSet(const std::wstring& path);
    ~PZSpriteSet();
    PZSpriteSet(const PZSpriteSet&) = delete;
    PZSpriteSet& operator=(const PZSpriteSet&) = delete;

    // Opens the layout folder; when it exists it becomes the set's and its
    // states are loaded.
    void loadLayout(const std::wstring& path);
    // One frame list per state name, from the sub-folders of prefix (the
    // container's top when empty), each in the container's order.
    void loadStates(file::ImageContainer& container, const std::wstring& prefix);

    // The first frame of the state with that name. A state outside the state
    // list ("ui/immune") names a picture by its full name, state + "/" +
    // name (or the state alone when name is empty): it is found among the
    // loaded frames or, failing that, loaded once from the layout folder.
    PZFrameEntry* getFrame(const std::string& state, const std::wstring& name);
    // The frames of a state; an empty list for a state the set lacks.
    const FrameList& getFrames(const std::string& state) const;
    // The first frame of a state, or null.
    PZFrameEntry* firstFrame(const std::string& state) const;

    // Every state a set looks for, in loading order; "" is the set's own folder.
    static const std::vector<std::string>& stateNames();

    std::wstring mPath; // identity in the registry
    int mId = 0;
    std::wstring mImagePath;
    std::unique_ptr<file::ImageContainer> mLayoutFolder; // null for sets of a shared container
    std::unique_ptr<render::Image> mImage;               // the single picture, when named
    std::map<std::string, FrameList> mStates;
    FrameList mNamedFrames; // pictures found by full name outside the states

private:
    PZFrameEntry* findByFullName(const std::wstring& fullName);
};

// The width and height enclosing every frame of every state (largest
// x + width, largest y + height); (0, 0) for an empty set.
math::Point2 getSpriteSetExtent(const PZSpriteSet& set);
}
