/*
 * Decides whether a mounted archive or the container itself answers for a path. Each public lookup
 * starts with FindMount: on a hit the same operation runs on the archive with the prefix cut off,
 * otherwise the container's own virtual Do function gets the whole path. An archive is a
 * FileContainer too, so it consults the mount table again with the shortened path. Archives are
 * built on first use and owned by mArchives, so pointers to them are valid only while the
 * container lives.
 */
#include "Core/File/Container.h"

#include "Core/Base/Path.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"

namespace file
{
// The full path already carries the matched extension, so nothing is searched again. mContainer is
// not owned and must outlive this object.
std::unique_ptr<base::Stream> FileInfo::OpenStream() const
{
    if (!mContainer)
        return nullptr;
    return mContainer->OpenStream(mFullPath);
}

FileContainer::FileContainer() = default;

FileContainer::~FileContainer() = default;

// With "pz/" mounted on "data.dat", "pz/img/a.png" gives that archive and rest "img/a.png"; "pz"
// without the slash does not match.
Archiver* FileContainer::FindMount(const std::wstring& path, std::wstring* rest)
{
    FileManager* manager = FileManager::Existing();
    if (!manager)
        return nullptr;
    // The first prefix that matches and whose archive file is here; a longer
    // prefix later in the order is never preferred.
    for (const auto& [prefix, archiveFile] : manager->mMounts)
    {
        // DoFileExists, not FileExists, because the latter would call FindMount again and recurse.
        // The test runs for every matching path, so an archive already loaded stops answering once
        // its file is gone.
        if (path.compare(0, prefix.size(), prefix) != 0 || !DoFileExists(archiveFile, nullptr, 0, nullptr))
            continue;
        std::unique_ptr<Archiver>& archive = mArchives[archiveFile];
        if (!archive)
            archive = std::make_unique<Archiver>(prefix, archiveFile, this);
        if (rest)
            *rest = path.substr(prefix.size());
        return archive.get();
    }
    return nullptr;
}

std::unique_ptr<FileInfo> FileContainer::Open(const std::wstring& path, const std::wstring* extensions, int count,
                                               int* index)
{
    std::wstring rest;
    if (Archiver* archive = FindMount(path, &rest))
        return archive->Open(rest, extensions, count, index);
    int found = 0;
    if (!DoFileExists(path, extensions, count, &found))
        return nullptr;
    if (index && count > 0)
        *index = found;
    // With path "a/b", extensions .png and .jpg and only "a/b.jpg" present, found is 1 and the
    // full path is "a/b.jpg", while the name comes from "a/b". With count 0, extensions may be
    // null and is not touched.
    std::wstring fullPath = count > 0 ? path + extensions[found] : path;
    return std::make_unique<FileInfo>(base::GetFileName(path), fullPath, this, mPacked);
}

void FileContainer::ListFiles(const std::wstring& path, bool recursive, std::vector<std::wstring>& names,
                              bool relativeNames)
{
    std::wstring folder = base::NormalizeFolderPath(path);
    ListFilesUnder(folder, folder, recursive, names, relativeNames);
}

void FileContainer::ListFolders(const std::wstring& path, std::vector<std::wstring>& names, bool relativeNames)
{
    std::wstring folder = base::NormalizeFolderPath(path);
    ListFoldersUnder(folder, folder, names, relativeNames);
}

// The listing keeps the caller's folder as the prefix of its names, also when
// an archive answers, so both give names of the same form.
void FileContainer::ListFilesUnder(const std::wstring& base, const std::wstring& folder, bool recursive,
                                   std::vector<std::wstring>& names, bool relativeNames)
{
    // Only folder loses the mount prefix: listing "pz/img/" passes on base "pz/img/" and rest
    // "img/", so full names still start with what the caller asked for.
    std::wstring rest;
    if (Archiver* archive = FindMount(folder, &rest))
        archive->ListFilesUnder(base, rest, recursive, names, relativeNames);
    else
        DoListFiles(base, folder, std::wstring(), recursive, names, relativeNames);
}

void FileContainer::ListFoldersUnder(const std::wstring& base, const std::wstring& folder,
                                     std::vector<std::wstring>& names, bool relativeNames)
{
    std::wstring rest;
    if (Archiver* archive = FindMount(folder, &rest))
        archive->ListFoldersUnder(base, rest, names, relativeNames);
    else
        DoListFolders(base, folder, names, relativeNames);
}

bool FileContainer::FileExists(const std::wstring& path, const std::wstring* extensions, int count, int* index)
{
    std::wstring rest;
    if (Archiver* archive = FindMount(path, &rest))
        return archive->FileExists(rest, extensions, count, index);
    return DoFileExists(path, extensions, count, index);
}

bool FileContainer::FolderExists(const std::wstring& path)
{
    std::wstring rest;
    if (Archiver* archive = FindMount(path, &rest))
        return archive->FolderExists(rest);
    return DoFolderExists(path);
}

std::unique_ptr<ImageContainer> FileContainer::OpenImageContainer(const std::wstring& name)
{
    std::wstring rest;
    if (Archiver* archive = FindMount(name, &rest))
        return archive->OpenImageContainer(rest);
    if (DoFolderExists(name))
        return std::make_unique<PsdFolder>(name, this);
    // "hero" is tried as "hero.psd" and then as it stands; a name already ending in .psd is found
    // through the empty extension.
    static const std::wstring kPsdExtensions[] = {L".psd", L""};
    int found = 0;
    if (DoFileExists(name, kPsdExtensions, 2, &found))
        return std::make_unique<PsdFile>(name + kPsdExtensions[found], this);
    return nullptr;
}
}
