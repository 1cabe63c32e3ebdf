/*
 * Stores a rectangle in local space and copies it into the own box when UpdateBounds next finds
 * that box invalid.
 */
#include "Core/Layer/RectHitLayer.h"

namespace layer
{
// A rectangle of no size is never hit.
RectHitLayer::RectHitLayer() : RectHitLayer(0.0f, 0.0f, 0.0f, 0.0f) {}

RectHitLayer::RectHitLayer(float x, float y, float width, float height)
{
    mHasOwnRect = true;
    SetRect(x, y, width, height);
}

void RectHitLayer::SetRect(float x, float y, float width, float height)
{
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    InvalidateOwnRect();
}

void RectHitLayer::UpdateOwnRect()
{
    mOwnBox.min = {mX, mY, 0.0f};
    mOwnBox.max = {mX + mWidth, mY + mHeight, 0.0f};
}
}
