#pragma once

// The buttons a screen keeps in a list of its own: HUDButton is their small
// base (the spell buttons derive from it too); HUDButtonOver is the image
// button of the button screens, built from one sub-folder of a layout's
// "button" folder, with a pressed image, a hover zoom and a label.

#include "Core/Math/Rect.h"
#include "Core/Resource/ResourcePtr.h"

#include <memory>
#include <string>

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
class PZFrameEntry;

class HUDButton
{
public:
    // The label font is the root board's first font until the owner sets one.
    HUDButton();
    virtual ~HUDButton();
    HUDButton(const HUDButton&) = delete;
    HUDButton& operator=(const HUDButton&) = delete;

    virtual void draw(render::Graphics* graphics) {}
    virtual void update(float dt) { clock += dt; }
    // Inside and ready to act on a click.
    virtual bool isClickable(int x, int y) { return false; }
    virtual bool contains(int x, int y) { return false; }
    virtual void onMouseDown(int x, int y) {}
    virtual void onMouseUp(int x, int y) {}
    virtual void onMouseMove(int x, int y) {}

    resource::ResourcePtr font;
    bool enabled = false; // a disabled button is neither drawn nor hit
    float clock = 0.0f;
    float offsetX = 0.0f; // moves the images, the label and the hit rectangle
    int hovered = 0;
    float scale = 1.0f; // hover zoom
    unsigned pressState = 0; // 1 shows the pressed image
    int slot = 0;
    std::wstring name; // what the owning screen answers for it
    float centreX = 0.0f;
    float centreY = 0.0f;
    std::wstring label;
    math::RectF labelRect;

protected:
    // The hover zoom grows to 1.1 at half its size per second while
    // hovered and shrinks back to 1 at its size per second.
    void updateHoverZoom(float dt);
};

class HUDButtonOver : public HUDButton
{
public:
    // From the sub-folder "<style>_<name>" of the layout's "button" folder:
    // its "pos" layer places it, an optional "label" layer holds the label,
    // and the style's "button/<style>_normal" and "button/<style>_over"
    // layers are its two images. Null, with a log line, when "pos" or an
    // image is missing.
    static std::unique_ptr<HUDButtonOver> create(file::ImageContainer& layout, const std::wstring& subFolder);
    ~HUDButtonOver() override;

    // Only while enabled: the current image centred and zoomed on its
    // rectangle, then the label in the button's font.
    void draw(render::Graphics* graphics) override;
    // The clock and the hover zoom.
    void update(float dt) override;
    // The current image's rectangle, moved by offsetX, edges included.
    bool contains(int x, int y) override;
    void onMouseDown(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseMove(int x, int y) override;

    // The image shown now: pressed or not.
    const PZFrameEntry& currentFrame() const;

    std::unique_ptr<PZFrameEntry> normalFrame;
    std::unique_ptr<PZFrameEntry> pressedFrame;
    bool hasLabel = false;

private:
    HUDButtonOver() = default;
};

// The style and the name of a button sub-folder: "b2_play" is "b2" and
// "play"; the name is empty without a second part.
void splitButtonFolder(const std::wstring& subFolder, std::wstring& style, std::wstring& name);
}
