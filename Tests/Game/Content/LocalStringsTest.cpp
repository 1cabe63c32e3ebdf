/*
 * Exercises the text table from sheet to lookup: rows are parsed when the table is first created,
 * a lookup hands out the text, and a missing key comes back as itself and is added to the loose
 * sheet for someone to fill in. The table and the file manager are process-wide, so the fixture
 * deletes them around each test and works in a temporary folder. The sheet, and a mount if used,
 * must be in place before the table is first asked for.
 */
#include "Core/File/ArchiveBuilder.h"
#include "Core/File/FileManager.h"
#include "Game/Content/LocalStrings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace std::string_literals;

const char kSheet[] = "pz/strings_en.csv";

// A fresh data root and file manager per test; the table is created by the test.
class LocalStringsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        delete file::FileManager::Existing();
        mFolder.WorkIn();
        test::LogCapture::Clear();
    }
    void TearDown() override
    {
        // The next Instance() call then builds a new table instead of handing out one filled from
        // this test's sheet.
        delete zv::LocalStrings::Existing();
        delete file::FileManager::Existing();
    }

    // Writes the sheet before the first Instance() call, which reads it. The reference is valid
    // only until the table is deleted.
    zv::LocalStrings& Load(const std::string& sheet)
    {
        mFolder.Write(kSheet, sheet);
        return *zv::LocalStrings::Instance();
    }

    test::TempFolder mFolder;
};

