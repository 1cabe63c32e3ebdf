#pragma once

// Process services of the platform layer over POSIX: the command line, the
// executable's path, the user's special folders, the high-resolution counter
// and the error message box. The Windows-named calls are built on the few
// primitives of win32::ProcessApi, which tests can replace one by one.

#include "Platform/Win32/Handle.h"
#include "Platform/Win32/Types.h"

#include <cstdint>
#include <string>
#include <vector>

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001a
#define SHGFP_TYPE_CURRENT 0u

#define E_INVALIDARG ((HRESULT)0x80070057u)
#define ERROR_INSUFFICIENT_BUFFER 122u
#define HRESULT_FROM_WIN32(e) ((HRESULT)(((e) & 0x0000FFFFu) | 0x80070000u))

#define MB_OK 0x00000000u
#define MB_ICONERROR 0x00000010u
#define IDOK 1

// Any non-null value: the executable is the only module.
HMODULE GetModuleHandleA(LPCSTR name);
HMODULE GetModuleHandleW(LPCWSTR name);

// Copies the executable's path into buffer (size characters, terminated).
// Returns the length copied; a path that does not fit is cut and leaves
// ERROR_INSUFFICIENT_BUFFER; a path that cannot be read returns 0.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// CSIDL_APPDATA: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; E_FAIL when neither is set.
// CSIDL_PERSONAL: $HOME, else the home folder of the user database; E_FAIL
// when neither is known. path has room for MAX_PATH characters; a longer
// folder fails with HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER).
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// CLOCK_MONOTONIC in nanoseconds.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// SDL's message box when a display can show one, else the text on stderr.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace win32
{
// The command line as main received it (UTF-8), program name first.
void SetCommandLine(int argc, const char* const* argv);
const std::vector<std::wstring>& GetCommandLineArguments();

struct ProcessApi
{
    // The executable's full path; false when it cannot be read.
    bool (*ExecutablePath)(std::string& path);
    // An environment variable, or null when unset.
    const char* (*GetEnv)(const char* name);
    // The user's home folder from the user database, or empty.
    std::string (*UserDatabaseHome)();
    int64_t (*MonotonicNanoseconds)();
    // Shows a modal message; false when there is no display to show it on.
    bool (*ShowMessageBox)(const std::string& caption, const std::string& text, bool error);
    // Diagnostic text for the developer (stderr).
    void (*WriteDiagnostic)(const std::string& text);
};

// The primitives in use; tests assign entries and restore them afterwards.
ProcessApi& Process();
const ProcessApi& DefaultProcessApi();

// An advisory lock on a file that lives until it is released or the process
// ends: only one process holds it. Returns null when another process holds
// it (last error ERROR_LOCK_VIOLATION) or the file cannot be opened
// (ERROR_ACCESS_DENIED).
HANDLE TryLockFileExclusive(const std::wstring& path);
}
