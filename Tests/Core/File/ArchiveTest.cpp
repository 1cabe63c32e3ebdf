/*
 * Checks packing a folder into one archive file and reading it back through the mounts of the file
 * manager. The fixture sends the main log into a string, so a test can look for the message that
 * belongs to a failure. Some tests pack real files, while others assemble archive bytes by hand to
 * get exact or damaged headers. Tests that exchange or remove the archive also replace the file
 * manager, so that no index read earlier can answer.
 */
#include "Core/Base/Log.h"
#include "Core/File/ArchiveBuilder.h"
#include "Core/File/Archiver.h"
#include "FileTestFixture.h"

#include <filesystem>
#include <vector>

#include "Platform/Win32/Files.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Names = std::vector<std::wstring>;

// Shifts out the lowest byte first, so the result is little-endian on any host.
std::string Le32(uint32_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// An index entry as the format stores it.
std::string Entry(const std::string& asciiName, uint32_t size, uint32_t offset)
{
    // The length counts characters, not bytes, and each character is stored as two bytes. An entry
    // with n characters thus takes 4 + 2n + 4 + 4 + 1 + 4 = 17 + 2n bytes.
    std::string out = Le32(static_cast<uint32_t>(asciiName.size()));
    for (char c : asciiName)
        out += std::string{c, '\0'};
    return out + Le32(size) + Le32(offset) + std::string(1, '\0') + Le32(0);
}

class Archive : public FileTest
{
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        base::MainLog::Instance()->AttachPlainOutput(std::make_unique<test::LogToString>(&log));
    }
    void TearDown() override
    {
        // The log output holds a pointer to this fixture's log string, so the logger has to go
        // before the fixture does.
        delete base::MainLog::Existing();
        FileTest::TearDown();
    }

    void Mount() { files->mMounts[L"pz/"] = L"data.dat"; }
    std::wstring log;
};

TEST_F(Archive, GoldenIndexOrderAndOffsets)
{
    folder.Write("pz/b.txt", "bbb");
    folder.Write("pz/a/c.txt", "c");
    folder.Write("pz/a.txt", "aa");
    ASSERT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Ok);

    // The header takes 4 + 6 + 4 = 14 bytes and the entries 27 + 31 + 27, so the data starts at 99
    // and continues at 101 and 102. Entries are sorted by whole path, not by the order of writing:
    // '.' sorts before '/', so "a.txt" precedes "a/c.txt".
    std::string expected = Le32(6) + "lwpack" + Le32(3) + Entry("a.txt", 2, 99) + Entry("a/c.txt", 1, 101) +
                           Entry("b.txt", 3, 102) + "aa" + "c" + "bbb";
    EXPECT_EQ(folder.Read("data.dat"), expected);
    // Packing goes through a temporary file, which must not be left behind.
    EXPECT_FALSE(folder.Exists("data.dat.tmp"));

    Mount();
    std::unique_ptr<file::FileInfo> info(files->Open(L"pz/a/c.txt"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->mPacked);
    // Names in the archive are relative to the mount, without its prefix.
    EXPECT_EQ(info->mFullPath, L"a/c.txt");
    EXPECT_EQ(ReadAll(info->OpenStream()), "c");
}

TEST_F(Archive, EmptyFolderGivesHeaderOnly)
{
    ASSERT_TRUE(CreateDirectoryW(L"pz", nullptr));
    ASSERT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Ok);
    EXPECT_EQ(folder.Read("data.dat"), Le32(6) + "lwpack" + Le32(0));
}

TEST_F(Archive, AMissingOrEmptyFolderNeverReplacesAFullArchive)
{
    struct Case
    {
        const char* what;
        bool keepFolder;
    };
    const Case cases[] = {{"missing folder", false}, {"empty folder", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        folder.Write("pz/a.txt", "full");
        ASSERT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Ok);
        const std::string full = folder.Read("data.dat");
        std::filesystem::remove_all(folder / "pz");
        if (c.keepFolder)
            ASSERT_TRUE(CreateDirectoryW(L"pz", nullptr));
        // Drops the messages of the first packing, so the search below sees this run alone.
        log.clear();

        files->mMounts[L"pz/"] = L"data.dat";
        // A folder without files would replace a filled archive by an empty one, so the run has to
        // fail and leave the old bytes. With no archive to lose, an empty folder is accepted, as
        // the test before this one shows.
        EXPECT_EQ(file::BuildArchives(), LWResultEnum::Error);
        EXPECT_EQ(folder.Read("data.dat"), full);
        EXPECT_FALSE(folder.Exists("data.dat.tmp"));
        EXPECT_NE(log.find(L"holds no files"), std::wstring::npos) << log;
        // The next case packs again and has to begin without a mount, as the first one did.
        files->mMounts.clear();
    }
}

