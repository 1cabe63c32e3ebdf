#include "Game/Tutorial/TutorialButton.h"

#include "Core/Layer/ImageLayer.h"
#include "Game/Content/PZFrameEntry.h"

namespace zv
{
TutorialButton::TutorialButton(PZFrameEntry& normalFrame, PZFrameEntry& overFrame, const std::wstring& labelText,
                               std::function<void()> skip)
    : HUDLayerButton(normalFrame, overFrame, labelText), mSkip(std::move(skip))
{
    // The image layers own the pictures from here on.
    normalLayer->SetTexture(normalImage, normalFrame.mOwnsImage);
    overLayer->SetTexture(overImage, overFrame.mOwnsImage);
    normalFrame.mOwnsImage = false;
    overFrame.mOwnsImage = false;
}

void TutorialButton::onClick(float x, float y)
{
    if (hitTest(x, y) && mSkip)
        mSkip();
}
}
