// Drawing of towers: the frame of the facing (rotating towers) or of the
// idle and blast animations, handed to the battlefield's ground sprites.

#include "Core/Render/Graphics.h"
#include "Game/Combat/PZDrawLists.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZSpriteSet.h"

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
// The frame at index, the last one when the index is beyond and the first
// when it is negative or beyond and clamped is false.
const PZFrameEntry* frameAt(const PZSpriteSet::FrameList& frames, int index, bool clampToLast)
{
    if (frames.empty())
        return nullptr;
    if (index < 0)
        return frames.front().get();
    if (static_cast<size_t>(index) >= frames.size())
        return clampToLast ? frames.back().get() : frames.front().get();
    return frames[static_cast<size_t>(index)].get();
}
}

// Picks the frame by state and animation time, then places a copy of it. For a rotating tower it
// also stores facingSector, so the two drawing methods that call it cannot be const.
std::unique_ptr<PZFrameEntry> PZTower::makeFrameEntry()
{
    const PZSpriteSet* set = mLevelRow ? mLevelRow->spriteSet : nullptr;
    if (!set)
        return nullptr;
    const float fps = mLevelRow->fps > 0.0f ? mLevelRow->fps : 30.0f;
    // At 30 frames per second an animationTime of 0.5 gives step 15. Past the end of its list
    // "blast" holds its last frame, while "idle" falls back to its first.
    const int step = static_cast<int>(std::floor(animationTime * fps));
    const PZFrameEntry* frame = nullptr;
    if (mLevelRow->rotating || mType->rotating)
    {
        // Sectors count down as the angle grows: facing 0 gives 31, 90 gives 31 - 8 = 23 and 359
        // gives 0. A facing of exactly 360 gives -1, which is put back to 31; a slightly negative
        // one gives 32, which becomes 0.
        int sector = 31 - static_cast<int>(std::floor(facing / kSectorDegrees));
        if (sector > 31)
            sector -= 32;
        if (sector < 0)
            sector = 31;
        facingSector = sector;
        // Each sector starts four frames after the one before, so sector 23 begins at index 92,
        // and step 2 of a shot shows index 94.
        frame = frameAt(set->getFrames(""), 4 * sector + (state == Firing ? step : 0), true);
    }
    else if (state == Firing)
        frame = frameAt(set->getFrames("blast"), step, true);
    else if (state == AfterArc)
        frame = frameAt(set->getFrames("blast"), step - 1, true);
    else
        frame = frameAt(set->getFrames("idle"), step, false);
    if (!frame || !frame->mImage)
        return nullptr;

    // The set's "base_point" lands on the anchor; without one the set's
    // bottom centre does.
    math::Point2 origin;
    if (const PZFrameEntry* base = set->firstFrame("base_point"))
        origin = {anchor.x - base->mRect.x, anchor.y - base->mRect.y};
    else
    {
        const math::Point2 extent = getSpriteSetExtent(*set);
        origin = {anchor.x - extent.x / 2.0f, anchor.y - extent.y};
    }
    // The position, fade and depth of this tower go into a copy, so the sprite set's own frame
    // stays unchanged.
    std::unique_ptr<PZFrameEntry> entry = copyForDraw(*frame);
    entry->mTransform.Reset();
    // The transform takes the centre of the frame: with origin.x 100, a rectangle at x 10 and 40
    // wide lands at 130.
    entry->mTransform.Translate(origin.x + frame->mRect.x + frame->mRect.width / 2.0f,
                                origin.y + frame->mRect.y + frame->mRect.height / 2.0f);
    entry->mColor.a = fade;
    // Depth follows the anchor on the ground, not the centre of the picture, so a tall frame does
    // not alter it.
    entry->mDepth = anchor.y;
    entry->mEmitter = nullptr;
    return entry;
}

void PZTower::draw(PZDrawLists& lists)
{
    if (std::unique_ptr<PZFrameEntry> entry = makeFrameEntry())
        lists.groundSprites.push_back(std::move(entry));
}

void PZTower::drawAboveMenu(render::Graphics& graphics)
{
    if (const std::unique_ptr<PZFrameEntry> entry = makeFrameEntry())
        drawFrameEntry(graphics, *entry);
}

void PZTower::drawOverlay(render::Graphics& graphics, render::Image* starImage, render::Image* boostIcon) const
{
    if (starImage && mLevelRow)
        for (int star = 0; star < std::min(mLevelRow->stars, 12); ++star)
            graphics.DrawImage(starImage)
                .Anchor(render::AnchorCenter, render::AnchorMiddle)
                .Translate(position.x + 15.0f, position.y);
    if (boosted && boostIcon)
        graphics.DrawImage(boostIcon)
            .Anchor(render::AnchorCenter, render::AnchorMiddle)
            .Translate(position.x, position.y - 50.0f);
}
}
