#pragma once

// The base of every game screen and dialog: its owner updates and draws it
// and hands it the pointer; a screen closes itself by clearing alive, and
// its owner deletes it after the update pass.

namespace render
{
class Graphics;
}

namespace zv
{
class HUDWindow
{
public:
    virtual ~HUDWindow() = default;

    virtual void draw(render::Graphics* graphics) {}
    virtual void update(float dt) { clock += dt; }
    virtual void onMouseMove(int x, int y)
    {
        pointerX = static_cast<float>(x);
        pointerY = static_cast<float>(y);
    }
    virtual void onMouseUp(int x, int y) {}
    virtual void onMouseDown(int x, int y) {}

    // Seconds since the window opened; screens time their own fades with it.
    float clock = 0.0f;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    bool alive = true;
};
}
