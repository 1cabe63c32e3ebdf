/*
 * Answers Windows-style process calls by way of a replaceable table of primitives, gApi, which
 * starts as a copy of the constant kDefaultApi. The calls convert between the wide strings of
 * their callers and the UTF-8 of the system, and report failure through the last error or an
 * HRESULT. The command line is separate state: it is empty until SetCommandLine has run. File
 * locking bypasses the table and goes straight to the system.
 */
#include "Platform/Win32/Process.h"

#include "Platform/Win32/Utf8.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
std::vector<std::wstring> gArguments;

// Any address works as the module handle; callers only pass it back.
char gModuleTag;

bool ReadExecutablePath(std::string& path)
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
    // readlink neither terminates the text nor reports a cut, so a completely filled buffer counts
    // as failure: the longest path accepted is 4095 bytes.
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof(buffer)))
        return false;
    path.assign(buffer, static_cast<size_t>(length));
    return true;
}

std::string ReadUserDatabaseHome()
{
    const passwd* entry = getpwuid(getuid());
    // getpwuid returns storage that a later call may overwrite, hence the copy. A user without an
    // entry gives an empty string.
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

int64_t ReadMonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast comes before the multiplication so that it is done in 64 bits: 3 s and 500 ns give
    // 3000000500.
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A message box needs a real display; the offscreen and dummy drivers of the
// headless runs have none, and a box there would wait for a click forever.
bool HasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

bool ShowSdlMessageBox(const std::string& caption, const std::string& text, bool error)
{
    if (!HasDisplay())
        return false;
    Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0;
}

void WriteStderr(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

const char* ReadEnv(const char* name)
{
    return std::getenv(name);
}

// Filled by position, so the order must follow the fields of ProcessApi.
const win32::ProcessApi kDefaultApi = {
    ReadExecutablePath, ReadEnv, ReadUserDatabaseHome, ReadMonotonicNanoseconds,
    ShowSdlMessageBox, WriteStderr,
};

win32::ProcessApi gApi = kDefaultApi;

std::string EnvOrEmpty(const char* name)
{
    const char* value = gApi.GetEnv(name);
    return value ? std::string(value) : std::string();
}

// The folder a special-folder id stands for, or empty when it is unknown.
std::string SpecialFolder(int folder)
{
    if (folder == CSIDL_APPDATA)
    {
        std::string dataHome = EnvOrEmpty("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored like an unset one. With HOME=/home/u the result is
        // then /home/u/.local/share.
        if (!dataHome.empty() && dataHome[0] == '/')
            return dataHome;
        std::string home = EnvOrEmpty("HOME");
        return home.empty() ? home : home + "/.local/share";
    }
    std::string home = EnvOrEmpty("HOME");
    return home.empty() ? gApi.UserDatabaseHome() : home;
}

// Owns the descriptor. An flock lock belongs to the open file, so closing the descriptor in the
// destructor is what releases it.
class FileLock : public KernelObject
{
public:
    explicit FileLock(int fd) : mFd(fd) {}
    ~FileLock() override { close(mFd); }

private:
    int mFd;
};
}

HMODULE GetModuleHandleA(LPCSTR)
{
    return &gModuleTag;
}

HMODULE GetModuleHandleW(LPCWSTR)
{
    return &gModuleTag;
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size)
{
    std::string path;
    if (!gApi.ExecutablePath(path))
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // Must come before the cut below, where size - 1 would wrap around for 0.
    if (size == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wstring wide = win32::Utf8ToWide(path);
    DWORD length = static_cast<DWORD>(wide.size());
    // One character is kept for the terminator: with size 260, a path of 300 characters is cut to
    // 259 and 259 is returned.
    if (length >= size)
    {
        length = size - 1;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    }
    wide.copy(buffer, length);
    buffer[length] = L'\0';
    return length;
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (folder != CSIDL_APPDATA && folder != CSIDL_PERSONAL)
        return E_INVALIDARG;
    std::string found = SpecialFolder(folder);
    if (found.empty())
        return E_FAIL;
    std::wstring wide = win32::Utf8ToWide(found);
    // MAX_PATH includes the terminator, so 259 characters is the longest folder accepted. path is
    // left unwritten on every failure.
    if (wide.size() >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    wide.copy(path, wide.size());
    path[wide.size()] = L'\0';
    return S_OK;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    count->QuadPart = gApi.MonotonicNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    // Must match the nanosecond unit of the counter: 16000000 ticks / 1000000000 = 0.016 s.
    frequency->QuadPart = 1000000000;
    return TRUE;
}

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    std::string captionUtf8 = win32::WideToUtf8(caption ? caption : L"");
    std::string textUtf8 = win32::WideToUtf8(text ? text : L"");
    bool error = (type & MB_ICONERROR) != 0;
    // Also falls back to the diagnostic text when SDL fails to show the box. The answer is IDOK
    // either way, as the box offers no choice.
    if (!gApi.ShowMessageBox(captionUtf8, textUtf8, error))
        gApi.WriteDiagnostic(captionUtf8 + ": " + textUtf8 + "\n");
    return IDOK;
}

namespace win32
{
void SetCommandLine(int argc, const char* const* argv)
{
    gArguments.clear();
    for (int i = 0; i < argc; ++i)
        gArguments.push_back(Utf8ToWide(argv[i]));
}

const std::vector<std::wstring>& GetCommandLineArguments()
{
    return gArguments;
}

ProcessApi& Process()
{
    return gApi;
}

const ProcessApi& DefaultProcessApi()
{
    return kDefaultApi;
}

HANDLE TryLockFileExclusive(const std::wstring& path)
{
    // O_CLOEXEC keeps a program started with exec from inheriting the descriptor, and with it the
    // lock.
    int fd = open(WideToUtf8(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // LOCK_NB makes a held lock fail at once instead of blocking. Each call opens the file anew,
    // so a second attempt within this same process fails too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // errno has to be read before close, which may change it.
        SetLastError(errno == EWOULDBLOCK ? ERROR_LOCK_VIOLATION : ERROR_ACCESS_DENIED);
        close(fd);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return WrapKernelObject(new FileLock(fd));
}
}
