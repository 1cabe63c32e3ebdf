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
    // The update that destroys the window (or a message that did) ends its
    // frames: the renderer must not draw on a window that is gone.
    if (!IsCreated() || IsDestroyed())
        return LWResultEnum::Ok;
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
