#pragma once

// An owning list of short-lived drawn objects (sprites, dropped gems): it
// updates and draws them in order and deletes each one the moment it stops
// being alive.

#include <memory>
#include <vector>

namespace render
{
class Graphics;
}

namespace zv
{
class PZFollowable;
class PZSprite;

class PZObjectList
{
public:
    PZObjectList() = default;
    ~PZObjectList();
    PZObjectList(const PZObjectList&) = delete;
    PZObjectList& operator=(const PZObjectList&) = delete;

    // Null is ignored.
    void add(std::unique_ptr<PZSprite> object);
    // Deletes and removes the first element equal to object.
    void remove(PZSprite* object);
    // Deletes every element, first to last.
    void clear();
    void draw(render::Graphics& graphics);
    // Updates each element in order; one that is no longer alive is deleted
    // at once and the next one takes its place.
    void update(float dt);
    // The unit leaves play: no element follows it any more.
    void forgetUnit(const PZFollowable* unit);

    const std::vector<PZSprite*>& items() const { return mItems; }

private:
    std::vector<PZSprite*> mItems; // owned
};
}
