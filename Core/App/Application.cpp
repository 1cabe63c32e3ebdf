#include "Core/App/Application.h"

#include "Core/App/Win32/ThreadWin32.h"
#include "Core/Base/Log.h"
#include "Platform/Win32/Window.h"

namespace app
{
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

    for (auto it = mThreads.begin(); it != mThreads.end();)
    {
        ThreadWin32* thread = *it;
        if (!thread->IsFinished() || !thread->HasNoChildren())
        {
            ++it;
            continue;
        }
        it = mThreads.erase(it);
        if (thread->IsAutoDelete())
            delete thread;
    }
    if (mThreads.empty())
        SetFinished();
    return LWResultEnum::Ok;
}

void Application::OnFinish()
{
    for (ThreadWin32* thread : mThreads)
        thread->Finish();
}

void Application::AddThread(ThreadWin32* thread)
{
    mThreads.push_back(thread);
}
}
