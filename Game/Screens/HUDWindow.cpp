/*
 * Turns a layout container into a working screen: frames, buttons and text slots, with the drawing
 * and pointer handling that screens share. loadLayout fills the three lists, and setText stores
 * texts under keys that drawTexts matches with the slots' names, so a text without a slot is kept
 * but not drawn. draw paints frames first, then buttons, then texts. Frames and texts share one
 * placement: moved by the window's offset, then scaled about canvasCentre.
 */
#include "Game/Screens/HUDWindow.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/Path.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Game/Content/LayoutFolder.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Sound/SoundTags.h"

#include <algorithm>

namespace zv
{
namespace
{
// All four edges count as inside: a rectangle at x 10 with width 20 holds 10 to 30. Two that touch
// therefore share an edge, and callers settle it by list order.
bool holds(const math::RectF& rect, int x, int y)
{
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return px >= rect.x && px <= rect.x + rect.width && py >= rect.y && py <= rect.y + rect.height;
}

// The layers of one folder of the layout, in container order.
std::vector<std::wstring> listLayers(file::ImageContainer& container, const std::wstring& folder, bool recursive)
{
    std::vector<std::wstring> names;
    (void)container.ListImages(folder, recursive, names, false); // a listing cannot fail; it only appends
    return names;
}

// An entry named by the layer's file name, with its rectangle and index.
template <class Entry>
std::unique_ptr<Entry> layerEntry(const base::ImageInfo& info, const std::wstring& layerName)
{
    auto entry = std::make_unique<Entry>();
    // The folder is dropped, so "button/ok" becomes "ok". This short name is what onClick answers,
    // what findButton looks for and what a text key must equal.
    entry->mName = layerFileName(layerName);
    entry->mRect = info.mRect;
    entry->mLayerOrder = info.mIndex;
    return entry;
}
}

std::wstring layerFileName(const std::wstring& layerName)
{
    return base::GetFileNameWithoutExtension(layerName);
}

std::unique_ptr<PZFrameEntry> HUDWindow::slotEntry(const base::ImageInfo& info, const std::wstring& layerName)
{
    return layerEntry<PZFrameEntry>(info, layerName);
}

bool HUDWindow::drawsInTitleFont(const std::wstring& key) const
{
    return key == L"caption" || key == L"levelResult";
}

HUDWindow::HUDWindow() : font(screenFont(ScreenFontDefault)) {}

HUDWindow::HUDWindow(const std::wstring& layoutPath) : HUDWindow()
{
    loadLayout(layoutPath);
    // The container is let go once its layers are read. A screen that needs it afterwards starts
    // from the default constructor and calls loadLayout itself, as HUDUnlockMessage does to fetch
    // its icons.
    layout.reset();
}

HUDWindow::~HUDWindow() = default;

math::Point2 HUDWindow::canvasCentre()
{
    if (!framework::gGameApplication)
        return {512.0f, 384.0f};
    // The canvas need not start at 0: with x -100 and width 1200 the centre lies at 500. Without
    // an application, or with an empty canvas, a fixed point stands in.
    const math::RectF& canvas = framework::gGameApplication->GetCanvasRect();
    if (canvas.width <= 0.0f || canvas.height <= 0.0f)
        return {512.0f, 384.0f};
    return {canvas.x + canvas.width * 0.5f, canvas.y + canvas.height * 0.5f};
}

void HUDWindow::loadLayout(const std::wstring& path, const LayoutRules& rules)
{
    layout = file::FileManager::Instance()->OpenImageContainer(path);
    // A missing layout is not fatal: nothing is added to the lists, so drawing and clicks find
    // nothing to work on and findButton answers null.
    if (!layout)
    {
        LW_LOG(L"%s(0): the screen layout is missing; the screen shows nothing of it\n") << path;
        return;
    }
    file::ImageContainer& container = *layout;

    for (const std::wstring& name : listLayers(container, L"", false))
        frames.emplace_back(createFrameEntry(container, name));

    for (const std::wstring& name : rules.buttonFrames ? listLayers(container, L"button", rules.nestedButtons)
                                                       : std::vector<std::wstring>())
    {
        const base::ImageInfo* info = container.FindImageInfo(name);
        if (!info)
            continue;
        auto button = layerEntry<PZButtonFrame>(*info, name);
        button->ownImage(loadFolderImage(container, name));
        buttons.push_back(std::move(button));
    }

    for (const std::wstring& name : listLayers(container, L"text", false))
    {
        const base::ImageInfo* info = container.FindImageInfo(name);
        if (!info)
            continue;
        auto slot = slotEntry(*info, name);
        // Slots are keyed by name, so a later layer with the same name replaces the earlier one.
        textSlots[slot->mName] = std::move(slot);
    }

    // Frames are drawn in list order, so this decides what covers what; frames that compare equal
    // keep their container order. Buttons are not sorted, and their container order decides which
    // of two overlapping ones takes a click.
    if (rules.sortFrames)
        std::stable_sort(frames.begin(), frames.end(),
                         [](const auto& a, const auto& b) { return compareLayerOrder(a.get(), b.get()); });
}

void HUDWindow::drawFrame(render::Graphics& graphics, const PZFrameEntry& frame) const
{
    if (!frame.mImage)
        return;
    const math::Point2 centre = canvasCentre();
    math::Transform2D placement;
    // Measured from the canvas centre so that scaling leaves the centre fixed. With the centre at
    // x 512, a frame at 612 and scale 2, the distance of 100 becomes 200 and the frame is drawn at
    // 712.
    placement.Translate(offsetX + frame.mRect.x - centre.x, offsetY + frame.mRect.y - centre.y);
    placement.Scale(scale, scale);
    placement.Translate(centre.x, centre.y);
    graphics.DrawImage(frame.mImage).ToTransform2D(placement);
}

void HUDWindow::draw(render::Graphics* graphics)
{
    drawFrames(*graphics);
    drawButtons(*graphics);
    graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    drawTexts(graphics);
}

void HUDWindow::drawFrames(render::Graphics& graphics) const
{
    for (const auto& frame : frames)
        if (frame->mVisible)
            drawFrame(graphics, *frame);
}

void HUDWindow::drawButtons(render::Graphics& graphics) const
{
    for (const auto& button : buttons)
        if (button->mVisible)
            button->draw(graphics, scale);
}

void HUDWindow::drawTexts(render::Graphics* graphics) const
{
    const math::Point2 centre = canvasCentre();
    resource::ResourcePtr titleFont; // looked up once, held while the texts draw
    for (const auto& [key, text] : texts)
    {
        auto slot = textSlots.find(key);
        if (slot == textSlots.end())
            continue;
        const PZFrameEntry& box = *slot->second;
        // A title keeps to one line: one wider than its slot is drawn
        // smaller to fit, rather than wrapped onto what lies below it.
        float wrapWidth = box.mRect.width;
        float fit = 1.0f;
        if (drawsInTitleFont(key))
        {
            if (!titleFont)
                titleFont = screenFont(ScreenFontTitle);
            if (render::Font* title = titleFont.As<render::Font>())
            {
                graphics->SetFont(title);
                float width = 0.0f;
                title->MeasureText(text).Size(&width, nullptr);
                if (width > box.mRect.width && box.mRect.width > 0.0f)
                {
                    // A title measuring 250 in a slot 200 wide gets fit 0.8. Wrapping must be off
                    // then, since the limit of 200 would break the line at its full size.
                    fit = box.mRect.width / width;
                    wrapWidth = 0.0f;
                }
            }
        }
        else if (render::Font* own = font.As<render::Font>())
        {
            graphics->SetFont(own);
        }
        graphics->SetColor(box.mColor);
        math::Transform2D placement;
        // The fit comes first, while the text is still centred on the origin, so it shrinks about
        // its own middle. Applied after the move, it would also pull the text towards the canvas
        // centre.
        placement.Scale(fit, fit);
        placement.Translate(offsetX + box.mRect.x + box.mRect.width * 0.5f - centre.x,
                            offsetY + box.mRect.y + box.mRect.height * 0.5f - centre.y);
        placement.Scale(scale, scale);
        placement.Translate(centre.x, centre.y);
        graphics->DrawTextBox(text, wrapWidth, 0.0f, render::TextAlignCenter, true)
            .Anchor(render::AnchorCenter, render::AnchorMiddle)
            .ToTransform2D(placement);
    }
}

void HUDWindow::update(float dt)
{
    clock += dt;
    for (const auto& button : buttons)
        button->update(dt);
}

void HUDWindow::onMouseMove(int x, int y)
{
    pointerX = static_cast<float>(x);
    pointerY = static_cast<float>(y);
    for (const auto& button : buttons)
        button->updateHover(pointerX, pointerY);
}

// Gives the index in buttons, hidden buttons included, and plays no sound.
int HUDWindow::hitTest(int x, int y)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (holds(buttons[i]->mRect, x, y))
            return static_cast<int>(i);
    return -1;
}

