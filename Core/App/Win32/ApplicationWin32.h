#pragma once

#include "Core/App/Thread.h"
#include "Core/Base/Result.h"
#include "Platform/Win32/Types.h"

#include <string>
#include <vector>

namespace app
{
// The platform part of the application: the process's folders and
// arguments, the log file, and the root task whose run loop is the main loop.
class ApplicationWin32 : public Thread
{
public:
    ApplicationWin32();
    // Shows the renderer's start-up failure, the one message the user sees.
    ~ApplicationWin32() override;

    // Runs Init, then the main loop. A failed Init finishes the application
    // (its window closes with it), sets a non-zero exit code and runs no
    // loop; so does a start-up that finished the application itself (the
    // second instance).
    virtual LWResultEnum RunApplication();
    // The executable's folder, the per-user application-data folder and the
    // debugger output of the log. Non-zero when a folder cannot be found.
    virtual LWResultEnum PlatformInit();
    virtual LWResultEnum DefaultInit();
    virtual LWResultEnum Init() = 0;

    // Opens "log.html" in the folder as an HTML output of the main log. A
    // second process finds the file locked by the first, leaves it alone and
    // is marked as another instance.
    void InitLogFile(const std::wstring& folder);

    HMODULE GetModule() const { return mModule; }
    const std::wstring& GetUserAppDataFolder() const { return mUserAppDataFolder; }
    const std::wstring& GetExeFolder() const { return mExeFolder; }
    const std::wstring& GetLogFolder() const { return mLogFolder; }
    std::vector<std::wstring>& Arguments() { return mArguments; }
    bool IsOtherInstanceRunning() const { return mOtherInstanceRunning; }
    void SetOtherInstanceRunning() { mOtherInstanceRunning = true; }
    bool IsRenderInitFailed() const { return mRenderInitFailed; }
    void SetRenderInitFailed() { mRenderInitFailed = true; }
    int GetExitCode() const { return mExitCode; }

protected:
    HMODULE mModule = nullptr;
    std::wstring mUserAppDataFolder;
    std::wstring mExeFolder;
    std::wstring mLogFolder;
    std::vector<std::wstring> mArguments;
    bool mOtherInstanceRunning = false;
    bool mRenderInitFailed = false;
    int mExitCode = 0;

private:
    HANDLE mLogLock = nullptr;
};
}
