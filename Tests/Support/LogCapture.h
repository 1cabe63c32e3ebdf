#pragma once

#include "Core/Base/Log.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace test
{
// Appends every record's bare text to a string; attach it to the main log
// and delete the log when the test ends.
class LogToString : public base::LogOutput
{
public:
    explicit LogToString(std::wstring* text) : mText(text) {}
    void Write(const std::wstring& text) override { *mText += text; }

private:
    std::wstring* mText;
};

// Collects every log record from the first call on: the bare text, and the
// decorated text an HTML output receives.
class LogCapture : public base::LogOutput
{
public:
    static std::vector<std::wstring>& Records() { return Plain().mRecords; }
    static std::vector<std::wstring>& HtmlRecords() { return Html().mRecords; }
    static void Clear()
    {
        Records().clear();
        HtmlRecords().clear();
    }

    static size_t Count(const std::wstring& text)
    {
        const auto& records = Records();
        return static_cast<size_t>(std::count(records.begin(), records.end(), text));
    }

    static bool Contains(const std::wstring& part)
    {
        for (const std::wstring& record : Records())
            if (record.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    void Write(const std::wstring& text) override
    {
        if (text != L"log initialized\n")
            mRecords.push_back(text);
    }

private:
    static LogCapture& Plain()
    {
        static LogCapture* capture = Attach(false);
        return *capture;
    }
    static LogCapture& Html()
    {
        static LogCapture* capture = Attach(true);
        return *capture;
    }
    static LogCapture* Attach(bool html)
    {
        auto owned = std::make_unique<LogCapture>();
        LogCapture* capture = owned.get();
        if (html)
            base::MainLog::Instance()->AttachHtmlOutput(std::move(owned));
        else
            base::MainLog::Instance()->AttachPlainOutput(std::move(owned));
        capture->mRecords.clear(); // the HTML head
        return capture;
    }

    std::vector<std::wstring> mRecords;
};
}
