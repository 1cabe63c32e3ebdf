/*
 * Keeps one atomic sink pointer; PlatformLog loads it once for both the test and the call.
 */
#include "Platform/Win32/LogSink.h"

#include <atomic>

namespace win32
{
namespace
{
// Any thread may log.
std::atomic<LogSink> gSink{nullptr};
}

void SetLogSink(LogSink sink)
{
    gSink.store(sink);
}

LogSink GetLogSink()
{
    return gSink.load();
}

void PlatformLog(const std::wstring& line)
{
    if (LogSink sink = gSink.load())
        sink(line);
}
}
