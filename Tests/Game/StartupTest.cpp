#include "Platform/Win32/Process.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/XSession.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using test::VirtualDisplay;

VirtualDisplay& SharedDisplay()
{
    static VirtualDisplay display;
    return display;
}

struct RunResult
{
    int exitCode = -1;
    std::string errors;
};

std::string BuiltGame() { return std::string(LW_BINARY_DIR) + "/MossgateRampart"; }

// The game placed in a folder of its own, which is also its default data
// root: runs that write there ("--pack") stay apart from the build folder and
// from each other. A hard link where the file system allows one, else a copy.
std::string GameIn(const test::TempFolder& folder)
{
    const std::string game = folder / "MossgateRampart";
    std::error_code linkError;
    std::filesystem::create_hard_link(BuiltGame(), game, linkError);
    if (linkError)
        std::filesystem::copy_file(BuiltGame(), game);
    return game;
}

// Starts the game with the given arguments, its per-user data under
// dataHome and its stderr in home/errorsName.
pid_t StartGame(const test::TempFolder& home, const std::vector<std::string>& arguments, const std::string& dataHome,
                const std::string& errorsName, const std::string& program = BuiltGame())
{
    return test::StartGameProcess(program, arguments, home.Path(), dataHome, home / errorsName,
                                  SharedDisplay().Display());
}

std::string LogPath(const std::string& dataHome)
{
    return dataHome + "/Brasko/MossgateRampart/log.html";
}

// Whether the game's renderer has logged its device: the window exists by
// then. Earlier records (a damaged archive's, read before the window) do
// not count, since SIGTERM before the window would kill the game.
bool LogHasRecords(const std::string& dataHome)
{
    std::ifstream log(LogPath(dataHome));
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    return text.find("D3D9: ") != std::string::npos;
}

// Waits for the game to end. With closeOnceLogged, a game still running a
// moment after its log has records is asked to close (closeSignal, SIGTERM or
// SIGINT, closes its window); otherwise it must end by itself.
RunResult WaitForGame(pid_t child, const test::TempFolder& home, const std::string& dataHome,
                      const std::string& errorsName, bool closeOnceLogged, int closeSignal = SIGTERM)
{
    auto start = std::chrono::steady_clock::now();
    bool askedToClose = false;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        auto elapsed = std::chrono::steady_clock::now() - start;
        // The log's first records follow the platform start-up, which makes
        // the signals close messages; before it, a signal would kill the game.
        bool logged = elapsed > std::chrono::milliseconds(500) && LogHasRecords(dataHome);
        if (closeOnceLogged && !askedToClose && (logged || elapsed > std::chrono::seconds(20)))
        {
            kill(child, closeSignal);
            askedToClose = true;
        }
        if (elapsed > std::chrono::seconds(40))
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the game did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = home.Read(errorsName);
    return result;
}

RunResult RunGame(const test::TempFolder& home, const std::vector<std::string>& arguments,
                  const std::string& dataHome, const std::string& program = BuiltGame())
{
    return WaitForGame(StartGame(home, arguments, dataHome, "stderr.txt", program), home, dataHome, "stderr.txt",
                       true);
}

TEST(Startup, ArgumentMatrix)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool succeeds;
        const char* message;
        bool messageInLogFile = false;  // the failure comes once the log is open
    };
    const Case cases[] = {
        {{"--data_path"}, false, "\"--data_path\" takes exactly one folder"},
        {{"--data_path", "DATA", "extra"}, false, "\"--data_path\" takes exactly one folder"},
        {{"--pack"}, false, "\"--pack\" takes exactly one argument"},
        {{"--pack", "a", "b"}, false, "\"--pack\" takes exactly one argument"},
        // Only recognised first: both together leave "--pack" unseen, and
        // "--data_path" then has too many values.
        {{"--data_path", "DATA", "--pack", "x"}, false, "\"--data_path\" takes exactly one folder"},
        {{"--data_path", "MISSING"}, false, "the data folder", true},
        {{"--data_path", "DATA"}, true, nullptr},
        {{"--pack", "DATA"}, true, nullptr},
        {{"unknown", "--data_path"}, true, nullptr},
    };
    for (const Case& c : cases)
    {
        // A started game needs a display its renderer can draw on.
        if (c.succeeds && SharedDisplay().Display().empty())
            continue;
        test::TempFolder home;
        std::vector<std::string> arguments = c.arguments;
        for (std::string& a : arguments)
            if (a == "DATA")
                a = home.Path();
            else if (a == "MISSING")
                a = home / "missing";
        std::string label = ::testing::PrintToString(c.arguments);
        // A failing start must end by itself: it is not asked to close.
        const std::string dataHome = home / "share";
        RunResult run = WaitForGame(StartGame(home, arguments, dataHome, "stderr.txt", GameIn(home)), home, dataHome,
                                    "stderr.txt", c.succeeds);
        if (c.succeeds)
        {
            EXPECT_EQ(run.exitCode, 0) << label << "\n" << run.errors;
            EXPECT_TRUE(home.Exists("share/Brasko/MossgateRampart/log.html")) << label;
        }
        else
        {
            EXPECT_NE(run.exitCode, 0) << label;
            EXPECT_NE(run.errors.find(c.message), std::string::npos) << label << "\n" << run.errors;
            EXPECT_NE(run.errors.find("Start-up failed"), std::string::npos) << label << "\n" << run.errors;
            if (c.messageInLogFile)
            {
                EXPECT_NE(home.Read("share/Brasko/MossgateRampart/log.html").find(c.message), std::string::npos)
                    << label;
            }
        }
    }
}

