/*
 * Serves loose files through the Win32 find, create and delete calls. ForEachEntry carries both
 * kinds of lookup: an existence test searches for the exact path, a listing searches with a
 * wildcard. Relative paths reach Win32 as they are, so they follow the process's current directory
 * and SetCurrentFolder shifts them all. The Do functions see only loose files; readFileToString
 * goes through the singleton's Open, which also looks into mounted archives.
 */
#include "Core/File/FileManager.h"

#include "Core/Base/Path.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileStream.h"
#include "Platform/Win32/Files.h"

#include <algorithm>
#include <memory>

namespace file
{
namespace
{
// Calls visit(name, isFolder) for each entry of a search, "." and ".." left out.
template <class Visit>
void ForEachEntry(const std::wstring& pattern, Visit visit)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    // A missing folder and a pattern without matches look alike here: visit is not called.
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..")
            visit(name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// The one entry a search for exactly this path finds, if it is of the wanted kind.
bool EntryExists(const std::wstring& path, bool folder)
{
    bool found = false;
    if (path.find_first_of(L"*?") != std::wstring::npos)
        return false;
    ForEachEntry(path, [&](const std::wstring&, bool isFolder) { found = found || isFolder == folder; });
    return found;
}

void CollectFiles(const std::wstring& base, const std::wstring& folder, const std::wstring& relativePart,
                  bool recursive, std::vector<std::wstring>& names, bool relativeNames)
{
    ForEachEntry(folder + relativePart + L"*", [&](const std::wstring& name, bool isFolder) {
        if (!isFolder)
            names.push_back((relativeNames ? std::wstring() : base) + relativePart + name);
        else if (recursive)
            CollectFiles(base, folder, relativePart + name + L"/", recursive, names, relativeNames);
    });
}
}

std::unique_ptr<base::Stream> FileManagerWin32::OpenStream(const std::wstring& path)
{
    auto stream = std::make_unique<file::FileStream>();
    if (Failed(stream->Open(path, FileAccessRead, FileOpenExisting)))
        return nullptr;
    return stream;
}

std::unique_ptr<base::StreamCreator> FileManagerWin32::CreateStreamCreator(const std::wstring& path)
{
    // Nothing is opened yet; a missing file shows up only when the creator's Create is called.
    return std::make_unique<file::FileStreamCreator>(path, FileAccessRead, FileOpenExisting);
}

LWResultEnum FileManagerWin32::CreateFolder(const std::wstring& path)
{
    // Makes the last level only, and also returns Error when the folder already exists, so callers
    // test for it first.
    return CreateDirectoryW(path.c_str(), nullptr) ? LWResultEnum::Ok : LWResultEnum::Error;
}

LWResultEnum FileManagerWin32::DeleteFile(const std::wstring& path)
{
    return DeleteFileW(path.c_str()) ? LWResultEnum::Ok : LWResultEnum::Error;
}

LWResultEnum FileManagerWin32::SetCurrentFolder(const std::wstring& path)
{
    return SetCurrentDirectoryW(path.c_str()) ? LWResultEnum::Ok : LWResultEnum::Error;
}

void FileManagerWin32::ListLooseFiles(const std::wstring& path, bool recursive, std::vector<std::wstring>& names,
                                      bool relativeNames)
{
    std::wstring folder = base::NormalizeFolderPath(path);
    // Calling DoListFiles directly skips FindMount, which ListFiles would go through.
    DoListFiles(folder, folder, std::wstring(), recursive, names, relativeNames);
}

void FileManagerWin32::DoListFiles(const std::wstring& base, const std::wstring& folder,
                                   const std::wstring& relativePart, bool recursive, std::vector<std::wstring>& names,
                                   bool relativeNames)
{
    // Whole paths sorted: the order of an archive's index, whatever the
    // nesting ("a.txt" before "a/c.txt").
    size_t first = names.size();
    CollectFiles(base, folder, relativePart, recursive, names, relativeNames);
    // Only the names added by this call are sorted; those already in the caller's vector keep
    // their places. The new names share one base, so relative and full names sort alike.
    std::sort(names.begin() + static_cast<std::ptrdiff_t>(first), names.end());
}

void FileManagerWin32::DoListFolders(const std::wstring& base, const std::wstring& folder,
                                     std::vector<std::wstring>& names, bool relativeNames)
{
    ForEachEntry(folder + L"*", [&](const std::wstring& name, bool isFolder) {
        if (isFolder)
            names.push_back(relativeNames ? name : base + name);
    });
}

bool FileManagerWin32::DoFileExists(const std::wstring& path, const std::wstring* extensions, int count, int* index)
{
    // Without extensions the index is left unwritten, as it is when no candidate exists.
    if (count == 0)
        return EntryExists(path, false);
    // The order of the extensions is their priority: the first one that exists ends the search.
    for (int i = 0; i < count; ++i)
        if (EntryExists(path + extensions[i], false))
        {
            if (index)
                *index = i;
            return true;
        }
    return false;
}

bool FileManagerWin32::DoFolderExists(const std::wstring& path)
{
    return EntryExists(path, true);
}

FileManager::~FileManager()
{
    // Runs before the FileContainer base is destroyed, so the mount table is empty by the time the
    // archives in mArchives go.
    mMounts.clear();
}

std::string readFileToString(const std::wstring& path)
{
    std::unique_ptr<FileInfo> info(FileManager::Instance()->Open(path));
    if (!info)
        return std::string();
    std::unique_ptr<base::Stream> stream(info->OpenStream());
    if (!stream)
        return std::string();
    unsigned size = stream->Size();
    std::string buffer(size, '\0');
    // A short read gives an empty text, not a partial one.
    if (stream->Read(buffer.data(), size) != size)
        return std::string();
    // Building from c_str() cuts at the first NUL: the bytes "ab", NUL, "c" give "ab". Unlike
    // ReadTextFile, a leading byte-order mark stays in the text.
    return std::string(buffer.c_str());
}
}
