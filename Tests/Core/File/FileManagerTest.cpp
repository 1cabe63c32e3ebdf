/*
 * Runs FileManager, FileHandleWin32 and UserDataFileContainer against real files in the temporary
 * data root of FileTest. SetUp makes that root the working folder, so relative paths resolve
 * there, and folder.Write puts files in place before the call under test. Opening yields an info
 * object first; its content is then read through OpenStream and ReadAll. The user data container
 * is a separate singleton with its own root, which the fixture does not reset.
 */
#include "Core/File/FileHandleWin32.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/UserDataFileContainer.h"
#include "FileTestFixture.h"
#include "Platform/Win32/Utf8.h"

#include <vector>

namespace
{
using Names = std::vector<std::wstring>;

TEST_F(FileTest, OpenTriesExtensionsInOrder)
{
    // The array order is the search order, and index receives the position of the entry that
    // matched. At first just pic.jpg exists, so "" and ".dds" miss and index becomes 2.
    const std::wstring extensions[] = {L"", L".dds", L".jpg"};
    folder.Write("pz/pic.jpg", "jpg");
    int index = -1;
    std::unique_ptr<file::FileInfo> info(files->Open(L"pz/pic", extensions, 3, &index));
    ASSERT_TRUE(info);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(info->mName, L"pic");
    EXPECT_EQ(info->mFullPath, L"pz/pic.jpg");
    EXPECT_FALSE(info->mPacked);
    EXPECT_EQ(ReadAll(info->OpenStream()), "jpg");

    // The empty extension stands first, so the bare file now wins although pic.jpg is still there.
    folder.Write("pz/pic", "bare");
    info = files->Open(L"pz/pic", extensions, 3, &index);
    ASSERT_TRUE(info);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(info->mFullPath, L"pz/pic");
    EXPECT_EQ(files->Open(L"pz/nothing", extensions, 3, &index), nullptr);
}

TEST_F(FileTest, FilesAndFoldersAreToldApart)
{
    folder.Write("pz/name/inner.txt", "");
    folder.Write("pz/file.txt", "");
    EXPECT_FALSE(files->FileExists(L"pz/name"));
    EXPECT_TRUE(files->FolderExists(L"pz/name"));
    EXPECT_TRUE(files->FileExists(L"pz/file.txt"));
    EXPECT_FALSE(files->FolderExists(L"pz/file.txt"));
    // The folder has entries that such a pattern would match, yet a pattern must not pass for a
    // file.
    EXPECT_FALSE(files->FileExists(L"pz/*"));
}

TEST_F(FileTest, ListingsNormaliseTheFolderAndSort)
{
    folder.Write("pz/sub/b", "");
    folder.Write("pz/sub/a.txt", "");
    folder.Write("pz/sub/deeper/file", "");
    folder.Write("pz/sub/a/c.txt", "");

    Names names;
    files->ListFiles(L"pz\\sub", true, names, false);
    // Names sort by full path, not folder by folder: '.' (0x2E) comes before '/' (0x2F), so a.txt
    // precedes a/c.txt.
    EXPECT_EQ(names, (Names{L"pz/sub/a.txt", L"pz/sub/a/c.txt", L"pz/sub/b", L"pz/sub/deeper/file"}));
    names.clear();
    // With true as the last argument the names are relative to the listed folder; with false they
    // keep its path, with '\\' turned into '/'.
    files->ListFiles(L"pz/sub/", true, names, true);
    EXPECT_EQ(names, (Names{L"a.txt", L"a/c.txt", L"b", L"deeper/file"}));
    names.clear();
    files->ListFiles(L"pz/sub", false, names, true);
    EXPECT_EQ(names, (Names{L"a.txt", L"b"}));
    names.clear();
    files->ListFolders(L"pz/sub", names, false);
    EXPECT_EQ(names, (Names{L"pz/sub/a", L"pz/sub/deeper"}));
    names.clear();
    // A missing folder is no error here; it adds no names.
    files->ListFiles(L"missing", true, names, true);
    EXPECT_TRUE(names.empty());
}

TEST_F(FileTest, ReadFileToStringEndsAtNul)
{
    // Length 12 covers "before", the NUL and "after", so the file really holds bytes past the NUL.
    folder.Write("text.txt", std::string("before\0after", 12));
    EXPECT_EQ(file::readFileToString(L"text.txt"), "before");
    EXPECT_EQ(file::readFileToString(L"missing.txt"), "");
}

TEST_F(FileTest, FolderOperationsReportFailures)
{
    EXPECT_EQ(files->CreateFolder(L"made"), LWResultEnum::Ok);
    // Creating a folder that already exists is an error here.
    EXPECT_EQ(files->CreateFolder(L"made"), LWResultEnum::Error);
    EXPECT_EQ(files->DeleteFile(L"made"), LWResultEnum::Error);
    EXPECT_EQ(files->SetCurrentFolder(L"nowhere"), LWResultEnum::Error);
    EXPECT_EQ(files->SetCurrentFolder(L"made"), LWResultEnum::Ok);
    EXPECT_EQ(files->SetCurrentFolder(L".."), LWResultEnum::Ok);
}

TEST_F(FileTest, HandleSeekFailureKeepsThePositionAndCloseTwiceFails)
{
    folder.Write("data.bin", "0123456789");
    file::FileHandleWin32 handle;
    ASSERT_EQ(handle.Open(L"data.bin", file::FileAccessRead, file::FileOpenExisting), LWResultEnum::Ok);
    EXPECT_EQ(handle.GetName(), L"data.bin");
    EXPECT_EQ(handle.GetSize(), 10u);
    EXPECT_EQ(handle.Seek(4, 0), 4u);
    // From position 4 this would land at -96, so the seek is refused and the old position 4 is
    // returned. The second argument picks the origin: 0 is the start, 1 the current position, 2
    // the end, so the next call gives 10 - 1 = 9.
    EXPECT_EQ(handle.Seek(-100, 1), 4u);
    EXPECT_EQ(handle.Seek(-1, 2), 9u);
    EXPECT_EQ(handle.Close(), LWResultEnum::Ok);
    EXPECT_EQ(handle.GetName(), L"");
    EXPECT_EQ(handle.Close(), LWResultEnum::Error);
    EXPECT_EQ(handle.GetSize(), 0u);
    // An unknown open mode must be refused even though the file exists; the next call fails
    // because data.bin is already there.
    EXPECT_EQ(handle.Open(L"data.bin", file::FileAccessRead, 7), LWResultEnum::Error);
    EXPECT_EQ(handle.Open(L"data.bin", file::FileAccessWrite, file::FileCreateNew), LWResultEnum::Error);
}

TEST_F(FileTest, UserDataFolderIsCreatedAndReadBelowItsRoot)
{
    file::UserDataFileContainer* user = file::UserDataFileContainer::Instance();
    const std::wstring root = win32::Utf8ToWide(folder / "home/Brasko/MossgateRampart/");
    EXPECT_EQ(user->SetRootPath(root), LWResultEnum::Ok);
    EXPECT_TRUE(folder.Exists("home/Brasko/MossgateRampart"));
    EXPECT_EQ(user->GetRootPath(), root);
    folder.Write("home/Brasko/MossgateRampart/saves/one.txt", "one");

    EXPECT_TRUE(user->FileExists(L"saves/one.txt"));
    EXPECT_TRUE(user->FolderExists(L"saves"));
    std::unique_ptr<file::FileInfo> info(user->Open(L"saves/one.txt"));
    ASSERT_TRUE(info);
    EXPECT_EQ(ReadAll(info->OpenStream()), "one");
    Names names;
    // Names are relative to the container's root even with false as the last argument, so the
    // absolute root does not show up in them.
    user->ListFiles(L"saves", true, names, false);
    EXPECT_EQ(names, (Names{L"saves/one.txt"}));

    // A file in the way of the root: the folder cannot be made, and says so.
    folder.Write("blocked", "a file");
    EXPECT_EQ(user->SetRootPath(win32::Utf8ToWide(folder / "blocked/MossgateRampart/")), LWResultEnum::Error);
    // The fixture deletes just the FileManager, so this singleton has to go here or its root would
    // carry over into later tests.
    delete file::UserDataFileContainer::Existing();
}

TEST_F(FileTest, LayerDocumentFolderWinsOverPsd)
{
    folder.Write("ui/menu/layers.xml", "<Layers/>");
    folder.Write("ui/menu.psd", "not read");
    folder.Write("ui/hud.psd", "broken");
    std::unique_ptr<file::ImageContainer> menu(files->OpenImageContainer(L"ui/menu"));
    ASSERT_TRUE(menu);
    // The root path tells which source was chosen: the folder gives "ui/menu/", a PSD gives its
    // file name plus a slash. The unreadable hud.psd still yields a container, with no images;
    // null is for a name with neither source.
    EXPECT_EQ(menu->GetRootPath(), L"ui/menu/");
    std::unique_ptr<file::ImageContainer> hud(files->OpenImageContainer(L"ui/hud"));
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->GetRootPath(), L"ui/hud.psd/");
    EXPECT_EQ(hud->GetImageCount(), 0);
    EXPECT_EQ(files->OpenImageContainer(L"ui/none"), nullptr);
}
}
