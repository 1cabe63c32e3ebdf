#pragma once

// Termination signals close the program as its window's close button does:
// SIGTERM (a logout, a shutdown) and SIGINT (Ctrl+C in a terminal) only set
// a flag, and the message queue turns it into WM_CLOSE for every window the
// next time it is read, so the frame ends and teardown runs as usual. A
// signal that comes before there is a window waits for one.

namespace win32
{
// Installs the handlers; a second signal of the same kind ends the process
// at once, as it would without them.
void CloseWindowsOnTerminationSignals();
// True once for each arrival of a signal (arrivals in between count once).
bool TakeTerminationRequest();
}
