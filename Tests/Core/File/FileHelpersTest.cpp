/*
 * Exercises the text-reading and folder-creating helpers. The first two tests feed ReadTextStream
 * from memory; the others work on real files and call WorkIn first, because their relative paths
 * depend on the working folder. Before a read, the mark flag holds the opposite of the expected
 * value, so a helper that leaves it untouched fails.
 */
#include "Core/Base/Stream.h"
#include "Core/File/FileHelpers.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// A stream whose reads deliver fewer bytes than its size promises.
class TruncatedStream : public base::MemoryStream
{
public:
    explicit TruncatedStream(const std::string& text)
        : base::MemoryStream(text.data(), static_cast<unsigned>(text.size()))
    {
    }
    // For the seven bytes used below this gives 8, so a reader that asks for Size() bytes comes up
    // one short.
    unsigned Size() const override { return base::MemoryStream::Size() + 1; }
};

std::string ReadBytes(const std::string& bytes, bool* hadBom)
{
    base::MemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()));
    return file::ReadTextStream(stream, hadBom);
}
}

TEST(ReadText, DropsTheByteOrderMarkAndEndsAtTheFirstNul)
{
    struct Case
    {
        std::string bytes;
        std::string text;
        bool bom;
    };
    // The explicit length 5 keeps the NUL inside the string; the bare literal would end at "ab"
    // and test nothing. Two bytes of a mark, or a whole mark after the first character, are
    // ordinary text and stay.
    const Case cases[] = {
        {"\xEF\xBB\xBFkey;text", "key;text", true},
        {"plain", "plain", false},
        {std::string("ab\0cd", 5), "ab", false},
        {"\xEF\xBB\xBF", "", true},
        {"\xEF\xBB", "\xEF\xBB", false},
        {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF", false},
        {"", "", false},
    };
    for (const Case& c : cases)
    {
        bool bom = !c.bom;
        EXPECT_EQ(ReadBytes(c.bytes, &bom), c.text);
        EXPECT_EQ(bom, c.bom);
    }
}

TEST(ReadText, ShortReadGivesEmptyText)
{
    TruncatedStream stream("\xEF\xBB\xBFtext");
    bool bom = true;
    EXPECT_EQ(file::ReadTextStream(stream, &bom), "");
    EXPECT_FALSE(bom);
}

TEST(ReadTextFile, ReadsThroughTheFileManager)
{
    test::TempFolder folder;
    folder.WorkIn();
    folder.Write("data/game.xml", "\xEF\xBB\xBF<Game/>");

    bool bom = false;
    EXPECT_EQ(file::ReadTextFile(L"data/game.xml", &bom), "<Game/>");
    EXPECT_TRUE(bom);
    bom = true;
    EXPECT_EQ(file::ReadTextFile(L"data/missing.xml", &bom), "");
    EXPECT_FALSE(bom);
    EXPECT_EQ(file::ReadTextFile(L"data/game.xml"), "<Game/>");
}

TEST(CreateFolderPath, CreatesEveryMissingLevel)
{
    test::TempFolder folder;
    folder.WorkIn();
    // Mixed separators and a doubled slash at the end are accepted.
    EXPECT_EQ(file::CreateFolderPath(L"a\\b/c//"), LWResultEnum::Ok);
    EXPECT_TRUE(folder.Exists("a/b/c"));
    // A path that already exists counts as success, unlike FileManager::CreateFolder on an
    // existing folder.
    EXPECT_EQ(file::CreateFolderPath(L"a/b/c/"), LWResultEnum::Ok);

    std::wstring absolute(folder.Path().begin(), folder.Path().end());
    EXPECT_EQ(file::CreateFolderPath(absolute + L"/x/y/"), LWResultEnum::Ok);
    EXPECT_TRUE(folder.Exists("x/y"));
}

TEST(CreateFolderPath, FailsWhenAFileBlocksTheWay)
{
    test::TempFolder folder;
    folder.WorkIn();
    folder.Write("blocker", "x");
    EXPECT_EQ(file::CreateFolderPath(L"blocker/inner/"), LWResultEnum::Error);
    EXPECT_FALSE(folder.Exists("blocker/inner"));
}
