#pragma once

#include "Core/App/Win32/ApplicationWin32.h"
#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Singletone.h"

#include <memory>
#include <vector>

namespace app
{
class ThreadWin32;

// The process's application object and the root of the update tree.
class Application : public base::Singletone<Application>, public ApplicationWin32
{
public:
    Application() = default;
    // Finishes the started threads, then deletes the ones it owns (each
    // deletion waits for its thread's loop to end).
    ~Application() override;

    std::vector<base::SingletoneBase*> GetDependencies() override;

    LWResultEnum Init() override;

    // One message of any window of the thread, then the started threads that
    // have ended leave the list; with none left the application counts as
    // finished, so the loop lasts as long as it has children.
    LWResultEnum OnUpdate(float dt) override;
    // Finishes every started thread.
    void OnFinish() override;

    // Called by ThreadWin32::Start once the native thread exists. The
    // application owns the threads handed to it with AddThread (the
    // auto-delete ones) and deletes them once they have ended; linked ones
    // stay their owner's and are only unlinked.
    void AddThread(std::unique_ptr<ThreadWin32> thread);
    void LinkThread(ThreadWin32& thread);
    size_t ThreadCount() const { return mThreads.size(); }

    float GetImageContentScale() const { return mImageContentScale; }
    float GetFontContentScale() const { return mFontContentScale; }

private:
    std::vector<base::MaybeOwned<ThreadWin32>> mThreads;
    float mImageContentScale = 1.0f;
    float mFontContentScale = 1.0f;
};
}

// Defined by the program, which knows its concrete application class.
template <>
app::Application* base::Singletone<app::Application>::NewInstance();
