/*
 * Keeps the application running for as long as it has threads. Each OnUpdate handles at most one
 * window message, removes threads that are finished and have no children, and marks the
 * application finished once the list is empty. A thread must therefore be added or linked before
 * the first update.
 */
#include "Core/App/Application.h"

#include "Core/App/Win32/ThreadWin32.h"
#include "Core/Base/Log.h"
#include "Platform/Win32/Window.h"

namespace app
{
Application::~Application()
{
    // Runs while the list is still intact, so owned threads get Finish before they are deleted.
    OnFinish();
}

std::vector<base::SingletoneBase*> Application::GetDependencies()
{
    // The teardown of the application logs; the log goes after it.
    return base::ExistingDependencies({base::MainLog::Existing()});
}

LWResultEnum Application::Init()
{
    return DefaultInit();
}

LWResultEnum Application::OnUpdate(float)
{
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    // Erasing an owned thread deletes it; a linked one is only unlinked.
    std::erase_if(mThreads, [](const base::MaybeOwned<ThreadWin32>& thread)
                  { return thread.Get()->IsFinished() && thread.Get()->HasNoChildren(); });
    if (mThreads.empty())
        SetFinished();
    return LWResultEnum::Ok;
}

void Application::OnFinish()
{
    for (const base::MaybeOwned<ThreadWin32>& thread : mThreads)
        thread.Get()->Finish();
}

void Application::AddThread(std::unique_ptr<ThreadWin32> thread)
{
    mThreads.emplace_back(std::move(thread));
}

void Application::LinkThread(ThreadWin32& thread)
{
    // The caller keeps ownership; the thread must stay alive while it is listed, because each
    // update queries it.
    mThreads.emplace_back(&thread, false);
}
}
