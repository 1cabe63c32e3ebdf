/*
 * Builds a button from two pictures and a label, all centred on the layer's own origin, so that
 * scaling the layer grows it evenly around its middle. The pointer's position sets the hovered
 * flag, and the per-frame update turns that flag into a gradual change of scale.
 */
#include "Game/Screens/HUDLayerButton.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Image.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Screens/ScreenFonts.h"

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
std::unique_ptr<layer::ImageLayer> centredPicture(const PZFrameEntry& frame)
{
    auto picture = std::make_unique<layer::ImageLayer>(frame.mImage, false);
    // Shifts the picture by half its size: a frame of 200 by 60 is placed at (-100, -30).
    picture->SetPosition({-frame.mRect.width * 0.5f, -frame.mRect.height * 0.5f, 0.0f});
    return picture;
}
}

HUDLayerButton::HUDLayerButton(const PZFrameEntry& normalFrame, const PZFrameEntry& overFrame,
                               const std::wstring& labelText)
    : normalImage(normalFrame.mImage), overImage(overFrame.mImage), normalLayer(centredPicture(normalFrame)),
      overLayer(centredPicture(overFrame)),
      labelLayer(std::make_unique<layer::TextLayer>(screenFont(ScreenFontDefault), labelText, 400.0f, 0.0f,
                                                    render::TextAlignCenter, true))
{
    labelLayer->SetAnchors(render::AnchorCenter, render::AnchorMiddle);
    // The tree receives plain pointers; the unique_ptr members remain the owners.
    AddChild(normalLayer.get());
    AddChild(overLayer.get());
    AddChild(labelLayer.get());
}

HUDLayerButton::~HUDLayerButton() = default;

bool HUDLayerButton::hitTest(float x, float y) const
{
    if (!IsVisible() || !normalImage)
        return false;
    // The current scale is left out, so the sensitive area stays the same while the button grows
    // and hovering cannot flicker at its edge.
    const float left = GetPosition().x + normalLayer->GetPosition().x;
    const float top = GetPosition().y + normalLayer->GetPosition().y;
    return left < x && x < left + static_cast<float>(normalImage->GetWidth()) && top < y &&
           y < top + static_cast<float>(normalImage->GetHeight());
}

void HUDLayerButton::updateHover(float x, float y)
{
    hovered = hitTest(x, y);
}

void HUDLayerButton::update(float dt)
{
    // Growing from 1.0 to 1.1 takes a tenth of a second, shrinking back two tenths.
    if (hovered)
        scale = std::min(scale + dt, 1.1f);
    else
        scale = std::max(scale - dt * 0.5f, 1.0f);
    const math::Point3& current = GetScale();
    constexpr float kTolerance = 0.0002f;
    if (std::fabs(current.x - scale) > kTolerance || std::fabs(current.y - scale) > kTolerance ||
        std::fabs(current.z - scale) > kTolerance)
        SetScale({scale, scale, scale});
}
}
