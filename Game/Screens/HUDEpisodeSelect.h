#pragma once

// The episode select: the episodes as plates on a carousel, the title of
// the centred one, the player's stars, arrows and "play". A closed episode
// carries a lock and says what opens it; one with levels the player has not
// seen carries a "new" badge. Its hit test answers the episode to open (or
// -1) and steps the carousel on the arrows; the dispatcher acts on it.

#include "Game/Screens/HUDWindow.h"

#include <memory>
#include <string>

namespace zv
{
class EpisodeCarousel;
class PZMap;

class HUDEpisodeSelect : public HUDWindow
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/episode_select";
    // The band in which a press may start a drag, and the middle plate.
    static constexpr int kDragTop = 176;
    static constexpr int kDragBottom = 574;
    static constexpr int kPlateLeft = 323;
    static constexpr int kPlateRight = 701;
    static constexpr int kPlateTop = 201;
    static constexpr int kPlateBottom = 569;
    static constexpr float kFadeSpeed = 4.0f; // of the play button's alpha, per second

    enum PlayFade
    {
        PlayShown = 0,
        PlayFadingOut = 1,
        PlayFadingIn = 3,
    };

    explicit HUDEpisodeSelect(PZMap& map);
    ~HUDEpisodeSelect() override;

    // Frames, the carousel clipped to the canvas middle, buttons, texts.
    void draw(render::Graphics* graphics) override;
    // The carousel's slide, the arrows by the neighbours, the play fade.
    void update(float dt) override;
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseDown(int x, int y) override;
    // "play", or the middle plate at rest: the centred episode when it is
    // open, else -1. The arrows at rest step the carousel (-1).
    int hitTest(int x, int y) override;

    // Appends the plate of episode n - 1 (n counts from 1).
    void addEpisode(int n);
    // "levelName": the title of episode i in the battlefield's mode.
    void showEpisodeTitle(int i);
    void fadeOutPlay() { playFade = PlayFadingOut; }
    void fadeInPlay() { playFade = PlayFadingIn; }

    // Owned members go in reverse order: the carousel points at the frames.
    std::unique_ptr<PZFrameEntry> lockFrame; // "plates/lock", on every closed plate
    std::unique_ptr<PZFrameEntry> newFrame;  // "plates/new", on every plate with unseen levels
    std::unique_ptr<EpisodeCarousel> carousel;
    PlayFade playFade = PlayShown;
    bool pressed = false; // the press began on no button, so it may drag

private:
    void setButtonVisible(const wchar_t* name, bool visible);

    PZMap& mMap;
    // The plates' font and the badge's text, taken once rather than per frame.
    resource::ResourcePtr mPlateFont;
    std::wstring mNewText;
};
}
