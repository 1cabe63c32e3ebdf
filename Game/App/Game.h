#pragma once

// The game's application object: its canvas and per-user folder, the hooks
// the engine's start-up calls (archive mount, caption, profile store and
// window mode before the window exists; enemy shader, side and loading
// images and the root board once the device exists), the side images in the
// letterbox bars of menu screens, sound pause on deactivation, the
// full-screen choice stored after each mode switch, and the keys handed
// straight to the root board. The rest of the game reaches the running
// battlefield through getMap.

#include "Core/Render/Image.h"
#include "Core/Resource/ResourcePtr.h"
#include "Framework/GameApplication.h"

#include <memory>

namespace zv
{
class PZMap;
class RootBoard;
}

class Game : public framework::GameApplication
{
public:
    Game();
    ~Game() override;

    // The process's game; null when none exists.
    static Game* instance();

    // Mount, caption, profile store, window mode from the current profile.
    LWResultEnum PreInit() override;
    LWResultEnum InitGame() override { return InitContent(); }
    // Enemy shader, side and loading images, one loading frame, the root
    // board.
    LWResultEnum InitContent();
    LWResultEnum UpdateGame(float) override { return LWResultEnum::Ok; }

    // The side images in bars beside the canvas on the episode select, level
    // select, shop and modal screens; plain bars above and below there.
    LWResultEnum DrawBars(render::Graphics* graphics) override;
    // Both side images just outside the canvas, in canvas coordinates.
    void drawSideImages(render::Graphics* graphics);
    // One whole frame with the loading picture centred on the visible
    // canvas, drawn outside the main loop while a level loads.
    LWResultEnum drawLoadingScreen();

    void OnActivate() override;
    void OnDeactivate() override;
    // Stores the new full-screen state in the profile after a switch that
    // changed the mode.
    LWResultEnum SwitchScreenMode() override;

    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnChar(wchar_t character) override;

    // Null until the root board exists (never with "--pack").
    zv::PZMap* getMap() const;
    zv::RootBoard* getRootBoard() const { return mRootBoard; }
    // The window's mode, or the requested one before the window exists.
    bool isWindowed() const;
    const resource::ResourcePtr& getMobShader() const { return mMobShader; }

protected:
    LWResultEnum DrawFrames(render::Graphics& graphics) override;

    // Owned members go in reverse order: the loading image, the side
    // images, then the shader.
    resource::ResourcePtr mMobShader;
    std::unique_ptr<render::Image> mSideRight;
    std::unique_ptr<render::Image> mSideLeft;
    std::unique_ptr<render::Image> mLoadingImage;
    // Owned by the frame manager once shown.
    zv::RootBoard* mRootBoard = nullptr;

private:
    // Left image anchored right/top at leftEdge, right image anchored
    // left/top at rightEdge, both scaled to the given height.
    void drawSides(render::Graphics& graphics, const math::Point2& leftEdge, const math::Point2& rightEdge,
                   float height);

    bool mDrawingLoadingScreen = false;
    bool mSideImagesMissingLogged = false;
    bool mLoadingImageMissingLogged = false;
};