TEST_F(Archive, WriterAndReaderRoundTripEmptyAndLargeFiles)
{
    // The size is odd, so a copy in power-of-two blocks ends with a partial block.
    std::string large(1024 * 1024 + 4097, '\0');
    // The pattern repeats after 7 * 256 = 1792 bytes, so a block of 4096 bytes put in the wrong
    // place would change the content.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 + i / 7);
    folder.Write("pz/empty.bin", "");
    folder.Write("pz/levels/large.bin", large);
    // Written with a UTF-8 name and read back below through a wide one, so the accented letters
    // have to survive the stored form.
    folder.Write("pz/\xc3\xa9t\xc3\xa9.txt", "summer");
    ASSERT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Ok);
    std::string packed = folder.Read("data.dat");
    // Loose files gone: everything below comes from the archive.
    std::filesystem::remove_all(folder / "pz");
    Mount();

    std::unique_ptr<file::FileInfo> empty(files->Open(L"pz/empty.bin"));
    ASSERT_TRUE(empty);
    // An empty file must open and read as empty text rather than count as not found.
    EXPECT_EQ(ReadAll(empty->OpenStream()), "");
    std::unique_ptr<file::FileInfo> info(files->Open(L"pz/levels/large.bin"));
    ASSERT_TRUE(info);
    // Comparing inside EXPECT_TRUE keeps a failure from printing a megabyte of data.
    EXPECT_TRUE(ReadAll(info->OpenStream()) == large);
    EXPECT_EQ(file::readFileToString(L"pz/\u00e9t\u00e9.txt"), "summer");

    // FindMount takes the full path, but the creator wants the name without the mount prefix.
    std::unique_ptr<base::StreamCreator> creator =
        files->FindMount(L"pz/levels/large.bin", nullptr)->CreateStreamCreator(L"levels/large.bin");
    std::unique_ptr<base::Stream> created;
    ASSERT_EQ(creator->Create(created), LWResultEnum::Ok);
    EXPECT_EQ(created->Size(), large.size());

    // Packing again gives the same bytes.
    folder.Write("pz/empty.bin", "");
    folder.Write("pz/levels/large.bin", large);
    folder.Write("pz/\xc3\xa9t\xc3\xa9.txt", "summer");
    ASSERT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Ok);
    EXPECT_TRUE(folder.Read("data.dat") == packed);
}

TEST_F(Archive, WhileTheArchiveExistsItAloneAnswers)
{
    folder.Write("pz/levels/a.xml", "packed");
    folder.Write("pz/levels/x", "x");
    folder.Write("pz/levels/sub/y", "y");
    folder.Write("pz/levels/sub/z", "z");
    ASSERT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Ok);
    // Changed and added after packing, so an answer taken from the loose files would show up as
    // "loose" or as an extra name.
    folder.Write("pz/levels/a.xml", "loose");
    folder.Write("pz/levels/loose-only.xml", "loose");
    Mount();

    EXPECT_EQ(file::readFileToString(L"pz/levels/a.xml"), "packed");
    EXPECT_FALSE(files->FileExists(L"pz/levels/loose-only.xml"));
    // Lookups in the archive respect case, unlike the usual Windows file system.
    EXPECT_FALSE(files->FileExists(L"pz/Levels/A.xml"));
    EXPECT_TRUE(files->FolderExists(L"pz/levels"));
    // Stored paths do begin with "levels", but a folder has to match a whole path component, and a
    // file such as x is no folder.
    EXPECT_FALSE(files->FolderExists(L"pz/level"));
    EXPECT_FALSE(files->FolderExists(L"pz/levels/x"));

    Names names;
    // Backslashes are accepted in the request, while the results use forward slashes. Without
    // recursion the files in sub are left out.
    files->ListFiles(L"pz\\levels", false, names, false);
    EXPECT_EQ(names, (Names{L"pz/levels/a.xml", L"pz/levels/x"}));
    names.clear();
    files->ListFolders(L"pz/levels/", names, true);
    // The folder sub holds two files but is listed once, by its bare name.
    EXPECT_EQ(names, (Names{L"sub"}));

    // The same listing from the loose files, once the archive is gone.
    Names packed;
    files->ListFiles(L"pz", true, packed, false);
    // A new manager starts without the index of the old one, and files has to be reassigned
    // because the old pointer is now dangling.
    delete file::FileManager::Existing();
    files = file::FileManager::Instance();
    DeleteFileW(L"data.dat");
    Mount();
    // This file was never packed, so it has to go before the two listings can match.
    std::filesystem::remove(folder / "pz/levels/loose-only.xml");
    Names loose;
    files->ListFiles(L"pz", true, loose, false);
    EXPECT_EQ(loose, packed);
    EXPECT_EQ(file::readFileToString(L"pz/levels/a.xml"), "loose");
}

TEST_F(Archive, WrongTagMountsAnEmptyIndex)
{
    folder.Write("pz/a.txt", "loose");
    const std::string body = Le32(1) + Entry("a.txt", 1, 31) + "x";
    // The first archive has a tag of the right length with one wrong letter; the second has a
    // longer tag that begins with the right one.
    for (const std::string& archive : {Le32(6) + "lwpacc" + body, Le32(7) + "lwpack!" + body})
    {
        delete file::FileManager::Existing();
        files = file::FileManager::Instance();
        folder.Write("data.dat", archive);
        Mount();
        // The loose file does exist, so this shows that a rejected archive still hides the folder
        // behind it.
        EXPECT_FALSE(files->FileExists(L"pz/a.txt"));
        EXPECT_EQ(files->Open(L"pz/a.txt"), nullptr);
        EXPECT_NE(log.find(L"data.dat"), std::wstring::npos);
        log.clear();
    }
}

