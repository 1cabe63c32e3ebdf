#include "Tests/Support/FileReplaceCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace test
{
FileReplaceCounter::FileReplaceCounter(const std::string& folder, const std::string& fileName)
    : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), mFileName(fileName)
{
    // The temporary file's close lies between two renames; without it the
    // kernel merges back-to-back identical rename events into one.
    if (mFd < 0 || inotify_add_watch(mFd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        ADD_FAILURE() << "cannot watch " << folder;
}

FileReplaceCounter::~FileReplaceCounter()
{
    if (mFd >= 0)
        close(mFd);
}

int FileReplaceCounter::Take()
{
    // The kernel queues the event before rename() returns, so everything the
    // caller did is already readable.
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        ssize_t length = read(mFd, buffer, sizeof(buffer));
        if (length <= 0)
            return count;
        for (char* p = buffer; p < buffer + length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if ((event->mask & IN_MOVED_TO) && event->len > 0 && mFileName == event->name)
                ++count;
            p += sizeof(inotify_event) + event->len;
        }
    }
}
}
