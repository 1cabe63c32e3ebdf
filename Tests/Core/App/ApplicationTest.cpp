/*
 * Runs the application object through start-up, its main loop and its folder lookup without a real
 * window. A specialised factory makes the application singleton a TestApplication, and
 * FreshApplication replaces that object so that each test starts from an unused one. Tests script
 * the outcome of Init through its fields before they call RunApplication, whereas the platform
 * tests replace entries of the global process table and call PlatformInit directly.
 */
#include "Tests/Core/App/TestApplication.h"

#include "Platform/Win32/Process.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Explicit specialisation of the singleton's factory. It is an ordinary function with one
// definition for the whole test program, so a second test source that defined it again would break
// the link.
template <>
app::Application* base::Singletone<app::Application>::NewInstance()
{
    return new TestApplication();
}

// The reference is valid only until the next call, which deletes the object behind it. The
// static_cast is correct because the factory above creates nothing but TestApplication. The
// function stands outside the unnamed namespace because other test sources use it as well.
TestApplication& FreshApplication()
{
    // When no application exists yet this deletes a null pointer, which does nothing.
    delete app::Application::Existing();
    return *static_cast<TestApplication*>(app::Application::Instance());
}

namespace
{
// Stands in for the window task: keeps its parent alive and ends itself
// after a number of frames, as a closed window does.
class WindowLikeTask : public base::Task
{
public:
    explicit WindowLikeTask(int frames) : base::Task(false, false, true, true), mFramesLeft(frames) {}
    LWResultEnum OnUpdate(float) override
    {
        ++mFrames;
        // The count must start above 0. With 3 it reaches 0 in the third update, whereas a start
        // of 0 would go to -1 and miss the comparison.
        if (--mFramesLeft == 0)
            SetFinished();
        return LWResultEnum::Ok;
    }
    int mFrames = 0;

private:
    int mFramesLeft;
};

TEST(ApplicationLoop, EndsOnceTheWindowTaskIsRemoved)
{
    TestApplication& application = FreshApplication();
    WindowLikeTask window(3);
    // Has to be set before RunApplication, because Init reads it there to link the window as a
    // child. The window lives on the test's stack, so the application must not delete it.
    application.mChildAtInit = &window;

    EXPECT_EQ(application.RunApplication(), LWResultEnum::Ok);
    EXPECT_EQ(window.mFrames, 3);
    EXPECT_TRUE(application.IsFinished());
    EXPECT_TRUE(application.HasNoChildren());
    EXPECT_EQ(application.GetExitCode(), 0);
}

// With no child to keep it going the application ends by itself, but it still passes through the
// started state.
TEST(ApplicationLoop, WithoutChildrenRunsOneStep)
{
    TestApplication& application = FreshApplication();
    EXPECT_EQ(application.RunApplication(), LWResultEnum::Ok);
    EXPECT_TRUE(application.IsFinished());
    EXPECT_TRUE(application.IsStarted());
}

TEST(ApplicationStartup, FailedInitFinishesTheApplicationAndExitsNonZero)
{
    TestApplication& application = FreshApplication();
    // A frame count this large cannot run out unnoticed: if the loop ran after all, the frame
    // counter checked below would no longer be 0.
    WindowLikeTask window(1000000);
    application.mChildAtInit = &window;
    application.mInitResult = LWResultEnum::Error;

    EXPECT_EQ(application.RunApplication(), LWResultEnum::Error);
    EXPECT_NE(application.GetExitCode(), 0);
    EXPECT_TRUE(application.IsFinishRequested());
    // No loop ran: the window never saw a frame.
    EXPECT_EQ(window.mFrames, 0);
}

// Finishing during Init is a regular end and not a failure: the loop is skipped as after an error,
// but the result is Ok and the exit code 0.
TEST(ApplicationStartup, FinishedDuringInitRunsNoLoopAndExitsZero)
{
    TestApplication& application = FreshApplication();
    WindowLikeTask window(1000000);
    application.mChildAtInit = &window;
    application.mFinishAtInit = true;

    EXPECT_EQ(application.RunApplication(), LWResultEnum::Ok);
    EXPECT_EQ(application.GetExitCode(), 0);
    EXPECT_EQ(window.mFrames, 0);
}

// Scripts the environment the platform layer reads the folders from.
class PlatformInitTest : public ::testing::Test
{
protected:
    // The scripted values are static so that the replacement functions, which capture nothing, can
    // read them.
    static inline std::map<std::string, std::string> env;
    static inline std::string databaseHome;
    static inline bool exeReadable = true;

    // Static values outlive a test, so each one is set back here before the functions that read
    // them are installed.
    void SetUp() override
    {
        env = {{"XDG_DATA_HOME", "/data/u"}};
        databaseHome.clear();
        exeReadable = true;
        win32::ProcessApi& api = win32::Process();
        api.ExecutablePath = [](std::string& path) {
            path = "/opt/game/MossgateRampart";
            return exeReadable;
        };
        api.GetEnv = [](const char* name) -> const char* {
            // The returned pointer refers to the string inside the map and holds only until a test
            // assigns a new environment.
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        api.UserDatabaseHome = [] { return databaseHome; };
    }
    // The process table is shared by the whole test program, so the real functions must return
    // before another test runs.
    void TearDown() override { win32::Process() = win32::DefaultProcessApi(); }
};

// The executable's path is cut after its last slash, while the user folder gets a slash appended:
// /data/u becomes /data/u/. Callers can therefore append a file name to either one.
TEST_F(PlatformInitTest, FoldersComeFromTheExecutableAndTheUserData)
{
    TestApplication& application = FreshApplication();
    ASSERT_EQ(application.PlatformInit(), LWResultEnum::Ok);
    EXPECT_EQ(application.GetExeFolder(), L"/opt/game/");
    EXPECT_EQ(application.GetUserAppDataFolder(), L"/data/u/");
    EXPECT_NE(application.GetModule(), nullptr);
}

TEST_F(PlatformInitTest, DocumentsFolderOnlyWhenAppDataFailsWithEFail)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> env;
        std::string databaseHome;
        LWResultEnum result;
        std::wstring folder;
    };
    // At 401 characters the path is longer than the Win32 limit MAX_PATH of 260, which makes the
    // lookup fail with something other than E_FAIL.
    const std::string tooLong = "/" + std::string(400, 'x');
    const Case cases[] = {
        // No HOME: the application-data folder fails with E_FAIL.
        {"documents stand in", {}, "/db/u", LWResultEnum::Ok, L"/db/u/"},
        {"both unknown", {}, "", LWResultEnum::Error, L""},
        // Another failure: no fallback although the documents folder is known.
        {"other failure", {{"XDG_DATA_HOME", tooLong}}, "/db/u", LWResultEnum::Error, L""},
    };
    for (const Case& c : cases)
    {
        // The scripted environment must be in place before PlatformInit, which reads it. A new
        // application per row keeps a folder found by one row out of the next.
        env = c.env;
        databaseHome = c.databaseHome;
        TestApplication& application = FreshApplication();
        EXPECT_EQ(application.PlatformInit(), c.result) << c.name;
        EXPECT_EQ(application.GetUserAppDataFolder(), c.folder) << c.name;
    }
}

TEST_F(PlatformInitTest, UnreadableExecutablePathFails)
{
    exeReadable = false;
    EXPECT_EQ(FreshApplication().PlatformInit(), LWResultEnum::Error);
}
}
