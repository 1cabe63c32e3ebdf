/*
 * Tests the Win32 process calls against a scripted environment. The fixture swaps the callbacks
 * behind win32::Process() for lambdas that read and write its static members, so a test sets a
 * member, makes the Win32 call and checks the answer. SetUp resets these members before it
 * installs the lambdas, and TearDown puts the default table back, so no script leaks into the next
 * test. The command line and file lock tests use no fixture; the lock test works on a file in a
 * temporary folder.
 */
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Utf8.h"

#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// Replaces the process primitives for one test with a scripted environment.
class FakeProcess : public ::testing::Test
{
protected:
    // Static, so that the lambdas in SetUp reach the script without a capture. The values outlive
    // each test object, so a new member must also be reset in SetUp.
    static inline std::map<std::string, std::string> env;
    static inline std::string databaseHome;
    static inline std::string exePath;
    static inline bool exeReadable = true;
    static inline int64_t now = 0;
    static inline bool displayPresent = false;
    static inline std::string diagnostics;
    static inline std::string shown;

    void SetUp() override
    {
        env.clear();
        databaseHome.clear();
        exePath = "/opt/game/bin/MossgateRampart";
        exeReadable = true;
        now = 0;
        displayPresent = false;
        diagnostics.clear();
        shown.clear();
        win32::ProcessApi& api = win32::Process();
        api.GetEnv = [](const char* name) -> const char* {
            // An unset variable gives null, while a variable set to "" gives an empty string. The
            // pointer refers into the map and holds only until env changes.
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        api.UserDatabaseHome = [] { return databaseHome; };
        api.ExecutablePath = [](std::string& path) {
            // The path is filled in even when the call reports failure, so a caller that ignores
            // the result would be noticed.
            path = exePath;
            return exeReadable;
        };
        api.MonotonicNanoseconds = [] { return now; };
        api.ShowMessageBox = [](const std::string& caption, const std::string& text, bool) {
            // Without a display nothing is shown and false is returned, which makes MessageBoxW
            // turn to WriteDiagnostic.
            if (displayPresent)
                shown = caption + "|" + text;
            return displayPresent;
        };
        api.WriteDiagnostic = [](const std::string& text) { diagnostics += text; };
    }
    void TearDown() override { win32::Process() = win32::DefaultProcessApi(); }

    static HRESULT Folder(int id, std::wstring& out)
    {
        // Zeroed, so that a call that fails without writing gives the empty path the failing cases
        // expect.
        wchar_t buffer[MAX_PATH] = {};
        HRESULT result = SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, buffer);
        out = buffer;
        return result;
    }
};

TEST_F(FakeProcess, SpecialFoldersFollowTheEnvironment)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> env;
        std::string databaseHome;
        int folder;
        HRESULT result;
        std::wstring path;
    };
    // MAX_PATH + 1 characters, which cannot fit a buffer of MAX_PATH with its terminator.
    const std::string tooLong = "/" + std::string(MAX_PATH, 'x');
    // The user database stands in for a missing HOME only for the documents folder: the same empty
    // environment gives E_FAIL for CSIDL_APPDATA.
    const Case cases[] = {
        {"xdg wins", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "", CSIDL_APPDATA, S_OK, L"/xdg"},
        {"relative xdg ignored", {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}}, "", CSIDL_APPDATA, S_OK,
         L"/home/u/.local/share"},
        {"empty xdg ignored", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "", CSIDL_APPDATA, S_OK,
         L"/home/u/.local/share"},
        {"no home at all", {}, "/db/home", CSIDL_APPDATA, E_FAIL, L""},
        {"documents from home", {{"HOME", "/home/u"}}, "/db/home", CSIDL_PERSONAL, S_OK, L"/home/u"},
        {"documents from user database", {}, "/db/home", CSIDL_PERSONAL, S_OK, L"/db/home"},
        {"documents unknown", {}, "", CSIDL_PERSONAL, E_FAIL, L""},
        {"too long", {{"XDG_DATA_HOME", tooLong}}, "", CSIDL_APPDATA, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER),
         L""},
        {"unknown folder id", {{"HOME", "/home/u"}}, "", 0x7f, E_INVALIDARG, L""},
    };
    for (const Case& c : cases)
    {
        env = c.env;
        databaseHome = c.databaseHome;
        std::wstring path;
        EXPECT_EQ(Folder(c.folder, path), c.result) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
    }
}

TEST_F(FakeProcess, ModuleFileNameFitsIsCutOrFails)
{
    wchar_t buffer[64];
    // The last error keeps its value from earlier calls, so it is set to a known one first.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, 64), exePath.size());
    EXPECT_EQ(std::wstring(buffer), L"/opt/game/bin/MossgateRampart");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // Room for 5 leaves 4 characters and the terminator. The result counts what was copied, so
    // only the last error tells that the path was cut.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 5), 4u);
    EXPECT_EQ(std::wstring(buffer), L"/opt");
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    exeReadable = false;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 64), 0u);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}

TEST_F(FakeProcess, CounterRunsInNanoseconds)
{
    LARGE_INTEGER frequency, first, second;
    QueryPerformanceFrequency(&frequency);
    now = 5;
    QueryPerformanceCounter(&first);
    // 250000000 ticks after the first reading. Divided by the reported frequency this gives 0.25 s
    // only if a tick is one nanosecond.
    now = 5 + 250000000;
    QueryPerformanceCounter(&second);
    EXPECT_DOUBLE_EQ(double(second.QuadPart - first.QuadPart) / double(frequency.QuadPart), 0.25);
}

TEST_F(FakeProcess, MessageBoxFallsBackToStderrWithoutDisplay)
{
    EXPECT_EQ(MessageBoxW(nullptr, L"Bad card \u00e9", L"Error", MB_ICONERROR), IDOK);
    // U+00E9 must leave as its two UTF-8 bytes, C3 A9.
    EXPECT_EQ(diagnostics, "Error: Bad card \xc3\xa9\n");

    displayPresent = true;
    diagnostics.clear();
    MessageBoxW(nullptr, L"text", L"Error", MB_ICONERROR);
    EXPECT_EQ(shown, "Error|text");
    EXPECT_TRUE(diagnostics.empty());
}

TEST(ProcessCommandLine, ArgumentsAreWideFromUtf8)
{
    const char* argv[] = {"game", "--data_path", "/d\xc3\xa4ta"};
    win32::SetCommandLine(3, argv);
    const std::vector<std::wstring> expected = {L"game", L"--data_path", L"/d\u00e4ta"};
    EXPECT_EQ(win32::GetCommandLineArguments(), expected);
}

TEST(ProcessFileLock, OnlyOneHolderUntilReleased)
{
    test::TempFolder folder;
    std::wstring path = win32::Utf8ToWide(folder / "log.html");
    HANDLE first = win32::TryLockFileExclusive(path);
    ASSERT_NE(first, nullptr);
    // The second try comes from the same process, so the lock must belong to the handle and not to
    // the process.
    EXPECT_EQ(win32::TryLockFileExclusive(path), nullptr);
    // A held lock is told apart from a file that cannot be opened: only the
    // first means another instance runs.
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    EXPECT_EQ(win32::TryLockFileExclusive(win32::Utf8ToWide(folder / "missing/log.html")), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(first);
    // Closing the handle releases the lock, although the file still exists.
    HANDLE again = win32::TryLockFileExclusive(path);
    EXPECT_NE(again, nullptr);
    CloseHandle(again);
}
}
