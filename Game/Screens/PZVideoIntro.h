#pragma once

// The intro video after the splash screens: "pz/video/intro.ogv" fitted to
// the visible canvas's height, with "pz/video/intro.ogg" as its music. It
// starts on its first draw; its end, a click or a file that cannot be
// played leads to the main menu.

#include "Core/Video/TheoraVideo.h"
#include "Game/Screens/HUDWindow.h"

#include <memory>
#include <string>

namespace render
{
class Image;
}

namespace zv
{
class HUD;

class PZVideoIntro : public HUDWindow, public video::TheoraVideoListener
{
public:
    static constexpr const wchar_t* kVideoPath = L"pz/video/intro.ogv";
    static constexpr const wchar_t* kSoundPath = L"pz/video/intro.ogg";

    explicit PZVideoIntro(HUD& hud);
    ~PZVideoIntro() override;

    // The first draw starts the video and draws nothing; later ones draw
    // the frame centred on the visible canvas, scaled to its height.
    void draw(render::Graphics* graphics) override;
    // Decodes up to the frame that is due; a player that ended goes here.
    void update(float dt) override;
    // Always "done": a click skips the video.
    std::wstring onClick(int x, int y) override;
    // The main menu follows.
    void onClose() override;
    // The stream ended: the window closes.
    void OnVideoEnd(video::TheoraVideo* video) override;

    // Opens the player and its frame image and plays the sound; a failure
    // is logged and closes the window.
    void start();
    bool isStarted() const { return mStarted; }
    const video::TheoraVideo* getPlayer() const { return mPlayer.get(); }

private:
    void stop();

    HUD& mHud;
    bool mStarted = false;
    // Declared in reverse teardown order: the player writes into the image.
    std::unique_ptr<render::Image> mFrameImage;
    std::unique_ptr<video::TheoraVideo> mPlayer;
};
}
