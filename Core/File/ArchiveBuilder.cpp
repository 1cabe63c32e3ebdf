/*
 * Packs folders of loose files into archives, going over the sources twice. MeasureFiles opens
 * each file for its size and fixes the offsets, then WriteArchive writes the complete index and
 * copies the data behind it in the same order. BuildArchive puts the folder check, a temporary
 * file and the final commit around both, and BuildArchives repeats this for each mount.
 */
#include "Core/File/ArchiveBuilder.h"

#include "Core/Base/Log.h"
#include "Core/Base/Path.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Core/File/FileStream.h"
#include "Core/File/SafeSave.h"
#include "Platform/Win32/Files.h"

#include <vector>

namespace file
{
namespace
{
// Sizes first, then offsets: the data follows the header in index order.
LWResultEnum MeasureFiles(const std::wstring& prefix, const std::vector<std::wstring>& names, ArchiveIndex& index)
{
    for (const std::wstring& name : names)
    {
        file::FileStream source;
        if (Failed(source.Open(prefix + name, FileAccessRead, FileOpenExisting)))
        {
            LW_LOG(L"Cannot pack '%s': the file cannot be opened.\n") << prefix + name;
            return LWResultEnum::Error;
        }
        index[name].size = source.Size();
    }
    // The header's length depends only on the names, so it is known before any offset is. With a
    // header of 100 bytes and files of 10 and 20, the offsets become 100 and 110.
    uint64_t offset = Archiver::GetIndexSize(index);
    for (auto& [name, entry] : index)
    {
        // Offsets are stored in 32 bits; the sum is taken in 64, so it cannot wrap before the
        // test.
        if (offset + entry.size > 0xFFFFFFFFull)
        {
            LW_LOG(L"Cannot pack '%s': archives are limited to 4 GiB.\n") << prefix;
            return LWResultEnum::Error;
        }
        entry.offset = static_cast<uint32_t>(offset);
        offset += entry.size;
    }
    return LWResultEnum::Ok;
}

// Exactly the measured bytes of every file; a file that shrank since it was
// measured, or any short write, fails the pack.
LWResultEnum WriteArchive(const std::wstring& prefix, const ArchiveIndex& index, file::FileStream& archive)
{
    if (Failed(Archiver::WriteIndex(archive, index)))
    {
        LW_LOG(L"Cannot write the index of '%s'.\n") << archive.Handle().GetName();
        return LWResultEnum::Error;
    }
    // Nothing seeks to entry.offset. The data lands there only because the loop follows index
    // order and each copy is exactly entry.size bytes long; what a file gained since measuring is
    // left out.
    for (const auto& [name, entry] : index)
    {
        file::FileStream source;
        if (Failed(source.Open(prefix + name, FileAccessRead, FileOpenExisting)) ||
            archive.CopyFrom(source, entry.size) != entry.size)
        {
            LW_LOG(L"Cannot pack '%s': it cannot be read whole, or the archive cannot take it.\n") << prefix + name;
            return LWResultEnum::Error;
        }
    }
    return archive.Handle().Flush();
}
}

LWResultEnum BuildArchive(const std::wstring& mountPrefix, const std::wstring& archiveFile)
{
    const std::wstring prefix = base::NormalizeFolderPath(mountPrefix);
    std::vector<std::wstring> names;
    FileManager::Instance()->ListLooseFiles(prefix, true, names, true);
    // A missing or emptied folder (a wrong data root, a half-done copy) would
    // replace a full archive with an empty one.
    if (names.empty() && FileManager::Instance()->FileExists(archiveFile))
    {
        LW_LOG(L"Not packing '%s': the folder is missing or holds no files; '%s' is left as it was.\n")
            << prefix << archiveFile;
        return LWResultEnum::Error;
    }
    ArchiveIndex index;
    if (Failed(MeasureFiles(prefix, names, index)))
        return LWResultEnum::Error;

    const std::wstring temporary = TemporaryPathFor(archiveFile);
    file::FileStream archive;
    if (Failed(archive.Open(temporary, FileAccessWrite, FileCreateAlways)))
    {
        LW_LOG(L"Cannot create '%s'.\n") << temporary;
        return LWResultEnum::Error;
    }
    bool ok = !Failed(WriteArchive(prefix, index, archive));
    // Close stands to the left of && so that it runs even after a failed write: the file has to be
    // closed before it is deleted or renamed, and an error on closing fails the pack as well.
    ok = !Failed(archive.Handle().Close()) && ok;
    if (!ok)
    {
        DeleteFileW(temporary.c_str());
        LW_LOG(L"Packing '%s' failed; '%s' is left as it was.\n") << prefix << archiveFile;
        return LWResultEnum::Error;
    }
    return CommitTemporaryFile(temporary, archiveFile);
}

LWResultEnum BuildArchives()
{
    // Archives already replaced before a failure stay replaced.
    for (const auto& [prefix, archiveFile] : FileManager::Instance()->mMounts)
    {
        LWResultEnum result = BuildArchive(prefix, archiveFile);
        if (Failed(result))
            return result;
    }
    return LWResultEnum::Ok;
}
}
