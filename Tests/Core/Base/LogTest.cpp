/*
 * Runs log records through in-memory outputs and real files and compares the exact text. A record
 * is a temporary message: its format is given first, then decorations and arguments are streamed
 * in, and it is complete when the statement ends. HTML outputs get escaped text inside div
 * elements, plain outputs the bare text. Attaching an output writes its opening text and
 * destroying the log writes the closing text, so the tests that check whole outputs delete or
 * leave the scope of the log first. The main log is shared by the whole process, so its tests
 * delete any existing one before they start.
 */
#include "Core/Base/Log.h"
#include "Platform/Win32/LogSink.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Collects what the log writes into a string the test keeps.
class StringOutput : public base::LogOutput
{
public:
    // The string is borrowed and must outlive the log that owns this output.
    explicit StringOutput(std::wstring& sink) : mSink(sink) {}
    void Write(const std::wstring& text) override { mSink += text; }

private:
    std::wstring& mSink;
};

class LogTest : public ::testing::Test
{
protected:
    LogTest()
    {
        mLog.AttachHtmlOutput(std::make_unique<StringOutput>(mHtml));
        mLog.AttachPlainOutput(std::make_unique<StringOutput>(mPlain));
        // Attaching has already written the opening texts. Dropping them lets each test compare
        // just its own records.
        mHtml.clear();
        mPlain.clear();
    }

    base::LogMessage Message(const std::wstring& format)
    {
        return base::LogMessage(mLog, format, __FILE__, __TIMESTAMP__, __PRETTY_FUNCTION__, __LINE__);
    }

    std::wstring mHtml;
    std::wstring mPlain;
    // Declared after the strings so that it is destroyed before them: its closing text is still
    // written into them.
    base::Log mLog;
};

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends and UTF-8 bytes as they are in the file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every <div ...> is closed, never more closings than openings so far.
bool DivsBalanced(const std::string& html)
{
    int depth = 0;
    for (size_t i = 0; i < html.size(); ++i)
    {
        // Matching without the closing bracket accepts a div with or without attributes. The depth
        // check rejects "</div><div>", whose counts alone would agree.
        if (html.compare(i, 4, "<div") == 0)
            ++depth;
        else if (html.compare(i, 6, "</div>") == 0 && --depth < 0)
            return false;
    }
    return depth == 0;
}
}

TEST_F(LogTest, ArgumentsFillTheDirectivesOfEveryOutput)
{
    // The decoration uses up no directive, %% prints one percent sign, and the last %d prints
    // nothing because the five arguments are spent.
    Message(L"%d/%u %s %.2f %d%%|%d\n") << base::LogDiv() << -3 << 4u << std::wstring(L"text") << 2.5f << 5;
    EXPECT_EQ(mHtml, L"<div class=\"\">-3/4 text 2.50 5%|\n</div>");
    EXPECT_EQ(mPlain, L"-3/4 text 2.50 5%|\n");
}

TEST_F(LogTest, HtmlTextIsEscapedButDecorationsAreNot)
{
    Message(L"%s & <b>\n") << base::LogBlock() << std::wstring(L"a<b>&c");
    // Escaping covers the format's own text as well as the argument, while the div tags stay
    // markup.
    EXPECT_EQ(mHtml, L"<div class=\"block\">a&lt;b&gt;&amp;c &amp; &lt;b&gt;\n</div>");
    EXPECT_EQ(mPlain, L"a<b>&c & <b>\n");
}

TEST_F(LogTest, DecorationsNestAndBareRecordsStayBare)
{
    Message(L"bare\n");
    Message(L"inner\n") << base::LogDiv(L"outer") << base::LogBlock();
    // The first decoration streamed in becomes the outermost element.
    EXPECT_EQ(mHtml, L"bare\n<div class=\"outer\"><div class=\"block\">inner\n</div></div>");
    EXPECT_EQ(mPlain, L"bare\ninner\n");
}

TEST(Log, AttachAndTeardownFrameEveryOutput)
{
    std::wstring html;
    std::wstring plain;
    {
        base::Log log;
        log.AttachPlainOutput(std::make_unique<StringOutput>(plain));
        log.AttachHtmlOutput(std::make_unique<StringOutput>(html));
        EXPECT_EQ(html, base::Log::kHtmlHead);
        EXPECT_EQ(plain, L"log initialized\n");
    }
    EXPECT_EQ(html, std::wstring(base::Log::kHtmlHead) + L"</body></html>");
    EXPECT_EQ(plain, L"log initialized\nlog terminated\n");
}

