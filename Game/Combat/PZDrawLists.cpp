/*
 * Prepares and draws the frames gathered for one picture. The lists own their entries, so clear
 * destroys the frames with them, and sorting moves only the pointers.
 */
#include "Game/Combat/PZDrawLists.h"

#include "Core/Render/Graphics.h"
#include "Game/App/TMobShader.h"

#include <algorithm>

namespace zv
{
void PZDrawLists::clear()
{
    groundSprites.clear();
    groundShadows.clear();
    flyingSprites.clear();
    flyingShadows.clear();
}

void sortByDepth(FrameList& list)
{
    // The stable sort keeps sprites of equal depth from swapping places between pictures, which
    // would show as flicker.
    std::stable_sort(list.begin(), list.end(),
                     [](const std::unique_ptr<PZFrameEntry>& a, const std::unique_ptr<PZFrameEntry>& b)
                     { return a->mDepth < b->mDepth; });
}

std::unique_ptr<PZFrameEntry> copyForDraw(const PZFrameEntry& frame)
{
    return std::make_unique<PZFrameEntry>(frame);
}

void drawFrameEntry(render::Graphics& graphics, const PZFrameEntry& entry)
{
    // An entry without an image returns before any graphics state is touched.
    if (!entry.mImage)
        return;
    graphics.SetColor(entry.mColor);
    graphics.SetShader(entry.mShader);
    // The enemy shader takes the entry's four parameters as its "color2";
    // an unchanged value is not sent again.
    if (auto* mob = dynamic_cast<TMobShader*>(entry.mShader); mob && mob->getColor2())
        mob->getColor2()->Set(math::Point4{entry.mShaderParams[0], entry.mShaderParams[1], entry.mShaderParams[2],
                                           entry.mShaderParams[3]});
    if (entry.mAdditive)
        graphics.SetBlendMode(2);
    graphics.DrawImage(entry.mImage)
        .Anchor(render::AnchorCenter, render::AnchorMiddle)
        .Flip(entry.mMirrored, false)
        .ToTransform2D(entry.mTransform);
    // Only the blend mode is put back; the entry's colour and shader stay set until the next
    // caller sets its own.
    graphics.SetBlendMode(1);
}
}
