/*
 * Runs a function in a forked child and brings its string result back over a pipe.
 * RunInChildProcess creates the pipe and forks; the child goes into RunChild and leaves by _exit,
 * while the parent drains the pipe in ReadToEnd and then collects the exit status in Reap. Reading
 * has to come before reaping: a child with more output than the pipe holds blocks in write until
 * the parent reads.
 */
#include "Platform/Win32/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace win32
{
namespace
{
using Clock = std::chrono::steady_clock;

std::string ErrorText(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// Loops because write may accept just part of the bytes or be interrupted by a signal.
bool WriteAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            written += static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void RunChild(int fd, const std::function<std::string()>& work)
{
    // Signal handlers are inherited through fork, so the parent's would otherwise run in the
    // child.
    for (int crash : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP})
        std::signal(crash, SIG_DFL);
    const rlimit noCoreFile{0, 0};
    (void)setrlimit(RLIMIT_CORE, &noCoreFile); // a core file is only litter here
    // Exit statuses: 0 result fully written, 2 pipe write failed, 3 the work threw.
    int status = 1;
    try
    {
        status = WriteAll(fd, work()) ? 0 : 2;
    }
    catch (...)
    {
        status = 3;
    }
    _exit(status);
}

// Reads until the child closes its end; empty on success, else why not.
std::string ReadToEnd(int fd, std::string& bytes, Clock::time_point deadline)
{
    char buffer[65536];
    for (;;)
    {
        // Rounded up, so 0.4 ms left waits 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return "took too long and was stopped";
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return ErrorText("poll", errno);
        // A timeout or an interrupted poll goes back to the deadline check.
        if (ready <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n == 0)
            return {};
        if (n > 0)
            bytes.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR && errno != EAGAIN)
            return ErrorText("read", errno);
    }
}

std::string SignalName(int signal)
{
    const char* abbreviation = sigabbrev_np(signal);
    return std::to_string(signal) + (abbreviation ? std::string(" (SIG") + abbreviation + ")" : std::string());
}

// Waits for the child to end; empty when it exited with status 0.
std::string Reap(pid_t child)
{
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != child)
        return ErrorText("waitpid", errno);
    if (WIFSIGNALED(status))
        return "ended by signal " + SignalName(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    return {};
}
}

ChildOutput RunInChildProcess(const std::function<std::string()>& work, std::chrono::milliseconds limit,
                              pid_t (*forkProcess)())
{
    ChildOutput out;
    int fds[2];
    // Close-on-exec, so a program another thread starts does not hold the
    // pipe open.
    if (pipe2(fds, O_CLOEXEC) != 0)
    {
        out.failure = ErrorText("pipe", errno);
        return out;
    }
    const Clock::time_point deadline = Clock::now() + limit;
    const pid_t child = forkProcess();
    if (child == 0)
    {
        close(fds[0]);
        RunChild(fds[1], work);
    }
    // Saved first, because close may overwrite errno.
    const int forkError = errno;
    // The parent's own copy of the write end must go, or the read below would not see end of file.
    close(fds[1]);
    if (child < 0)
    {
        close(fds[0]);
        out.failure = ErrorText("fork", forkError);
        return out;
    }

    out.failure = ReadToEnd(fds[0], out.bytes, deadline);
    close(fds[0]);
    // Without the kill, Reap could block on a child that is still running.
    if (!out.failure.empty())
        kill(child, SIGKILL);
    const std::string ending = Reap(child);
    // The first failure wins: a timeout is reported as such, not as the SIGKILL that followed it.
    if (out.failure.empty())
        out.failure = ending;
    out.ok = out.failure.empty();
    if (!out.ok)
        out.bytes.clear();
    return out;
}
}
