// Work run in a child process: its bytes come back whole, and however it
// ends badly the caller gets a failure, not the crash.

#include "Platform/Win32/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace
{
using namespace std::chrono_literals;

TEST(ChildProcess, ReturnsAllTheBytesTheWorkReturned)
{
    // Larger than a pipe holds, with every byte value: the parent must read
    // while the child writes, and keep partial reads in order.
    std::string expected(3 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>(i * 131 + i / 4096);
    for (const std::string& bytes : {std::string(), expected})
    {
        SCOPED_TRACE(bytes.size());
        const win32::ChildOutput out = win32::RunInChildProcess([&] { return bytes; }, 10s);
        EXPECT_TRUE(out.ok) << out.failure;
        EXPECT_TRUE(out.bytes == bytes);
        EXPECT_EQ(out.failure, "");
    }
}

TEST(ChildProcess, AWorkThatEndsBadlyFailsInTheParent)
{
    const struct
    {
        const char* what;
        std::function<std::string()> work;
        const char* failure;
        std::chrono::milliseconds limit = 10s;
    } cases[] = {
        {"segmentation fault", [] { std::raise(SIGSEGV); return std::string("x"); }, "ended by signal 11 (SIGSEGV)"},
        {"abort", []() -> std::string { std::abort(); }, "ended by signal 6 (SIGABRT)"},
        {"trap", []() -> std::string { __builtin_trap(); }, "ended by signal 4 (SIGILL)"},
        {"exit status", []() -> std::string { _exit(7); }, "exited with status 7"},
        {"exception", []() -> std::string { throw std::runtime_error("x"); }, "exited with status 3"},
        {"hang", []() -> std::string { for (;;) pause(); }, "took too long", 300ms},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const win32::ChildOutput out = win32::RunInChildProcess(c.work, c.limit);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.bytes, "");
        EXPECT_NE(out.failure.find(c.failure), std::string::npos) << out.failure;
    }
}

TEST(ChildProcess, AFailedForkIsAFailureNotARunInTheCaller)
{
    bool ran = false;
    const win32::ChildOutput out = win32::RunInChildProcess(
        [&] {
            ran = true;
            return std::string("x");
        },
        10s,
        []() -> pid_t {
            errno = EAGAIN;
            return -1;
        });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.failure, "fork: Resource temporarily unavailable");
}
}
