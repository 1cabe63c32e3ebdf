#pragma once

// Where the platform layers send their log lines. The layers sit below the
// engine and cannot know its log; the engine's log installs itself here while
// it exists. Without a sink the lines go nowhere.

#include <string>

namespace win32
{
using LogSink = void (*)(const std::wstring& line);

// Replaces the sink; null removes it.
void SetLogSink(LogSink sink);
LogSink GetLogSink();

// One line, ending in its own newline, to the sink if there is one.
void PlatformLog(const std::wstring& line);
}
