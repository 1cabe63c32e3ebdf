/*
 * Draws a picture whose size follows the hover state: updateHover sets the flag, update eases the
 * scale towards its limit, and draw applies it.
 */
#include "Game/Content/PZButtonFrame.h"

#include "Core/Render/Graphics.h"

#include <algorithm>

namespace zv
{
void PZButtonFrame::draw(render::Graphics& graphics, float scale)
{
    if (!mImage)
        return;
    graphics.SetColor(mColor);
    math::Transform2D placement;
    // Scaling before the move keeps the centre in place while hovering. With scale 2, a centre at
    // (20, 20) lands on (40, 40).
    placement.Scale(mHoverScale, mHoverScale);
    placement.Translate(mRect.x + mRect.width * 0.5f, mRect.y + mRect.height * 0.5f);
    placement.Scale(scale, scale);
    graphics.DrawImage(mImage).Anchor(render::AnchorCenter, render::AnchorMiddle).ToTransform2D(placement);
}

void PZButtonFrame::updateHover(float x, float y)
{
    mHovered = mRect.x < x && x < mRect.x + mRect.width && mRect.y < y && y < mRect.y + mRect.height;
}

void PZButtonFrame::update(float dt)
{
    // Growing takes 0.2 s, shrinking 0.1 s.
    if (mHovered)
        mHoverScale = std::min(mHoverScale + dt * 0.5f, 1.1f);
    else
        mHoverScale = std::max(mHoverScale - dt, 1.0f);
}
}