TEST(MainLog, WritesAUtf8HtmlFile)
{
    const std::string path = std::string(LW_BINARY_DIR) + "/main_log_test.html";
    {
        std::ofstream stale(path, std::ios::binary);
        // Old content that must be gone later, which proves that opening the log truncates the
        // file.
        stale << "left over from an earlier run";
    }
    delete base::MainLog::Existing();

    std::wstring plain;
    base::MainLog::Instance()->AttachPlainOutput(std::make_unique<StringOutput>(plain));
    // Logged before the HTML output is attached, so this record may appear only in the plain text.
    LW_LOG(L"%s(0): Html log file\n") << win32::Utf8ToWide(path);
    base::MainLog::Instance()->AttachHtmlOutput(std::make_unique<base::LogUtf8File>(win32::Utf8ToWide(path)));
    LW_LOG(L"x %s\n") << std::wstring(L"y");
    // The three special characters take two, two and four bytes in UTF-8, as spelled out in the
    // expected bytes below.
    LW_LOG(L"caf\u00e9 \u0416 \U0001F600 %d < 2 & 3 > 1\n") << 1;
    LW_LOG_BLOCK(L"shader %s failed:\n%s") << std::wstring(L"PS.hlsl") << std::wstring(L"line 3: <error>\n");
    // The closing tags are written here, so the file can be read back only after this.
    delete base::MainLog::Instance();
    EXPECT_EQ(base::MainLog::Existing(), nullptr);

    const std::string html = ReadFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(html.find("left over"), std::string::npos);
    EXPECT_EQ(html.find("Html log file"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, which makes this a
    // starts-with check.
    EXPECT_EQ(html.rfind("<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">", 0), 0u);
    EXPECT_EQ(html.find("windows-1251"), std::string::npos);
    EXPECT_NE(html.find("<body>\n<div class=\"\">x y\n</div><div class=\"\">caf\xC3\xA9 \xD0\x96 \xF0\x9F\x98\x80 1 "
                        "&lt; 2 &amp; 3 &gt; 1\n</div>"),
              std::string::npos);
    EXPECT_NE(html.find("<div class=\"block\">shader PS.hlsl failed:\nline 3: &lt;error&gt;\n</div></body></html>"),
              std::string::npos);
    // The closing tags are 14 characters long, so their last occurrence must end the file.
    EXPECT_EQ(html.size() - html.rfind("</body></html>"), 14u);
    EXPECT_TRUE(DivsBalanced(html));

    EXPECT_EQ(plain.rfind(L"log initialized\n" + win32::Utf8ToWide(path) + L"(0): Html log file\nx y\n", 0), 0u);
    // 16 characters for the error line and 15 for the last one, line ends included, make 31:
    // nothing follows them.
    EXPECT_EQ(plain.size() - plain.rfind(L"line 3: <error>\nlog terminated\n"), 31u);
}

TEST(LogUtf8File, UnopenableFileSwallowsWrites)
{
    // A path below a plain file can never be opened: its writes vanish, the
    // file in the way stays as it is, and the log's other outputs still get
    // every record.
    test::TempFolder folder;
    folder.Write("plain", "kept");
    std::wstring plain;
    base::Log log;
    log.AttachHtmlOutput(std::make_unique<base::LogUtf8File>(win32::Utf8ToWide(folder / "plain/log.html")));
    log.AttachPlainOutput(std::make_unique<StringOutput>(plain));
    base::LogMessage(log, L"after %d\n", __FILE__, __TIMESTAMP__, __PRETTY_FUNCTION__, __LINE__) << 1;
    EXPECT_EQ(plain, L"log initialized\nafter 1\n");
    EXPECT_EQ(folder.Read("plain"), "kept");
}

TEST(MainLog, CarriesThePlatformLinesWhileItExists)
{
    delete base::MainLog::Existing();
    win32::PlatformLog(L"before\n");
    std::wstring plain;
    base::MainLog::Instance()->AttachPlainOutput(std::make_unique<StringOutput>(plain));
    // The lone percent sign must come through unchanged, so this text may not be treated as a
    // format.
    win32::PlatformLog(L"device lost: 100%\n");
    delete base::MainLog::Instance();
    // Deleting the main log also takes its sink away. The line after it must neither reach the
    // freed log nor create a new one.
    EXPECT_EQ(win32::GetLogSink(), nullptr);
    win32::PlatformLog(L"after\n");
    EXPECT_EQ(base::MainLog::Existing(), nullptr);
    EXPECT_EQ(plain, L"log initialized\ndevice lost: 100%\nlog terminated\n");
}
