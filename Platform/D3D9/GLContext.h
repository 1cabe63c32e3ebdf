#pragma once

// Where a device draws: an OpenGL 3.3 core context on the game's SDL window,
// found through the window resolver, or on a hidden window of its own when the
// handle names no SDL window (tests, and the adapter probe).

#include "Platform/Win32/Types.h"

#include <memory>

struct SDL_Window;

namespace d3d9
{
class GLContext
{
public:
    // Null when no 3.3 core context can be made; the reason is logged.
    static std::unique_ptr<GLContext> Create(HWND window, int width, int height);
    ~GLContext();

    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    void MakeCurrent();
    void Swap();
    void SetSwapInterval(int interval);
    void GetDrawableSize(int* width, int* height) const;
    // The game's window is about to be freed: the context on it is deleted
    // and the calls above do nothing from now on (sizes read 0).
    void ReleaseWindow();
    bool OwnsWindow() const { return mOwnsWindow; }
    SDL_Window* Window() const { return mWindow; }

private:
    GLContext() = default;

    SDL_Window* mWindow = nullptr;
    bool mOwnsWindow = false;
    void* mContext = nullptr;
};

SDL_Window* ResolveD3D9Window(HWND window);
}
