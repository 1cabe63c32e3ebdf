/*
 * Checks that the Windows file calls behave as callers rely on: creation modes, error codes,
 * seeking, searching, moving and the working folder. Each test runs inside its own temporary
 * folder, which SetUp makes the working folder, so the relative names given to the calls and the
 * names given to TempFolder mean the same files. Error codes are read straight after the failing
 * call, before another call can replace them.
 */
#include "Platform/Win32/Files.h"

#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PlatformFiles : public ::testing::Test
{
protected:
    void SetUp() override { folder.WorkIn(); }

    // Lists the matches in the order the search returns them, folders marked with a trailing
    // slash. A search that can't start gives an empty list.
    std::vector<std::wstring> Find(const wchar_t* pattern)
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(pattern, &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFileW has already filled in the first match, so it is stored before the next
        // one is asked for.
        do
            names.push_back(std::wstring(data.cFileName) + (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? L"/" : L""));
        while (FindNextFileW(find, &data));
        // Tells a search that ran to its end from one that broke off. It has to be read before
        // FindClose, which may set its own error.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
        return names;
    }

    test::TempFolder folder;
};

TEST_F(PlatformFiles, CreationModesFollowWindows)
{
    folder.Write("old.bin", "old contents");
    EXPECT_EQ(CreateFileW(L"old.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(CreateFileW(L"missing.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // 0 is not a creation mode, so the call fails although the file exists.
    EXPECT_EQ(CreateFileW(L"old.bin", GENERIC_READ, 0, nullptr, 0, 0, nullptr), INVALID_HANDLE_VALUE);

    HANDLE file = CreateFileW(L"old.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "new", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(CloseHandle(file));
    // CREATE_ALWAYS must empty the file first; otherwise the old tail would remain and give "new
    // contents".
    EXPECT_EQ(folder.Read("old.bin"), "new");
}

TEST_F(PlatformFiles, FoldersAreNotFiles)
{
    ASSERT_TRUE(CreateDirectoryW(L"sub", nullptr));
    EXPECT_FALSE(CreateDirectoryW(L"sub", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Without a flag asking for it, opening a folder as a file is refused, even though the name
    // exists.
    EXPECT_EQ(CreateFileW(L"sub", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileW(L"sub"));
    EXPECT_TRUE(folder.Exists("sub"));
}

TEST_F(PlatformFiles, ReadSeekAndSize)
{
    folder.Write("data.bin", "0123456789");
    HANDLE file = CreateFileW(L"data.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);
    // Three before the end of ten bytes is position 7.
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
    char buffer[8] = {};
    DWORD read = 0;
    // Eight bytes are asked for and three are left. A short read still succeeds, so the count
    // tells how much of the buffer is valid.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "789");
    // From position 10 this would lead to -10. The failed seek must not move the pointer, which
    // the seek by 0 below confirms.
    EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 10u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &read, nullptr));
}

TEST_F(PlatformFiles, SearchesComeBackSortedWithBackslashesAccepted)
{
    folder.Write("pz/b.txt", "");
    folder.Write("pz/a.txt", "");
    // Creates the folder "a" next to "a.txt". The file inside it must not turn up, as a search
    // covers one folder only.
    folder.Write("pz/a/c.txt", "");
    folder.Write("pz/\xc3\xa9t\xc3\xa9.txt", "");
    EXPECT_EQ(Find(L"pz\\*"), (std::vector<std::wstring>{L"./", L"../", L"a/", L"a.txt", L"b.txt", L"\u00e9t\u00e9.txt"}));
    EXPECT_EQ(Find(L"pz/*.txt"), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"\u00e9t\u00e9.txt"}));
    // Without a wildcard the pattern finds the folder itself, not what is in it.
    EXPECT_EQ(Find(L"pz/a"), (std::vector<std::wstring>{L"a/"}));
    // A question mark stands for one character, so the accented name with three before the dot is
    // left out.
    EXPECT_EQ(Find(L"pz/?.txt"), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
    EXPECT_TRUE(Find(L"pz/missing").empty());
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Find(L"").empty());
}

TEST_F(PlatformFiles, MoveReplacesOnlyWhenAsked)
{
    folder.Write("new.tmp", "new");
    folder.Write("target", "old");
    // Without the replace flag the existing target makes the move fail and keeps its contents.
    EXPECT_FALSE(MoveFileExW(L"new.tmp", L"target", 0));
    EXPECT_EQ(folder.Read("target"), "old");
    EXPECT_TRUE(MoveFileExW(L"new.tmp", L"target", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(folder.Read("target"), "new");
    EXPECT_FALSE(folder.Exists("new.tmp"));
}

TEST_F(PlatformFiles, WorkingFolderChanges)
{
    ASSERT_TRUE(CreateDirectoryW(L"inner", nullptr));
    // The failed change must leave the working folder as it was, or "inner" would not be found
    // next.
    EXPECT_FALSE(SetCurrentDirectoryW(L"nowhere"));
    ASSERT_TRUE(SetCurrentDirectoryW(L"inner"));
    HANDLE file = CreateFileW(L"here.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The file was opened without sharing, so it has to be closed before it can be deleted.
    CloseHandle(file);
    // TempFolder still counts from its own root, so this shows that the bare name was resolved in
    // the new working folder.
    EXPECT_TRUE(folder.Exists("inner/here.txt"));
    EXPECT_TRUE(DeleteFileW(L"here.txt"));
    EXPECT_FALSE(DeleteFileW(L"here.txt"));
}
}
