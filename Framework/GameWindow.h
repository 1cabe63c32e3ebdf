#pragma once

#include "Core/App/Window.h"

namespace framework
{
class GameApplication;

// The engine's window task: each update takes one message of the game window,
// then runs one frame of the application, or the switch between windowed and
// full-screen mode when Alt+Enter asked for it.
class GameWindow : public app::Window
{
public:
    GameWindow(input::InputWin32* input, GameApplication* application);

    LWResultEnum OnUpdate(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    GameApplication* mApplication;
};
}
