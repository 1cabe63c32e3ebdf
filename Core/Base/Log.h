#pragma once

#include "Core/Base/NoCopy.h"
#include "Core/Base/Singletone.h"
#include "Core/Base/StringFormatter.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

// One log record on the main log, wrapped in the default div in HTML outputs:
//     LW_LOG(L"%s(0): cannot open\n") << path;
// The record is written when the statement ends.
#define LW_LOG(format) \
    ::base::LogMessage(*::base::MainLog::Instance(), format, __FILE__, __TIMESTAMP__, \
                       __PRETTY_FUNCTION__, __LINE__) \
        << ::base::LogDiv()

// The same, framed as a block (multi-line error reports of resources and shaders).
#define LW_LOG_BLOCK(format) \
    ::base::LogMessage(*::base::MainLog::Instance(), format, __FILE__, __TIMESTAMP__, \
                       __PRETTY_FUNCTION__, __LINE__) \
        << ::base::LogBlock()

namespace base
{
class LogOutput
{
public:
    virtual ~LogOutput() = default;
    virtual void Write(const std::wstring& text) = 0;
};

// The debugger output (stderr here).
class LogDebugOutput : public LogOutput
{
public:
    void Write(const std::wstring& text) override;
};

// A UTF-8 file, truncated when opened. A file that cannot be opened swallows
// the writes.
class LogUtf8File : public LogOutput
{
public:
    explicit LogUtf8File(const std::wstring& path);
    void Write(const std::wstring& text) override;

private:
    std::ofstream mStream;
};

// HTML outputs receive each record inside its decoration after a fixed head;
// plain outputs receive the bare text. Deleting the log closes and deletes
// every output.
class Log : public NoCopy
{
public:
    // The head of every HTML output.
    static const wchar_t* const kHtmlHead;

    Log() = default;
    virtual ~Log();

    // Both take ownership. The HTML output receives the head, the plain one
    // "log initialized\n".
    void AttachHtmlOutput(std::unique_ptr<LogOutput> output);
    void AttachPlainOutput(std::unique_ptr<LogOutput> output);

    const std::vector<std::unique_ptr<LogOutput>>& HtmlOutputs() const { return mHtmlOutputs; }
    const std::vector<std::unique_ptr<LogOutput>>& PlainOutputs() const { return mPlainOutputs; }

private:
    std::vector<std::unique_ptr<LogOutput>> mHtmlOutputs;
    std::vector<std::unique_ptr<LogOutput>> mPlainOutputs;
};

// The process log: "log.html" and the debugger output. While it exists it is
// also the sink of the platform layers' log lines.
class MainLog : public Singletone<MainLog>, public Log
{
public:
    MainLog();
    ~MainLog() override;
};

// An HTML decoration: <div class="name"> ... </div>.
struct LogDiv
{
    LogDiv() : LogDiv(L"") {}
    explicit LogDiv(const std::wstring& className);

    std::wstring mOpening;
    std::wstring mClosing;
};

struct LogBlock : LogDiv
{
    LogBlock() : LogDiv(L"block") {}
};

// Where a log statement stands in the source; kept with the record, not written.
struct LogSourcePosition
{
    const char* mFile;
    const char* mTimestamp;
    const char* mFunction;
    int mLine;
};

// The record of one statement for one output.
struct LogEntry
{
    LogEntry(const std::wstring& format, LogOutput* output, bool html);

    StringFormatter<wchar_t> mFormatter;
    LogOutput* mOutput;
    bool mHtml;
    std::wstring mPrefix;
    std::wstring mSuffix;
};

// One log statement: arguments are streamed in with <<, and the destructor
// writes the finished text to every output of the log, HTML outputs first.
// In HTML outputs '<', '>' and '&' of the text are escaped; decorations are not.
class LogMessage : public NoCopy
{
public:
    LogMessage(Log& log, const std::wstring& format, const char* file, const char* timestamp,
               const char* function, int line);
    ~LogMessage();

    // Wraps the HTML entries; a second decoration nests inside the first.
    LogMessage& operator<<(const LogDiv& decoration);
    LogMessage& operator<<(int value);
    LogMessage& operator<<(unsigned value);
    LogMessage& operator<<(float value);
    LogMessage& operator<<(const std::wstring& text);

private:
    template <class T>
    LogMessage& Substitute(const T& value);

    std::vector<std::unique_ptr<LogEntry>> mEntries;
    LogSourcePosition mSource;
};

// '<', '>' and '&' as HTML character references.
std::wstring EscapeHtml(const std::wstring& text);
}
