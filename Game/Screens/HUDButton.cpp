/*
 * Builds image buttons from a layout's folders and turns pointer events into their look. Moving
 * the pointer sets hovered, which update turns into a gradual zoom in scale; pressing sets
 * pressState, which makes currentFrame choose the other image. draw combines the two, and contains
 * is the hit test behind both hover and press. Whether a click counts is left to the owning
 * screen.
 */
#include "Game/Screens/HUDButton.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/Tokenizer.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Content/LayoutFolder.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Screens/HUDWindow.h"
#include "Game/Screens/ScreenFonts.h"

#include <algorithm>

namespace zv
{
namespace
{
// A frame with the image of the named layer, placed on rect; null when the
// layer is missing.
std::unique_ptr<PZFrameEntry> styleFrame(file::ImageContainer& layout, const std::wstring& layer,
                                         const math::RectF& rect)
{
    if (!layout.FindImageInfo(layer))
        return nullptr;
    // The frame takes the caller's rectangle, not the layer's own, so a button's two images share
    // one place and pressing does not shift the hit area.
    auto frame = std::make_unique<PZFrameEntry>();
    frame->mName = layerFileName(layer);
    frame->mRect = rect;
    frame->ownImage(loadFolderImage(layout, layer));
    return frame;
}
}

HUDButton::HUDButton() : font(screenFont(ScreenFontLabel)) {}

HUDButton::~HUDButton() = default;

// Reads just the first two parts, so a name cannot contain an underscore: "b1_new_game" gives "b1"
// and "new".
void splitButtonFolder(const std::wstring& subFolder, std::wstring& style, std::wstring& name)
{
    style.clear();
    name.clear();
    base::WideTokenizer parts(subFolder, L'_', true);
    parts.NextToken(&style);
    parts.NextToken(&name);
}

std::unique_ptr<HUDButtonOver> HUDButtonOver::create(file::ImageContainer& layout, const std::wstring& subFolder)
{
    std::wstring style;
    // Uses new because the constructor is private and std::make_unique cannot reach it.
    std::unique_ptr<HUDButtonOver> button(new HUDButtonOver);
    splitButtonFolder(subFolder, style, button->name);

    const std::wstring folder = L"button/" + subFolder;
    const base::ImageInfo* pos = layout.FindImageInfo(folder + L"/pos");
    if (!pos)
    {
        LW_LOG(L"%s(0): the button '%s' has no 'pos' layer; it is left out\n") << layout.GetRootPath() << subFolder;
        return nullptr;
    }
    if (const base::ImageInfo* labelInfo = layout.FindImageInfo(folder + L"/label"))
    {
        button->labelRect = labelInfo->mRect;
        button->hasLabel = true;
    }
    // The images belong to the style, so "b2_play" takes "button/b2_normal" and "button/b2_over".
    // The "_over" image appears on a press; hovering changes the zoom alone.
    button->normalFrame = styleFrame(layout, L"button/" + style + L"_normal", pos->mRect);
    button->pressedFrame = styleFrame(layout, L"button/" + style + L"_over", pos->mRect);
    if (!button->normalFrame || !button->pressedFrame)
    {
        LW_LOG(L"%s(0): the button style '%s' lacks its '_normal' or '_over' image; the button '%s' is left out\n")
            << layout.GetRootPath() << style << subFolder;
        return nullptr;
    }
    // The base class starts disabled, and draw and contains ignore a button until this is set.
    button->enabled = true;
    return button;
}

HUDButtonOver::~HUDButtonOver() = default;

// Dereferences without a check because create returns no button that lacks either frame.
const PZFrameEntry& HUDButtonOver::currentFrame() const
{
    return pressState == 1 ? *pressedFrame : *normalFrame;
}

bool HUDButtonOver::contains(int x, int y)
{
    if (!enabled)
        return false;
    const math::RectF& r = currentFrame().mRect;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    // With x 100, width 50 and offsetX 20, hits run from 120 to 170. The zoom is left out, so the
    // hit area stays still while the picture grows.
    return r.x + offsetX <= px && px <= r.x + r.width + offsetX && r.y <= py && py <= r.y + r.height;
}

void HUDButtonOver::onMouseDown(int x, int y)
{
    pressState = contains(x, y) ? 1 : 0;
}

// The release point does not matter, so a button pressed and then left also returns to its normal
// image.
void HUDButtonOver::onMouseUp(int, int)
{
    pressState = 0;
}

void HUDButtonOver::onMouseMove(int x, int y)
{
    hovered = contains(x, y) ? 1 : 0;
}

void HUDButton::updateHoverZoom(float dt)
{
    // From 1 to 1.1 takes 0.2 seconds and back takes 0.1; the clamps keep a long frame from
    // overshooting either end.
    if (hovered == 1)
        scale = std::min(scale + dt * 0.5f, 1.1f);
    else
        scale = std::max(scale - dt, 1.0f);
}

void HUDButtonOver::update(float dt)
{
    clock += dt;
    updateHoverZoom(dt);
}

void HUDButtonOver::draw(render::Graphics* graphics)
{
    if (!enabled)
        return;
    const PZFrameEntry& frame = currentFrame();
    if (frame.mImage)
    {
        math::Transform2D placement;
        // Scaling comes before moving, so the picture grows around its own centre; the other way
        // round, a centre at 200 would land at 220 with scale 1.1.
        placement.Scale(scale, scale);
        placement.Translate(frame.mRect.x + frame.mRect.width * 0.5f + offsetX,
                            frame.mRect.y + frame.mRect.height * 0.5f);
        graphics->DrawImage(frame.mImage).Anchor(render::AnchorCenter, render::AnchorMiddle).ToTransform2D(placement);
    }
    graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    if (render::Font* own = font.As<render::Font>())
        graphics->SetFont(own);
    if (!hasLabel || label.empty())
        return;
    // The label zooms around the centre of its own rectangle, so it grows in place even when it
    // sits off the button's centre.
    math::Transform2D placement;
    placement.Scale(scale, scale);
    placement.Translate(labelRect.x + labelRect.width * 0.5f + offsetX, labelRect.y + labelRect.height * 0.5f);
    graphics->DrawText(label).Anchor(render::AnchorCenter, render::AnchorMiddle).ToTransform2D(placement);
}
}
