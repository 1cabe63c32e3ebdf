#pragma once

// The vertical slider of a screen's list, built from its layout's "scroll/bar"
// and "scroll/slider_in" pictures: a position from 0 (top of the list) to 1
// (bottom) and a grab state while the slider is dragged. The slider's top
// travels from y 262 to 496; x never changes. The owning screen forwards
// presses, moves and releases and reads position and grab.

#include <memory>

namespace file
{
class ImageContainer;
}

namespace layer
{
class ImageLayer;
class Layer;
}

namespace render
{
class Graphics;
}

namespace zv
{
class ScrollBar
{
public:
    static constexpr float kTop = 262.0f;
    static constexpr float kTravel = 234.0f;
    // The slider's top is this far above the pointer that drags it.
    static constexpr float kGrip = 30.0f;

    explicit ScrollBar(file::ImageContainer& layout);
    ~ScrollBar();
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    // Grabs the slider when the point lies strictly inside its picture.
    void press(int x, int y);
    // While grabbed: the slider follows y (clamped to its travel) and the
    // position with it.
    void drag(int y);
    void release() { grab = -1; }
    // Back to the top, position 0, held or not.
    void reset();
    // The slider where the position puts it.
    void syncSlider();
    void draw(render::Graphics& graphics);
    bool isGrabbed() const { return grab == 0; }
    float sliderY() const;

    int grab = -1; // -1 idle, 0 while the slider is held
    float position = 0.0f;
    std::unique_ptr<layer::ImageLayer> slider;
    std::unique_ptr<layer::ImageLayer> bar;
    std::unique_ptr<layer::Layer> container; // its visibility shows or hides the whole bar

private:
    float mSliderWidth = 0.0f;
    float mSliderHeight = 0.0f;
};
}
