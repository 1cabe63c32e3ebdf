#pragma once

// Runs one piece of work in a forked child process, so that a crash, an abort
// or a hang inside it ends only the child: the caller gets the bytes the work
// returned, or a line saying why there are none.

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace win32
{
struct ChildOutput
{
    bool ok = false;
    std::string bytes;   // what the work returned; empty unless ok
    std::string failure; // unless ok: "ended by signal 11 (SIGSEGV)", "exited with status 3", ...
};

// The child runs only `work`, writes what it returns to a pipe and ends with
// _exit: no exit handlers, no leak check. A crash in it ends it by its signal
// (no handler of the parent's reports it, no core file is written). The
// parent reads the pipe to its end, then reaps the child; a child still
// running after `limit` is killed.
//
// Only the calling thread lives on in the child, so process-wide set-up that
// `work` needs (anything behind a lock another thread could hold) must be
// done before the call. `forkProcess` is fork unless a test replaces it.
ChildOutput RunInChildProcess(const std::function<std::string()>& work, std::chrono::milliseconds limit,
                              pid_t (*forkProcess)() = ::fork);
}
