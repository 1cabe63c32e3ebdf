/*
 * Builds a row of tabs and keeps their selection, look and zoom. The strip owns the tabs, and each
 * tab owns a small layer tree whose root hangs in the strip's layer. Pointer moves set the hover
 * flag, selecting swaps pictures and fonts, and update turns both into the scale on the root, so a
 * change of zoom shows only after the next update.
 */
#include "Game/Screens/TabStrip.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Screens/ScreenLayers.h"

#include <algorithm>

namespace zv
{
namespace
{
constexpr float kLabelWidth = 211.0f;
constexpr float kLabelDrop = 6.0f; // the label sits a little below the picture's centre
}

TabButton::TabButton(file::ImageContainer& layout, const std::wstring& text)
{
    root = std::make_unique<layer::Layer>();
    body = std::make_unique<layer::Layer>();
    activeImage = layoutImage(layout, kActiveImage);
    idleImage = layoutImage(layout, kIdleImage);
    // The pictures come with their layout positions; these are cleared because body and root do
    // the placing.
    activeImage->SetPosition({0.0f, 0.0f, 0.0f});
    idleImage->SetPosition({0.0f, 0.0f, 0.0f});

    const math::Point2 active = layoutImageSize(layout, kActiveImage);
    const math::Point2 idle = layoutImageSize(layout, kIdleImage);
    mWidth = active.x;
    mHeight = active.y;
    // This font lasts until the first select or deselect, each of which sets its own. The strip's
    // constructor already causes one of them for every tab.
    label = centredText(screenFont(ScreenFontTab), text, kLabelWidth);
    label->SetPosition({active.x / 2.0f, active.y / 2.0f + kLabelDrop, 0.0f});
    label->AlignToPixels();

    // Moves the pictures left by half their width and up by their height, so the root's origin is
    // the bottom centre and the zoom grows from there. The half is cut to whole pixels: a width of
    // 211 gives 105.
    body->SetPosition({-static_cast<float>(static_cast<int>(idle.x) / 2), -idle.y, 0.0f});
    root->AddChild(body.get());
    body->AddChild(idleImage.get());
    body->AddChild(activeImage.get());
    body->AddChild(label.get());
}

TabButton::~TabButton() = default;

bool TabButton::hitTest(int x, int y) const
{
    if (!enabled)
        return false;
    const math::Point3& at = root->GetPosition();
    // The current zoom is left out, so an enlarged tab is hit on its normal size. With a width of
    // 211 and the root at x 216, x from 112 to 320 counts.
    const float halfWidth = static_cast<float>(static_cast<int>(mWidth) / 2);
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return at.x - halfWidth < px && px < at.x + halfWidth && at.y - mHeight < py && py < at.y;
}

void TabButton::hover(int x, int y)
{
    if (selected)
        return;
    hovered = enabled && hitTest(x, y);
}

void TabButton::setLook(bool active)
{
    activeImage->SetVisible(active);
    idleImage->SetVisible(!active);
}

void TabButton::select()
{
    label->SetFont(screenFont(ScreenFontDefault));
    selected = true;
    // Selection jumps to the full size, and update leaves the scale alone while the tab is
    // selected.
    scale = kMaxScale;
    setLook(true);
}

void TabButton::deselect()
{
    label->SetFont(screenFont(ScreenFontSmall));
    // Without this, an old hover flag would keep the tab enlarged in the following updates.
    hovered = false;
    selected = false;
    setLook(false);
}

void TabButton::update(float dt)
{
    if (!selected)
    {
        setLook(hovered);
        // Growing from 1.0 to 1.1 takes 0.2 seconds and shrinking back takes 0.1; min and max stop
        // a long dt from overshooting.
        scale = hovered ? std::min(scale + dt * 0.5f, kMaxScale) : std::max(scale - dt, 1.0f);
    }
    root->SetScale({scale, scale, 1.0f});
}

TabStrip::TabStrip(file::ImageContainer& layout, const std::vector<std::wstring>& labelKeys,
                   const std::vector<bool>& enabledFlags)
    : stripLayer(std::make_unique<layer::Layer>())
{
    const math::Point2 base = layoutImagePosition(layout, TabButton::kActiveImage);
    const float baseLine = base.y + layoutImageSize(layout, TabButton::kActiveImage).y;
    float x = kFirstX;
    for (size_t i = 0; i < labelKeys.size(); ++i)
    {
        auto tab = std::make_unique<TabButton>(layout, LocalStrings::Instance()->get(labelKeys[i]));
        tab->root->SetPosition({x, baseLine, 0.0f});
        // A tab beyond the end of the flags counts as disabled. With the flags on, off, on, the
        // tabs stand at 216, 506 and 506.
        tab->enabled = i < enabledFlags.size() && enabledFlags[i];
        stripLayer->AddChild(tab->root.get());
        // A disabled tab leaves its place to the next one, drawn over it.
        if (tab->enabled)
            x += kSpacing;
        tabButtons.push_back(std::move(tab));
    }
    if (!tabButtons.empty())
        select(0);
}

TabStrip::~TabStrip() = default;

void TabStrip::select(size_t index)
{
    if (index >= tabButtons.size())
        return;
    stripLayer->AddChild(tabButtons[index]->root.get()); // moves it to the end: drawn last
    for (size_t i = 0; i < tabButtons.size(); ++i)
    {
        if (i == index)
            tabButtons[i]->select();
        else
            tabButtons[i]->deselect();
    }
}

int TabStrip::hitTest(int x, int y)
{
    // Tabs are tried in key order, not drawing order, so the lower index wins where two overlap.
    // Disabled tabs fail their own test, which lets an enabled tab in the same place take the hit.
    for (size_t i = 0; i < tabButtons.size(); ++i)
    {
        if (tabButtons[i]->hitTest(x, y))
        {
            select(i);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TabStrip::hover(int x, int y)
{
    for (const auto& tab : tabButtons)
        tab->hover(x, y);
}

void TabStrip::update(float dt)
{
    for (const auto& tab : tabButtons)
        tab->update(dt);
}

void TabStrip::draw(render::Graphics& graphics)
{
    drawLayerTree(graphics, *stripLayer);
}
}