// The first visible button in list order that holds the point wins. A hidden one is passed over,
// so a button beneath it can still answer. The empty string means that no button was hit.
std::wstring HUDWindow::onClick(int x, int y)
{
    for (const auto& button : buttons)
    {
        if (!button->mVisible || !holds(button->mRect, x, y))
            continue;
        SoundTags::PlayClick();
        return button->mName;
    }
    return {};
}

// The window keeps ownership of the button; the first one with the name is returned.
PZButtonFrame* HUDWindow::findButton(const std::wstring& name) const
{
    for (const auto& button : buttons)
        if (button->mName == name)
            return button.get();
    return nullptr;
}

// A known key is overwritten in place, which keeps keys unique and the drawing order unchanged. A
// new key goes to the end and is drawn last.
void HUDWindow::setText(const std::wstring& key, const std::wstring& text)
{
    for (auto& pair : texts)
    {
        if (pair.first == key)
        {
            pair.second = text;
            return;
        }
    }
    texts.emplace_back(key, text);
}

// The pointer leads into the stored texts, so a later setText can change or move what it points
// to.
const std::wstring* HUDWindow::findText(const std::wstring& key) const
{
    for (const auto& pair : texts)
        if (pair.first == key)
            return &pair.second;
    return nullptr;
}

void HUDWindow::setFrameVisible(const std::wstring& name, bool visible)
{
    // Every frame with the name is switched, not just the first; an unknown name changes nothing.
    for (const auto& frame : frames)
        if (frame->mName == name)
            frame->mVisible = visible;
}
}