TEST_F(Archive, DamagedHeadersKeepTheEntriesBeforeTheFault)
{
    // One-letter names make entries of 17 + 2 = 19 bytes, so dropping the last 15 leaves only the
    // fifth entry's name length. The count still says five, and the four complete entries have to
    // stay usable.
    std::string entries;
    for (char c = 'a'; c <= 'e'; ++c)
        entries += Entry(std::string(1, c), 0, 0);
    // Cut inside the fifth entry's name.
    folder.Write("data.dat", Le32(6) + "lwpack" + Le32(5) + entries.substr(0, entries.size() - 15));
    Mount();
    ASSERT_TRUE(files->FindMount(L"pz/a", nullptr));
    EXPECT_EQ(files->FindMount(L"pz/a", nullptr)->GetIndex().size(), 4u);
    EXPECT_TRUE(files->FileExists(L"pz/d"));
    EXPECT_FALSE(files->FileExists(L"pz/e"));
    EXPECT_NE(log.find(L"Damaged archive 'data.dat'"), std::wstring::npos);
}

TEST_F(Archive, CountsLengthsAndOffsetsAreBoundedByTheFileSize)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        size_t usable;
    };
    // In the third case the file has 14 + 2 * 19 + 1 = 53 bytes, so b, with 100 bytes from offset
    // 40, runs past the end while a fits. In the fourth, 0xFFFFFFFF + 2 wraps to 1 in 32 bits, so
    // a sum of that width would wrongly pass the check.
    const Case cases[] = {
        {"huge count", Le32(6) + "lwpack" + Le32(0xFFFFFFF0u) + Entry("a", 0, 0), 1},
        {"huge name length", Le32(6) + "lwpack" + Le32(2) + Entry("a", 0, 0) + Le32(0x7FFFFFFFu) + std::string(40, 'b'), 1},
        {"data past the end", Le32(6) + "lwpack" + Le32(2) + Entry("a", 1, 49) + Entry("b", 100, 40) + "x", 1},
        {"offset overflow", Le32(6) + "lwpack" + Le32(1) + Entry("a", 0xFFFFFFFFu, 2) + "x", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        base::MemoryStream stream(c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
        file::ArchiveIndex index;
        std::string why;
        // The result is an error, yet the entries read before the fault stay in the index and a
        // reason is given.
        EXPECT_EQ(file::Archiver::ReadIndex(stream, index, &why), LWResultEnum::Error);
        EXPECT_EQ(index.size(), c.usable);
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(Archive, FailedPackKeepsThePreviousArchive)
{
    folder.Write("pz/a.txt", "first");
    ASSERT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Ok);
    const std::string previous = folder.Read("data.dat");
    folder.Write("pz/a.txt", "second, longer");

    // The temporary file cannot be created.
    ASSERT_TRUE(CreateDirectoryW(L"data.dat.tmp", nullptr));
    // A directory occupies the temporary name, so packing fails before data.dat is touched, and
    // the log names the path that could not be created.
    EXPECT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Error);
    EXPECT_EQ(folder.Read("data.dat"), previous);
    EXPECT_NE(log.find(L"data.dat.tmp"), std::wstring::npos);
    std::filesystem::remove(folder / "data.dat.tmp");

    ASSERT_EQ(file::BuildArchive(L"pz/", L"data.dat"), LWResultEnum::Ok);
    EXPECT_NE(folder.Read("data.dat").find("second, longer"), std::string::npos);
}

TEST_F(Archive, PackRunRebuildsEveryMountInPrefixOrder)
{
    folder.Write("a/one.txt", "1");
    folder.Write("pz/two.txt", "2");
    // The mounts are added out of order; the run has to follow the prefixes: a/, b/, pz/.
    files->mMounts[L"pz/"] = L"data.dat";
    files->mMounts[L"a/"] = L"a.dat";
    files->mMounts[L"b/"] = L"b.dat";
    ASSERT_TRUE(CreateDirectoryW(L"b.dat.tmp", nullptr));
    // a/ packs, b/ fails and stops the run before pz/.
    EXPECT_EQ(file::BuildArchives(), LWResultEnum::Error);
    EXPECT_TRUE(folder.Exists("a.dat"));
    EXPECT_FALSE(folder.Exists("b.dat"));
    EXPECT_FALSE(folder.Exists("data.dat"));
    std::filesystem::remove(folder / "b.dat.tmp");
    // b/ has no folder either, but as there is no earlier b.dat to lose, the run now succeeds and
    // gets as far as pz/.
    EXPECT_EQ(file::BuildArchives(), LWResultEnum::Ok);
    EXPECT_EQ(file::readFileToString(L"pz/two.txt"), "2");
    EXPECT_TRUE(files->FindMount(L"pz/two.txt", nullptr));
}
}
