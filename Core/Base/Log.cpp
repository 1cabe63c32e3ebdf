/*
 * Fans each log statement out to the attached outputs. A LogMessage makes one LogEntry per output,
 * streamed arguments go into every entry's formatter, and the destructor writes the results,
 * adding escaping and decorations for HTML outputs. Entries point to the outputs without owning
 * them, so the log must outlive the message. MainLog also installs a sink that sends platform log
 * lines down the same path.
 */
#include "Core/Base/Log.h"

#include "Core/Base/TextEncoding.h"
#include "Platform/Win32/Debug.h"
#include "Platform/Win32/LogSink.h"

namespace base
{
const wchar_t* const Log::kHtmlHead =
    L"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
    L"<meta http-equiv=Content-Language content=ru><style>\n"
    L"body {font-family:verdana;}\n"
    L"hr { size:1px;color:000000 }\n"
    L"div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;"
    L"background:#CCCCCC;font-weight:bold;padding-bottom:0px; }\n"
    L"span.info { color:000000; }\n"
    L"div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; }\n"
    L"div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;background:#DDDDDD;}\n"
    L"</style></head>\n<body>\n";

void LogDebugOutput::Write(const std::wstring& text)
{
    OutputDebugStringW(text.c_str());
}

LogUtf8File::LogUtf8File(const std::wstring& path)
    : mStream(ToNarrow(path, TextEncoding::Utf8), std::ios::out | std::ios::trunc | std::ios::binary)
{
}

void LogUtf8File::Write(const std::wstring& text)
{
    mStream << ToNarrow(text, TextEncoding::Utf8);
    // Pushes the record out of the stream buffer at once, so it is not lost if the process dies
    // later.
    mStream.flush();
}

namespace
{
void WritePlatformLine(const std::wstring& line)
{
    // The line goes in as an argument, not as the format, so a percent sign in it is not taken for
    // a placeholder.
    LW_LOG(L"%s") << line;
}
}

MainLog::MainLog()
{
    win32::SetLogSink(&WritePlatformLine);
}

MainLog::~MainLog()
{
    // Removes the sink only if it is still this one, leaving a later replacement in place. This
    // runs before ~Log writes the closing texts and deletes the outputs.
    if (win32::GetLogSink() == &WritePlatformLine)
        win32::SetLogSink(nullptr);
}

Log::~Log()
{
    for (auto& output : mHtmlOutputs)
        output->Write(L"</body></html>");
    for (auto& output : mPlainOutputs)
        output->Write(L"log terminated\n");
}

void Log::AttachHtmlOutput(std::unique_ptr<LogOutput> output)
{
    // The head is written before the output joins the list, so it precedes every record. The
    // output must not be null.
    output->Write(kHtmlHead);
    mHtmlOutputs.push_back(std::move(output));
}

void Log::AttachPlainOutput(std::unique_ptr<LogOutput> output)
{
    output->Write(L"log initialized\n");
    mPlainOutputs.push_back(std::move(output));
}

LogDiv::LogDiv(const std::wstring& className)
    : mOpening(L"<div class=\"" + className + L"\">"), mClosing(L"</div>")
{
}

LogEntry::LogEntry(const std::wstring& format, LogOutput* output, bool html)
    : mFormatter(format), mOutput(output), mHtml(html)
{
}

LogMessage::LogMessage(Log& log, const std::wstring& format, const char* file, const char* timestamp,
                       const char* function, int line)
    : mSource{file, timestamp, function, line}
{
    // Each output gets its own formatter. Outputs attached after this point do not receive the
    // record.
    for (const auto& output : log.HtmlOutputs())
        mEntries.push_back(std::make_unique<LogEntry>(format, output.get(), true));
    for (const auto& output : log.PlainOutputs())
        mEntries.push_back(std::make_unique<LogEntry>(format, output.get(), false));
}

LogMessage::~LogMessage()
{
    for (auto& entry : mEntries)
    {
        entry->mFormatter.CopyRest();
        const std::wstring& text = entry->mFormatter.Result();
        if (entry->mHtml)
            entry->mOutput->Write(entry->mPrefix + EscapeHtml(text) + entry->mSuffix);
        else
            entry->mOutput->Write(text);
    }
}

LogMessage& LogMessage::operator<<(const LogDiv& decoration)
{
    for (auto& entry : mEntries)
    {
        if (!entry->mHtml)
            continue;
        // Prefixes grow at the end and suffixes at the front, so tags close in reverse order:
        // decorations a, then b, give a's opening, b's opening, text, b's closing, a's closing.
        entry->mPrefix += decoration.mOpening;
        entry->mSuffix = decoration.mClosing + entry->mSuffix;
    }
    return *this;
}

template <class T>
LogMessage& LogMessage::Substitute(const T& value)
{
    for (auto& entry : mEntries)
        entry->mFormatter << value;
    return *this;
}

LogMessage& LogMessage::operator<<(int value)
{
    return Substitute(value);
}

LogMessage& LogMessage::operator<<(unsigned value)
{
    return Substitute(value);
}

LogMessage& LogMessage::operator<<(float value)
{
    return Substitute(value);
}

LogMessage& LogMessage::operator<<(const std::wstring& text)
{
    return Substitute(text);
}

std::wstring EscapeHtml(const std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    // Reads the source once and never rescans what it added, so the ampersand of a new reference
    // is not escaped again.
    for (wchar_t c : text)
    {
        switch (c)
        {
        case L'<': escaped += L"&lt;"; break;
        case L'>': escaped += L"&gt;"; break;
        case L'&': escaped += L"&amp;"; break;
        default: escaped.push_back(c); break;
        }
    }
    return escaped;
}
}
