#pragma once

// The tutorial's skip button: a layer-tree button that owns its two
// pictures and, when clicked, asks whether to skip the tutorial.

#include "Game/Screens/HUDLayerButton.h"

#include <functional>

namespace zv
{
class TutorialButton : public HUDLayerButton
{
public:
    // Takes over the frames' pictures (the frames no longer own them);
    // skip runs when a click lands on the button.
    TutorialButton(PZFrameEntry& normalFrame, PZFrameEntry& overFrame, const std::wstring& labelText,
                   std::function<void()> skip);

    void onClick(float x, float y) override;

private:
    // The layer owns the picture when the frame did, else only shows it.
    static void takePicture(layer::ImageLayer& layer, render::Image* image, PZFrameEntry& frame);

    std::function<void()> mSkip;
};
}
