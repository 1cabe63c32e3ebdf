#pragma once

// The banner that names the episode and the level when a level begins: it
// fades in for half a second, stays two seconds, fades out for half a
// second and then closes itself. The root board shows it in its banner slot.

#include "Game/Progress/GameMode.h"
#include "Game/Screens/HUDWindow.h"

#include <string>

namespace zv
{
class HUDLevelName : public HUDWindow
{
public:
    // Zero-based indices; hardcore levels take the hardcore episode titles.
    HUDLevelName(int episode, int level, GameMode mode);

    // The fade's timing only (the base update does not run).
    void update(float dt) override;
    // The title over the canvas centre and the level under it, faded.
    void draw(render::Graphics* graphics) override;

    // Opacity of the banner now.
    float opacity() const;

    std::wstring title;
    std::wstring levelText;
    float timer = 0.5f;
    int fadeState = 0; // 0 fading in, 1 holding, 2 fading out
};
}