TEST_F(LocalStringsTest, SheetRowsAreTrimmedSplitAndTheLaterRowWins)
{
    // The s suffix covers the whole joined literal and keeps the bytes after the NUL. Blank and
    // comment rows are skipped silently but still counted, which puts the orphan text on row 10
    // and the malformed bytes on row 14. Two bad bytes in one row give a single message.
    zv::LocalStrings& strings = Load("\xEF\xBB\xBF"
                                     "plain;Hello\n"
                                     "  blanks \t;\t Two words  \n"
                                     "three;second;third field\n"
                                     "crlf;Line\r\n"
                                     "keyOnlyCrlf\r\n"
                                     "emptyText;\n"
                                     "\n"
                                     "   \t\n"
                                     "# a comment;with text\n"
                                     ";orphan text\n"
                                     "quoted;\"kept as written\"\n"
                                     "twice;first\n"
                                     "twice;second\n"
                                     "bad\xFF;caf\xC3\n"
                                     "last;no line end\0after;NUL"s);
    struct Case
    {
        const wchar_t* key;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"plain", L"Hello"},
        {L"blanks", L"Two words"},
        {L"three", L"second"},
        {L"crlf", L"Line"},
        {L"keyOnlyCrlf", L""},
        {L"emptyText", L""},
        {L"quoted", L"\"kept as written\""},
        {L"twice", L"second"},
        {L"bad\uFFFD", L"caf\uFFFD"},
        {L"last", L"no line end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strings.get(c.key), c.text) << c.key;
    // Nothing above was missing, so nothing was appended.
    EXPECT_EQ(mFolder.Read(kSheet).find("???"), std::string::npos);

    EXPECT_TRUE(test::LogCapture::Contains(L"pz/strings_en.csv(10): strings row without a key skipped."));
    EXPECT_TRUE(test::LogCapture::Contains(L"pz/strings_en.csv(14): malformed UTF-8 in a strings row replaced."));
    EXPECT_EQ(test::LogCapture::Records().size(), 2u);
    // Had these rows been stored, the lookups would give "with text" and "NUL". They come last
    // because a missing key can change the sheet and the log.
    EXPECT_EQ(strings.get(L"# a comment"), L"# a comment");
    EXPECT_EQ(strings.get(L"after"), L"after");
}

TEST_F(LocalStringsTest, BackslashNBecomesALineBreakOnlyWhenHandedOut)
{
    struct Case
    {
        const wchar_t* stored;
        const wchar_t* handedOut;
    };
    // The scan does not treat a double backslash as an escape: in two backslashes and an n, the
    // first stays and the second joins the n as a line break.
    const Case cases[] = {
        {L"one\\ntwo", L"one\ntwo"}, {L"\\n", L"\n"},        {L"\\", L"\\"},          {L"n", L"n"},
        {L"a\\b\\", L"a\\b\\"},      {L"\\\\n", L"\\\n"},    {L"end\\n\\n", L"end\n\n"}, {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv::expandLineBreaks(c.stored), c.handedOut) << c.stored;

    zv::LocalStrings& strings = Load("twoLines;First\\nSecond\n");
    EXPECT_EQ(strings.get(L"twoLines"), L"First\nSecond");
    EXPECT_EQ(strings.get(L"twoLines"), L"First\nSecond"); // the table keeps the two characters
}

TEST_F(LocalStringsTest, MissingKeyIsReturnedAndAppendedOncePerRun)
{
    zv::LocalStrings& strings = Load("known;Text");
    EXPECT_EQ(strings.get(L"missing"), L"missing");
    EXPECT_EQ(strings.get(L"missing"), L"missing");
    EXPECT_EQ(strings.get(L"caf\u00E9"), L"caf\u00E9");
    EXPECT_EQ(strings.get(L"known"), L"Text");
    // The last row had no line end: the appended key starts a row of its own.
    EXPECT_EQ(mFolder.Read(kSheet), "known;Text\r\nmissing;???\r\ncaf\xC3\xA9;???\r\n");

    // The next run reads the appended rows back as texts to be written.
    delete zv::LocalStrings::Existing();
    EXPECT_EQ(zv::LocalStrings::Instance()->get(L"missing"), L"???");
    EXPECT_EQ(zv::LocalStrings::Instance()->get(L"known"), L"Text");
}

TEST_F(LocalStringsTest, AMissingKeyThatWouldBreakTheSheetIsNotAppended)
{
    const std::string sheet = "known;Text\r\n";
    zv::LocalStrings& strings = Load(sheet);
    // A semicolon would split the key, and a line end or NUL would cut the row short. The s suffix
    // keeps the part after the NUL.
    const std::wstring keys[] = {L"a;b", L"two\nlines", L"cr\r", L"nul\0after"s};
    for (const std::wstring& key : keys)
    {
        SCOPED_TRACE(testing::PrintToString(key));
        // Cleared for each key, so the record found below belongs to this key.
        test::LogCapture::Clear();
        EXPECT_EQ(strings.get(key), key);
        EXPECT_EQ(mFolder.Read(kSheet), sheet);
        EXPECT_FALSE(test::LogCapture::Records().empty());
    }
    EXPECT_EQ(strings.get(L"known"), L"Text");
}

TEST_F(LocalStringsTest, WithoutALooseSheetKeysAreShownAndNothingIsCreated)
{
    EXPECT_EQ(zv::LocalStrings::Instance()->get(L"game_caption"), L"game_caption");
    // A missing key is appended only to a sheet that already exists.
    EXPECT_FALSE(mFolder.Exists(kSheet));
    EXPECT_TRUE(test::LogCapture::Records().empty());
}

TEST_F(LocalStringsTest, TextsComeFromTheArchiveAndMissingKeysGoToTheLooseSheet)
{
    mFolder.Write(kSheet, "game_caption;Packed Caption\n");
    // The archive must be built before the loose sheet is overwritten, so that the two captions
    // differ and show which source was read.
    ASSERT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Ok);
    mFolder.Write(kSheet, "game_caption;Loose Caption\n");
    file::FileManager::Instance()->mMounts[L"pz/"] = L"data.dat";

    zv::LocalStrings* strings = zv::LocalStrings::Instance();
    EXPECT_EQ(strings->get(L"game_caption"), L"Packed Caption");
    EXPECT_EQ(strings->get(L"new_key"), L"new_key");
    EXPECT_EQ(mFolder.Read(kSheet), "game_caption;Loose Caption\nnew_key;???\r\n");
}
}
