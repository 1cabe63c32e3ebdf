#include "Framework/GameWindow.h"

#include "Framework/GameApplication.h"

namespace framework
{
GameWindow::GameWindow(input::InputWin32* input, GameApplication* application)
    : app::Window(input), mApplication(application)
{
}

LWResultEnum GameWindow::OnUpdate(float dt)
{
    const LWResultEnum result = app::Window::OnUpdate(dt);
    if (Failed(result))
        return result;
    if (TakeSwitchModeRequest())
        return mApplication->SwitchScreenMode();
    return mApplication->Frame(dt);
}

void GameWindow::OnActivate()
{
    mApplication->OnActivate();
}

void GameWindow::OnDeactivate()
{
    mApplication->OnDeactivate();
}
}
