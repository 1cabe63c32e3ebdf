#pragma once

// The signs at the spawn points of the next wave: placed inside the playing
// area between the HUD bars, clickable to call the wave early, and drawn
// with the seconds left until the wave starts.

#include "Game/Content/PZFrameEntry.h"
#include "Core/Math/Point.h"

#include <memory>
#include <string>
#include <vector>

namespace render
{
class Font;
class Graphics;
class Image;
}

namespace zv
{
class WaveHintList
{
public:
    // image: the hint picture (not owned); without one no hint is shown.
    explicit WaveHintList(render::Image* image);

    // A hint whose top-left corner is the spawn point, kept on the canvas
    // and between the bars (y 100 to 668).
    void add(math::Point2 point);
    void clear() { mHints.clear(); }
    // Strictly inside one hint.
    bool hitTest(float x, float y) const;
    // The countdown next to each hint ("game_nextwave" n, or "game_incoming"
    // under a second), hint k raised by 25 k, on the side facing the canvas
    // centre.
    void drawTexts(render::Graphics& graphics, render::Font* font, float waveTime) const;

    const std::vector<std::unique_ptr<PZFrameEntry>>& hints() const { return mHints; }
    // The wave manager's time at which the next wave starts.
    float hintTime = 0.0f;

private:
    render::Image* mImage;
    std::vector<std::unique_ptr<PZFrameEntry>> mHints;
};

// The countdown of a hint: "game_nextwave" with the whole seconds left, or
// "game_incoming" when less than one is left.
std::wstring waveHintText(float secondsLeft);
}
