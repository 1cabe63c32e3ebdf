/*
 * Maps paths relative to the per-user folder onto the file manager by putting mRoot in front.
 * SetRootPath must come first: with an empty root, paths would reach the file manager unchanged.
 * Listings need the reverse step, so that callers get names without the root.
 */
#include "Core/File/UserDataFileContainer.h"

#include "Core/File/FileHelpers.h"
#include "Core/File/FileManager.h"

namespace file
{
LWResultEnum UserDataFileContainerWin32::SetRootPath(const std::wstring& root)
{
    // The root is kept even when creating the folders fails; only the result tells the caller.
    mRoot = root;
    return CreateFolderPath(root);
}

std::unique_ptr<base::Stream> UserDataFileContainerWin32::OpenStream(const std::wstring& path)
{
    // The qualified name calls the FileManagerWin32 version directly, bypassing any override in
    // FileManager.
    return FileManager::Instance()->FileManagerWin32::OpenStream(mRoot + path);
}

std::unique_ptr<base::StreamCreator> UserDataFileContainerWin32::CreateStreamCreator(const std::wstring& path)
{
    return FileManager::Instance()->FileManagerWin32::CreateStreamCreator(mRoot + path);
}

// Names come back in this container's form (base + the part below the folder),
// never with the root in front.
void UserDataFileContainerWin32::DoListFiles(const std::wstring& base, const std::wstring& folder,
                                             const std::wstring& relativePart, bool recursive,
                                             std::vector<std::wstring>& names, bool relativeNames)
{
    // The list may already hold names from the caller, so only those added from here on get a
    // prefix. With base "a/", relativePart "b/" and a found "c.txt", the entry becomes
    // "a/b/c.txt".
    size_t first = names.size();
    FileManager::Instance()->ListFiles(mRoot + folder + relativePart, recursive, names, true);
    if (!relativeNames)
        for (size_t i = first; i < names.size(); ++i)
            names[i] = base + relativePart + names[i];
}

void UserDataFileContainerWin32::DoListFolders(const std::wstring& base, const std::wstring& folder,
                                               std::vector<std::wstring>& names, bool relativeNames)
{
    // As in DoListFiles, entries that were there before the call are left as they are.
    size_t first = names.size();
    FileManager::Instance()->ListFolders(mRoot + folder, names, true);
    if (!relativeNames)
        for (size_t i = first; i < names.size(); ++i)
            names[i] = base + names[i];
}

bool UserDataFileContainerWin32::DoFileExists(const std::wstring& path, const std::wstring* extensions, int count,
                                              int* index)
{
    return FileManager::Instance()->FileExists(mRoot + path, extensions, count, index);
}

bool UserDataFileContainerWin32::DoFolderExists(const std::wstring& path)
{
    return FileManager::Instance()->FolderExists(mRoot + path);
}

std::vector<base::SingletoneBase*> UserDataFileContainer::GetDependencies()
{
    // Existing is used so that asking for dependencies works without a file manager; the list is
    // then empty.
    if (FileManager* manager = FileManager::Existing())
        return {manager};
    return {};
}
}
