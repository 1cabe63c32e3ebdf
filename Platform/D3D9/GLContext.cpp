#include "Platform/D3D9/GLContext.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Log.h"
#include "Platform/Win32/Window.h"

#include <SDL2/SDL.h>
#include <malloc.h>

namespace d3d9
{
namespace
{
D3D9WindowResolver gWindowResolver = win32::SdlWindowFromHwnd;

// A software driver frees and reallocates megabytes of binning memory every
// frame. At glibc's default trim threshold that memory goes back to the
// kernel each time and returns as fresh zeroed pages, which cost up to half
// of a frame of many small draws; freed heap up to this size is kept.
constexpr int kKeptFreeHeap = 64 << 20;
}

void D3D9SetWindowResolver(D3D9WindowResolver resolver)
{
    gWindowResolver = resolver ? resolver : win32::SdlWindowFromHwnd;
}

SDL_Window* ResolveD3D9Window(HWND window)
{
    return window ? gWindowResolver(window) : nullptr;
}

std::unique_ptr<GLContext> GLContext::Create(HWND window, int width, int height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        D3D9Log("D3D9: SDL video start-up failed: %s\n", SDL_GetError());
        return nullptr;
    }
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
#endif
    std::unique_ptr<GLContext> context(new GLContext());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Buffer sizes stay as the window layer asked for them: they chose the
    // window's pixel format when it was made, and a context of another
    // format cannot draw into it. A window of the device's own asks the same.

    context->mWindow = ResolveD3D9Window(window);
    if (!context->mWindow)
    {
        win32::RequestWindowBuffers();
        context->mWindow = SDL_CreateWindow("Direct3D 9 device", SDL_WINDOWPOS_UNDEFINED,
            SDL_WINDOWPOS_UNDEFINED, width > 0 ? width : 1, height > 0 ? height : 1,
            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!context->mWindow)
        {
            D3D9Log("D3D9: window creation failed: %s\n", SDL_GetError());
            return nullptr;
        }
        context->mOwnsWindow = true;
    }
    context->mContext = SDL_GL_CreateContext(context->mWindow);
    if (!context->mContext)
    {
        D3D9Log("D3D9: OpenGL 3.3 core context creation failed: %s\n", SDL_GetError());
        return nullptr;
    }
    return context;
}

GLContext::~GLContext()
{
    if (mContext)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    if (mOwnsWindow)
        SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLContext::ReleaseWindow()
{
    if (mOwnsWindow || !mWindow)
        return;
    SDL_GL_MakeCurrent(nullptr, nullptr);
    if (mContext)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    mContext = nullptr;
    mWindow = nullptr;
}

void GLContext::MakeCurrent()
{
    if (!mWindow)
        return;
    SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
}

void GLContext::Swap()
{
    if (!mWindow)
        return;
    SDL_GL_SwapWindow(mWindow);
}

void GLContext::SetSwapInterval(int interval)
{
    SDL_GL_SetSwapInterval(interval);
}

void GLContext::GetDrawableSize(int* width, int* height) const
{
    if (!mWindow)
    {
        *width = *height = 0;
        return;
    }
    SDL_GL_GetDrawableSize(mWindow, width, height);
}
}
