#pragma once

#include "Core/Layer/Layer.h"

namespace layer
{
// An invisible rectangle that takes hits anywhere inside it; the root of
// every frame.
class RectHitLayer : public Layer
{
public:
    RectHitLayer();
    RectHitLayer(float x, float y, float width, float height);

    void SetRect(float x, float y, float width, float height);
    void UpdateOwnRect() override;
    bool HitTestPixel(const math::Point3&) const override { return true; }

private:
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};
}