TEST(Startup, LogNamesItsFileAndRecordsTheRun)
{
    if (SharedDisplay().Display().empty())
        GTEST_SKIP() << "needs Xvfb for the game window";
    test::TempFolder home;
    RunResult run = RunGame(home, {"--data_path", home.Path()}, home / "share");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::string log = home.Read("share/Brasko/MossgateRampart/log.html");
    EXPECT_EQ(log.rfind("<html>", 0), 0u);
    EXPECT_NE(run.errors.find("log.html(0): Html log file"), std::string::npos) << run.errors;
}

TEST(Startup, SecondInstanceLeavesTheRunningInstancesLogAlone)
{
    if (SharedDisplay().Display().empty())
        GTEST_SKIP() << "needs Xvfb for the game window";
    // This process plays an instance that is still starting: it holds the
    // log but has no window yet. The second one must end by itself, without
    // a window of its own and without writing the first one's files.
    test::TempFolder home;
    home.Write("share/Brasko/MossgateRampart/log.html", "the running game's log");
    HANDLE held = win32::TryLockFileExclusive(
        win32::Utf8ToWide(home / "share/Brasko/MossgateRampart/log.html"));
    ASSERT_NE(held, nullptr);
    const std::string dataHome = home / "share";
    RunResult run = WaitForGame(StartGame(home, {"--data_path", home.Path()}, dataHome, "stderr.txt"), home,
                                dataHome, "stderr.txt", false);
    CloseHandle(held);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(home.Read("share/Brasko/MossgateRampart/log.html"), "the running game's log");
    EXPECT_FALSE(home.Exists("share/Brasko/MossgateRampart/profiles.xml"));
    EXPECT_NE(run.errors.find("in use by another instance"), std::string::npos) << run.errors;
}

TEST(Startup, SecondStartEndsAndKeepsTheFirstOnesLog)
{
    if (SharedDisplay().Display().empty())
        GTEST_SKIP() << "needs Xvfb for two game windows";
    test::TempFolder home;
    const std::string dataHome = home / "share";
    pid_t first = StartGame(home, {"--data_path", home.Path()}, dataHome, "first.txt");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!LogHasRecords(dataHome) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string firstLog = home.Read("share/Brasko/MossgateRampart/log.html");

    pid_t second = StartGame(home, {"--data_path", home.Path()}, dataHome, "second.txt");
    RunResult secondRun = WaitForGame(second, home, dataHome, "second.txt", false);
    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.errors;
    EXPECT_NE(secondRun.errors.find("in use by another instance"), std::string::npos) << secondRun.errors;
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first game ended";
    EXPECT_FALSE(firstLog.empty());
    EXPECT_EQ(home.Read("share/Brasko/MossgateRampart/log.html").rfind(firstLog, 0), 0u);

    RunResult firstRun = WaitForGame(first, home, dataHome, "first.txt", true);
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.errors;
}

TEST(Startup, PackBuildsTheArchiveOfTheLooseFilesBesideTheGame)
{
    if (SharedDisplay().Display().empty())
        GTEST_SKIP() << "needs Xvfb for the game window";
    // "--pack" leaves the data root at the game's own folder: a copy of the
    // game in a folder of loose files, beside an outdated archive.
    test::TempFolder home;
    const std::string game = GameIn(home);
    home.Write("pz/b.txt", "bb");
    home.Write("pz/a/c.txt", "ccc");
    home.Write("data.dat", "outdated");
    RunResult run = RunGame(home, {"--pack", "unused"}, home / "share", game);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    std::string expected("\x06\0\0\0lwpack\x02\0\0\0", 14);
    auto entry = [&expected](const std::string& name, uint32_t size, uint32_t offset) {
        auto word = [&expected](uint32_t value) {
            for (int i = 0; i < 4; ++i)
                expected.push_back(static_cast<char>(value >> (8 * i)));
        };
        word(static_cast<uint32_t>(name.size()));
        for (char c : name)
            expected += std::string{c, '\0'};
        word(size);
        word(offset);
        expected.append(5, '\0');
    };
    const uint32_t dataStart = 14 + (4 + 14 + 13) + (4 + 10 + 13);
    entry("a/c.txt", 3, dataStart);
    entry("b.txt", 2, dataStart + 3);
    expected += "cccbb";
    EXPECT_EQ(home.Read("data.dat"), expected);
}

