/*
 * Setters for a layer's placement that flag the world transform and bounds for rebuilding.
 */
#include "Core/Layer/Drawable.h"

namespace layer
{
void Drawable::MarkTransformChanged()
{
    // Both flags change together because the bounds are in the parent's space and so depend on the
    // placement.
    mTransformChanged = true;
    mBoundsValid = false;
}

void Drawable::SetPosition(const math::Point3& position)
{
    if (position == mPosition)
        return;
    mPosition = position;
    MarkTransformChanged();
}

void Drawable::SetX(float x)
{
    if (x == mPosition.x)
        return;
    mPosition.x = x;
    MarkTransformChanged();
}

void Drawable::SetY(float y)
{
    if (y == mPosition.y)
        return;
    mPosition.y = y;
    MarkTransformChanged();
}

void Drawable::SetRotation(const math::Point3& radians)
{
    // Not compared with the old value, so writing the same angles still forces a rebuild.
    mRotation = radians;
    MarkTransformChanged();
}

void Drawable::SetScale(const math::Point3& scale)
{
    mScale = scale;
    MarkTransformChanged();
}
}
