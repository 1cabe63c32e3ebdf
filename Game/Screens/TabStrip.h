#pragma once

// A row of tabs built from a screen's layout: each tab a picture in an idle
// and an active look with a localised label, standing on its bottom centre.
// Exactly one tab is selected and drawn on top, enlarged; a hovered tab
// grows, disabled tabs cannot be hit. The owning screen forwards the
// pointer, the updates and the drawing.

#include <memory>
#include <string>
#include <vector>

namespace file
{
class ImageContainer;
}

namespace layer
{
class ImageLayer;
class Layer;
class TextLayer;
}

namespace render
{
class Graphics;
}

namespace zv
{
class TabButton
{
public:
    static constexpr const wchar_t* kActiveImage = L"tabs/up_button_ac";
    static constexpr const wchar_t* kIdleImage = L"tabs/up_button_in";
    static constexpr float kMaxScale = 1.1f;

    TabButton(file::ImageContainer& layout, const std::wstring& label);
    ~TabButton();
    TabButton(const TabButton&) = delete;
    TabButton& operator=(const TabButton&) = delete;

    // Strictly inside the active picture standing on the origin; never
    // for a disabled tab.
    bool hitTest(int x, int y) const;
    // Nothing while selected.
    void hover(int x, int y);
    void select();
    // The zoom shrinks back in the following updates.
    void deselect();
    // Grows while hovered (0.5 per second), shrinks otherwise (1 per second).
    void update(float dt);

    bool enabled = true;
    bool hovered = false; // never while selected
    bool selected = false;
    float scale = 1.0f;
    // The layers: root carries the place and the zoom; body stands the
    // pictures on root's origin and holds idle, active, label.
    std::unique_ptr<layer::TextLayer> label;
    std::unique_ptr<layer::ImageLayer> activeImage;
    std::unique_ptr<layer::ImageLayer> idleImage;
    std::unique_ptr<layer::Layer> body;
    std::unique_ptr<layer::Layer> root;

private:
    void setLook(bool active);
    float mWidth = 0.0f;  // of the active picture
    float mHeight = 0.0f;
};

class TabStrip
{
public:
    static constexpr float kFirstX = 216.0f;
    static constexpr float kSpacing = 290.0f;

    // One tab per label key, from x 216 on the bottom line of the layout's
    // active tab picture; only an enabled tab moves the next one on. The
    // first tab is selected (even when disabled).
    TabStrip(file::ImageContainer& layout, const std::vector<std::wstring>& labelKeys,
             const std::vector<bool>& enabledFlags);
    ~TabStrip();
    TabStrip(const TabStrip&) = delete;
    TabStrip& operator=(const TabStrip&) = delete;

    // Selects the tab, draws it last and deselects the others; nothing
    // outside the list.
    void select(size_t index);
    // The first tab hit, which is selected too; -1 when none.
    int hitTest(int x, int y);
    void hover(int x, int y);
    void update(float dt);
    void draw(render::Graphics& graphics);

    std::vector<std::unique_ptr<TabButton>> tabButtons; // key order
    std::unique_ptr<layer::Layer> stripLayer;           // parent of every tab's root
};
}