// A logout or shutdown (SIGTERM) and Ctrl+C in a terminal (SIGINT) close the
// game as closing its window does: it ends normally, saves the profile store
// and closes its log.
TEST(Startup, TerminationSignalsCloseTheGameAsItsWindowDoes)
{
    if (SharedDisplay().Display().empty())
        GTEST_SKIP() << "needs Xvfb for the game window";
    for (int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(strsignal(signal));
        test::TempFolder home;
        const std::string dataHome = home / "share";
        RunResult run = WaitForGame(StartGame(home, {"--data_path", home.Path()}, dataHome, "stderr.txt"), home,
                                    dataHome, "stderr.txt", true, signal);
        EXPECT_EQ(run.exitCode, 0) << run.errors;

        const std::string log = home.Read("share/Brasko/MossgateRampart/log.html");
        EXPECT_TRUE(log.ends_with("</body></html>")) << log.substr(log.size() - std::min<size_t>(log.size(), 200));
        tinyxml2::XMLDocument profiles;
        const std::string store = home.Read("share/Brasko/MossgateRampart/profiles.xml");
        ASSERT_EQ(profiles.Parse(store.c_str(), store.size()), tinyxml2::XML_SUCCESS) << store;
        const tinyxml2::XMLElement* root = profiles.FirstChildElement("Profiles");
        ASSERT_NE(root, nullptr) << store;
        EXPECT_STREQ(root->Attribute("currentProfile"), "Player01234567890123456789");
        EXPECT_NE(root->FirstChildElement("Profile"), nullptr) << store;
    }
}

TEST(Startup, PerUserFolderThatCannotBeMadeEndsStartUp)
{
    // The application-data folder is a plain file: nothing can be made in it.
    test::TempFolder home;
    home.Write("blocked", "a file");
    RunResult run = RunGame(home, {"--data_path", home.Path()}, home / "blocked");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("Start-up failed: the per-user folder"), std::string::npos) << run.errors;
}

TEST(Startup, PlatformFailureExitsNonZero)
{
    // An application-data folder too long for the platform: no fallback.
    test::TempFolder home;
    RunResult run = RunGame(home, {"--data_path", home.Path()}, "/" + std::string(300, 'x'));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("Start-up failed"), std::string::npos) << run.errors;
}
}

namespace
{
// The titles of the X server's windows, as xwininfo lists them.
std::string WindowTitles()
{
    std::string command = "xwininfo -root -tree -display " + SharedDisplay().Display() + " 2>/dev/null";
    std::string titles;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof(buffer), pipe))
            titles += buffer;
        pclose(pipe);
    }
    return titles;
}

// Starts the game, waits until its renderer has written to the log, runs
// `whileRunning`, then closes it.
template <class F>
RunResult RunAndLook(const test::TempFolder& home, const std::vector<std::string>& arguments, F&& whileRunning)
{
    const std::string dataHome = home / "share";
    pid_t game = StartGame(home, arguments, dataHome, "stderr.txt");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!LogHasRecords(dataHome) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    whileRunning();
    return WaitForGame(game, home, dataHome, "stderr.txt", true);
}

TEST(Startup, TheWindowTitleIsTheCaptionOfTheStringSheet)
{
    if (SharedDisplay().Display().empty() || access("/usr/bin/xwininfo", X_OK) != 0)
        GTEST_SKIP() << "needs Xvfb and xwininfo";
    test::TempFolder home;
    home.Write("pz/strings_en.csv", "game_caption;Caption From The Sheet\n");
    std::string titles;
    RunResult run = RunAndLook(home, {"--data_path", home.Path()}, [&] { titles = WindowTitles(); });
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(titles.find("\"Caption From The Sheet\""), std::string::npos) << titles;
}

TEST(Startup, TheGameLoadsItsPicturesFontsAndShaderFromTheDefaultData)
{
    if (SharedDisplay().Display().empty())
        GTEST_SKIP() << "needs Xvfb for the game window";
    const std::string data = std::string(LW_BINARY_DIR) + "/data";
    // The pictures and fonts come from the drawing tool's part of the data set.
    if (access((data + "/pz/data/sides").c_str(), F_OK) != 0)
        GTEST_SKIP() << "the data set has no side images yet";
    test::TempFolder home;
    std::string titles;
    RunResult run = RunAndLook(home, {"--data_path", data}, [&] {
        if (access("/usr/bin/xwininfo", X_OK) == 0)
            titles = WindowTitles();
    });
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const char* fault : {"side images cannot be opened", "not in its layer document", "not found",
                              "the loading picture is missing", "the font cannot be loaded",
                              "the enemy shader cannot be loaded", "cannot be decoded"})
        EXPECT_EQ(run.errors.find(fault), std::string::npos) << fault << "\n" << run.errors;
    if (!titles.empty())
        EXPECT_NE(titles.find("\"Mossgate Rampart\""), std::string::npos) << titles;
}
}
