/*
 * A handler shared by SIGTERM and SIGINT raises one process-wide flag, which ordinary code polls
 * and clears through TakeTerminationRequest.
 */
#include "Platform/Win32/Signals.h"

#include <csignal>

namespace win32
{
namespace
{
volatile std::sig_atomic_t gTerminationRequested = 0;

// Runs in signal context: nothing but the flag.
extern "C" void RequestTermination(int)
{
    gTerminationRequested = 1;
}
}

void CloseWindowsOnTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = RequestTermination;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TakeTerminationRequest()
{
    if (!gTerminationRequested)
        return false;
    gTerminationRequested = 0;
    return true;
}
}
