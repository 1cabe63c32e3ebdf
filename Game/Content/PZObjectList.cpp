/*
 * Holds raw pointers that it owns: add takes them over from a unique_ptr, and remove, clear and
 * update delete them.
 */
#include "Game/Content/PZObjectList.h"

#include "Game/Content/OwnedVector.h"
#include "Game/Content/PZSprite.h"

#include <algorithm>

namespace zv
{
PZObjectList::~PZObjectList()
{
    clear();
}

void PZObjectList::add(std::unique_ptr<PZSprite> object)
{
    if (object)
        mItems.push_back(object.release());
}

void PZObjectList::remove(PZSprite* object)
{
    auto it = std::find(mItems.begin(), mItems.end(), object);
    if (it == mItems.end())
        return;
    // Out of the list before the delete, so the destructor can't meet its own pointer there. An
    // object that isn't in the list is not deleted.
    mItems.erase(it);
    delete object;
}

void PZObjectList::clear()
{
    clearOwnedVector(mItems);
}

void PZObjectList::draw(render::Graphics& graphics)
{
    for (PZSprite* item : mItems)
        item->draw(graphics);
}

void PZObjectList::update(float dt)
{
    // Indexing with a fresh size lets the list grow during the pass; an element appended meanwhile
    // is updated in it too. After an erase i stays, as the next element has moved into its place.
    for (size_t i = 0; i < mItems.size();)
    {
        PZSprite* item = mItems[i];
        item->update(dt);
        if (item->isAlive())
        {
            ++i;
            continue;
        }
        mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(i));
        delete item;
    }
}

void PZObjectList::forgetUnit(const PZFollowable* unit)
{
    for (PZSprite* item : mItems)
        item->forgetUnit(unit);
}
}
