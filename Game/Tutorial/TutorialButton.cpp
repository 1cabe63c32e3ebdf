/*
 * Builds a skip button whose two image layers take over the frames' pictures, and runs the stored
 * callback for a click that hits the button.
 */
#include "Game/Tutorial/TutorialButton.h"

#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Image.h"
#include "Game/Content/PZFrameEntry.h"

namespace zv
{
TutorialButton::TutorialButton(PZFrameEntry& normalFrame, PZFrameEntry& overFrame, const std::wstring& labelText,
                               std::function<void()> skip)
    : HUDLayerButton(normalFrame, overFrame, labelText), mSkip(std::move(skip))
{
    // The image layers own the frames' pictures from here on.
    takePicture(*normalLayer, normalImage, normalFrame);
    takePicture(*overLayer, overImage, overFrame);
}

void TutorialButton::takePicture(layer::ImageLayer& layer, render::Image* image, PZFrameEntry& frame)
{
    if (std::unique_ptr<render::Image> owned = frame.releaseImage())
        layer.SetTexture(std::move(owned));
    else
        layer.SetTexture(image, false);
}

void TutorialButton::onClick(float x, float y)
{
    // Calling an empty std::function throws, so a button built without a callback just ignores the
    // click.
    if (hitTest(x, y) && mSkip)
        mSkip();
}
}
