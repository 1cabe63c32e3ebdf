/*
 * Plays an intro video as a HUD window and gives way to the main menu. The first draw opens the
 * player and creates an image of the video's size; later updates decode into that image and later
 * draws show it. A failure or the end of the stream clears alive, a click answers L"done", and the
 * menu itself is shown from onClose.
 */
#include "Game/Screens/PZVideoIntro.h"

#include "Core/Base/Log.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Framework/GameApplication.h"
#include "Game/Screens/HUD.h"
#include "Game/Sound/SoundTags.h"

namespace zv
{
PZVideoIntro::PZVideoIntro(HUD& hud) : mHud(hud) {}

PZVideoIntro::~PZVideoIntro() = default;

void PZVideoIntro::start()
{
    // Set before the steps that can fail, so isStarted() is true even for a start that ended in
    // stop().
    mStarted = true;
    mPlayer = std::make_unique<video::TheoraVideo>(this);
    if (Failed(mPlayer->Open(kVideoPath)))
    {
        LW_LOG(L"%s(0): the intro video cannot be played; the main menu follows\n") << kVideoPath;
        stop();
        return;
    }
    render::Render* renderer = framework::gGameApplication ? framework::gGameApplication->GetRender() : nullptr;
    if (!renderer || Failed(renderer->CreateDynamicImage(static_cast<uint32_t>(mPlayer->GetWidth()),
                                                         static_cast<uint32_t>(mPlayer->GetHeight()), mFrameImage)))
    {
        LW_LOG(L"%s(0): no image for the intro video's frames; the main menu follows\n") << kVideoPath;
        stop();
        return;
    }
    SoundTags::Instance()->PlayMusic(kSoundPath);
}

void PZVideoIntro::stop()
{
    mPlayer.reset();
    alive = false;
}

void PZVideoIntro::draw(render::Graphics* graphics)
{
    if (!alive)
        return;
    if (!mStarted)
    {
        start();
        return;
    }
    // The scale below divides by the image's height, so a height of zero must not get past here.
    if (!mFrameImage || mFrameImage->GetHeight() == 0 || !framework::gGameApplication)
        return;
    const math::RectF& canvas = framework::gGameApplication->GetCanvasRect();
    // One factor serves both directions, so the proportions stay: a 480 high frame on a 768 high
    // canvas is drawn at 1.6, and its sides may overhang the canvas or fall short of it.
    const float scale = canvas.height / static_cast<float>(mFrameImage->GetHeight());
    math::Transform2D placement;
    placement.Scale(scale, scale);
    placement.Translate(canvas.x + canvas.width * 0.5f, canvas.y + canvas.height * 0.5f);
    graphics->DrawImage(mFrameImage.get()).Anchor(render::AnchorCenter, render::AnchorMiddle).ToTransform2D(placement);
}

void PZVideoIntro::update(float dt)
{
    HUDWindow::update(dt);
    if (!alive || !mPlayer)
        return;
    if (Failed(mPlayer->Update(dt, mFrameImage.get())))
    {
        LW_LOG(L"%s(0): the intro video cannot be decoded further; the main menu follows\n") << kVideoPath;
        stop();
    }
    // The player that told its end is let go here, after its update has
    // returned, and only here.
    if (!alive)
        mPlayer.reset();
}

void PZVideoIntro::OnVideoEnd(video::TheoraVideo*)
{
    // Only the flag changes here. The player is still inside its own Update when it reports the
    // end, so destroying it now would delete an object whose method is running.
    alive = false;
}

std::wstring PZVideoIntro::onClick(int, int)
{
    return L"done";
}

void PZVideoIntro::onClose()
{
    mHud.showMainMenu();
}
}
