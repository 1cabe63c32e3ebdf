#pragma once

// The base of every game screen and dialog, built from a layout (a layer
// document): its root layers become image frames, the layers under
// "button/" clickable button frames named by their file names, the layers
// under "text/" text slots in which a text is drawn centred. The owner
// updates and draws it and hands it the pointer; a screen never acts on a
// click itself: onClick names the button under the pointer. A screen closes
// itself by clearing alive, and its owner deletes it after the update pass.

#include "Core/Math/Point.h"
#include "Core/Resource/ResourcePtr.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace base
{
class ImageInfo;
}

namespace file
{
class ImageContainer;
}

namespace render
{
class Graphics;
}

namespace zv
{
class PZButtonFrame;
class PZFrameEntry;

// How a layout's layers become frames and buttons.
struct LayoutRules
{
    bool sortFrames = true;    // root frames by layer index (stable)
    bool nestedButtons = true; // every layer below "button/", not only its direct children
    bool buttonFrames = true;  // false: "button/" makes no button frames (the button screens build their own)
};

class HUDWindow
{
public:
    // An empty window with the default font.
    HUDWindow();
    // Builds the window from the layout at path, then lets the layout go.
    explicit HUDWindow(const std::wstring& layoutPath);
    virtual ~HUDWindow();
    HUDWindow(const HUDWindow&) = delete;
    HUDWindow& operator=(const HUDWindow&) = delete;

    // Frames, then buttons, then the colour back to white, then the texts.
    virtual void draw(render::Graphics* graphics);
    // The clock and the buttons' hover zoom.
    virtual void update(float dt);
    // Screens that show stored data read it again.
    virtual void refresh() {}
    virtual void reservedHook() {}
    // Right before the HUD deletes a window that closed itself.
    virtual void onClose() {}
    // Keeps the point and gives it to every button's hover test.
    virtual void onMouseMove(int x, int y);
    virtual void onMouseUp(int x, int y) {}
    virtual void onMouseDown(int x, int y) {}
    virtual void onWheel(int delta) {}
    virtual void onChar(wchar_t character) {}
    virtual void onKey(int key) {}
    // The index in buttons of the first button (hidden ones too) whose
    // rectangle holds the point, edges included; -1 when none.
    virtual int hitTest(int x, int y);
    // The name of the first visible button whose rectangle holds the point,
    // after the sound "simple"; empty (and silent) when none.
    virtual std::wstring onClick(int x, int y);

    // Opens the layout into `layout` and appends its frames, buttons and text
    // slots by the rules. A missing layout is logged and adds nothing.
    void loadLayout(const std::wstring& path, const LayoutRules& rules = LayoutRules());
    // The first button of that name, or null.
    PZButtonFrame* findButton(const std::wstring& name) const;
    // Replaces the text of key, or appends it; a key without slot draws nothing.
    void setText(const std::wstring& key, const std::wstring& text);
    // The text of key, or null.
    const std::wstring* findText(const std::wstring& key) const;
    void setFrameVisible(const std::wstring& name, bool visible);
    void setFont(const resource::ResourcePtr& handle) { font = handle; }

    // A rectangle of the layout without image (a text or spell slot), named
    // by the layer's file name.
    static std::unique_ptr<PZFrameEntry> slotEntry(const base::ImageInfo& info, const std::wstring& layerName);
    // The centre of the canvas, about which windows zoom.
    static math::Point2 canvasCentre();

    // 0 drawn with the HUD, 1 drawn last, above the battlefield's overlays.
    int drawLayer = 0;
    std::unique_ptr<file::ImageContainer> layout; // the open layout, while a screen keeps it
    std::vector<std::unique_ptr<PZButtonFrame>> buttons;
    std::map<std::wstring, std::unique_ptr<PZFrameEntry>> textSlots;
    std::vector<std::unique_ptr<PZFrameEntry>> frames;
    std::vector<std::pair<std::wstring, std::wstring>> texts; // key, text; insertion order
    resource::ResourcePtr font;
    float clock = 0.0f; // seconds; screens time their fades with it
    float offsetX = 0.0f; // moves frames and texts, not buttons
    float offsetY = 0.0f;
    float scale = 1.0f; // zoom about the canvas centre
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    bool alive = true;
    unsigned phase = 0; // the screen's own state

protected:
    // The texts of these keys are drawn in the title font ("caption" and
    // "levelResult"), the others in the window's font.
    virtual bool drawsInTitleFont(const std::wstring& key) const;
    // Draws one image frame with the window's offset and zoom.
    void drawFrame(render::Graphics& graphics, const PZFrameEntry& frame) const;
    // The three passes of draw: visible frames, visible buttons, texts.
    void drawFrames(render::Graphics& graphics) const;
    void drawButtons(render::Graphics& graphics) const;
    void drawTexts(render::Graphics* graphics) const;
};

// A layer's name without its folders and its extension.
std::wstring layerFileName(const std::wstring& layerName);
}
