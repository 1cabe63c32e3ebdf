#pragma once

#include "Core/App/Win32/ApplicationWin32.h"
#include "Core/Base/Singletone.h"

#include <vector>

namespace app
{
class ThreadWin32;

// The process's application object and the root of the update tree.
class Application : public base::Singletone<Application>, public ApplicationWin32
{
public:
    Application() = default;

    std::vector<base::SingletoneBase*> GetDependencies() override;

    LWResultEnum Init() override;

    // One message of any window of the thread, then the started threads that
    // have ended leave the list; with none left the application counts as
    // finished, so the loop lasts as long as it has children.
    LWResultEnum OnUpdate(float dt) override;
    // Finishes every started thread.
    void OnFinish() override;

    // Called by ThreadWin32::Start once its native thread exists.
    void AddThread(ThreadWin32* thread);
    const std::vector<ThreadWin32*>& Threads() const { return mThreads; }

    float GetImageContentScale() const { return mImageContentScale; }
    float GetFontContentScale() const { return mFontContentScale; }

private:
    std::vector<ThreadWin32*> mThreads;
    float mImageContentScale = 1.0f;
    float mFontContentScale = 1.0f;
};
}

// Defined by the program, which knows its concrete application class.
template <>
app::Application* base::Singletone<app::Application>::NewInstance();
