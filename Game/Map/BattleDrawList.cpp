/*
 * Builds the battlefield's list of frames from back to front and draws it. Frames stamped
 * beforehand already stand in mEntries when assemble sorts them; it then appends the ground units,
 * puts the picture in front of the whole list and adds the flyers last. mGroundEnd marks where the
 * picture ends, so insertOverGround depends on assemble having run.
 */
#include "Game/Map/BattleDrawList.h"

#include "Core/Render/Graphics.h"

#include <algorithm>
#include <iterator>

namespace zv
{
bool BattleDrawList::drawnAboveWalkers(const PZFrameEntry& frame)
{
    return (!frame.mName.empty() && (frame.mName[0] == L'^' || frame.mName[0] == L'$')) || frame.mName == L"##";
}

void BattleDrawList::assemble(const std::vector<PZFrameEntry*>& scenery)
{
    // Each list is sorted before any are joined, so depth orders frames only within their own
    // layer and a flyer cannot slip below a ground unit.
    sortByDepth(mEntries);
    sortByDepth(mUnits.groundSprites);
    sortByDepth(mUnits.flyingSprites);
    auto moveAll = [this](FrameList& from)
    {
        std::move(from.begin(), from.end(), std::back_inserter(mEntries));
        // The move leaves null pointers behind, so the source has to be emptied.
        from.clear();
    };
    moveAll(mUnits.groundShadows);
    moveAll(mUnits.groundSprites);

    // The picture goes under everything in reverse drawing order (each one
    // inserted in front of the last); '^', '$' and boost icons on top.
    FrameList under;
    for (const PZFrameEntry* frame : scenery)
    {
        if (!frame->mVisible)
            continue;
        std::unique_ptr<PZFrameEntry> copy = copyForDraw(*frame);
        // Only the copy's transform is replaced, by a shift to the centre of the rectangle: x 100
        // with width 50 gives 125.
        copy->mTransform.Reset();
        copy->mTransform.Translate(frame->mRect.x + frame->mRect.width / 2.0f,
                                   frame->mRect.y + frame->mRect.height / 2.0f);
        (drawnAboveWalkers(*frame) ? mEntries : under).push_back(std::move(copy));
    }
    // Scenery A, B, C ends up as C, B, A at the front of the list.
    mEntries.insert(mEntries.begin(), std::make_move_iterator(under.rbegin()), std::make_move_iterator(under.rend()));
    // Moving the pointers out does not shrink the vector, so its size still counts the picture's
    // frames.
    mGroundEnd = under.size();

    moveAll(mUnits.flyingShadows);
    moveAll(mUnits.flyingSprites);
}

void BattleDrawList::insertOverGround(std::unique_ptr<PZFrameEntry> frame)
{
    const size_t at = std::min(mGroundEnd, mEntries.size());
    mEntries.insert(mEntries.begin() + static_cast<std::ptrdiff_t>(at), std::move(frame));
    // Advancing the boundary places the next inserted frame above this one.
    ++mGroundEnd;
}

void BattleDrawList::appendEmitter(render::ParticleEmitter* emitter)
{
    auto entry = std::make_unique<PZFrameEntry>();
    entry->mEmitter = emitter;
    mEntries.push_back(std::move(entry));
}

void BattleDrawList::draw(render::Graphics& graphics) const
{
    for (const std::unique_ptr<PZFrameEntry>& entry : mEntries)
    {
        if (entry->mEmitter)
        {
            graphics.DrawParticles(entry->mEmitter);
            graphics.SetBlendMode(1);
            continue;
        }
        drawFrameEntry(graphics, *entry);
    }
    graphics.SetShader(nullptr);
    graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void BattleDrawList::clear()
{
    mEntries.clear();
    mGroundEnd = 0;
    mUnits.clear();
}
}
