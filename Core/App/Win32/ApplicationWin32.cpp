#include "Core/App/Win32/ApplicationWin32.h"

#include "Core/Base/Log.h"
#include "Core/Base/Path.h"
#include "Platform/Win32/Debug.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Signals.h"

namespace app
{
namespace
{
// Linux paths are often longer than MAX_PATH.
constexpr DWORD kModulePathCapacity = 4096;

const wchar_t kRenderFailureCaption[] = L"Error";
const wchar_t kRenderFailureText[] =
    L"Failed to init DirectX 9 render: video card does'n support vertex shaders 1.1 and(or) pixel shaders 2.0";

bool QueryFolder(int folder, std::wstring& out, HRESULT& result)
{
    wchar_t buffer[MAX_PATH] = {};
    result = SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (FAILED(result))
        return false;
    out = base::NormalizeFolderPath(buffer);
    return true;
}
}

ApplicationWin32::ApplicationWin32() : Thread(false, true, true, true)
{
}

ApplicationWin32::~ApplicationWin32()
{
    if (mRenderInitFailed)
        MessageBoxW(nullptr, kRenderFailureText, kRenderFailureCaption, MB_ICONERROR);
    if (mLogLock)
        CloseHandle(mLogLock);
}

LWResultEnum ApplicationWin32::RunApplication()
{
    LWResultEnum result = Init();
    if (Failed(result))
    {
        LW_LOG(L"Start-up failed (result %d); the application ends\n") << static_cast<int>(result);
        Finish();
        mExitCode = static_cast<int>(result);
        return result;
    }
    if (IsFinishRequested())
        return result;
    Run();
    return LWResultEnum::Ok;
}

LWResultEnum ApplicationWin32::PlatformInit()
{
    mModule = GetModuleHandleA(nullptr);

    std::wstring modulePath(kModulePathCapacity, L'\0');
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetModuleFileNameW(GetModuleHandleW(nullptr), modulePath.data(), kModulePathCapacity);
    if (GetLastError() != ERROR_SUCCESS)
    {
        // The log has no output yet.
        OutputDebugStringW(L"Start-up failed: the path of the executable cannot be read\n");
        return LWResultEnum::Error;
    }
    modulePath.resize(length);
    mExeFolder = base::GetFolder(modulePath);

    base::MainLog::Instance()->AttachPlainOutput(std::make_unique<base::LogDebugOutput>());
    // A logout, a shutdown or Ctrl+C closes the game as closing its window does.
    win32::CloseWindowsOnTerminationSignals();

    // The documents folder stands in only when the application-data folder
    // does not exist for this user; any other failure ends start-up.
    HRESULT result = S_OK;
    if (QueryFolder(CSIDL_APPDATA, mUserAppDataFolder, result))
        return LWResultEnum::Ok;
    if (result == E_FAIL && QueryFolder(CSIDL_PERSONAL, mUserAppDataFolder, result))
        return LWResultEnum::Ok;
    LW_LOG(L"Start-up failed: no folder for the user's data (HOME and XDG_DATA_HOME unset or too long), error 0x%X\n")
        << static_cast<unsigned>(result);
    return LWResultEnum::Error;
}

LWResultEnum ApplicationWin32::DefaultInit()
{
    return LWResultEnum::Ok;
}

void ApplicationWin32::InitLogFile(const std::wstring& folder)
{
    mLogFolder = folder;
    std::wstring path = folder + L"log.html";
    LW_LOG(L"%s(0): Html log file\n") << path;
    // The lock is also how a second instance knows it is one, before it
    // writes anything: it leaves the running one's log and profiles alone,
    // brings its window back and ends.
    mLogLock = win32::TryLockFileExclusive(path);
    if (!mLogLock)
    {
        if (GetLastError() == ERROR_LOCK_VIOLATION)
        {
            mOtherInstanceRunning = true;
            LW_LOG(L"%s(0): in use by another instance; this run logs to stderr only\n") << path;
        }
        else
            LW_LOG(L"%s(0): cannot be written; this run logs to stderr only\n") << path;
        return;
    }
    base::MainLog::Instance()->AttachHtmlOutput(std::make_unique<base::LogUtf8File>(path));
}
}
