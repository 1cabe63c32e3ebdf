#pragma once

// The read-only container over one "lwpack" archive: a header that indexes
// every file by its path relative to the mount prefix, then the files' bytes.
//
//   u32 tag length (6), "lwpack", u32 entry count, entries, file data
//   entry: u32 name length (UTF-16 units), UTF-16LE name, u32 size,
//          u32 absolute offset, u8 flag (0), u32 reserved (0)
//
// All integers little-endian, no padding; entries and data in ascending name order.

#include "Core/File/Container.h"

#include <cstdint>
#include <map>
#include <string>

namespace file
{
struct ArchiveEntry
{
    uint32_t size = 0;
    uint32_t offset = 0;
    uint8_t flag = 0;
    uint32_t reserved = 0;
};

using ArchiveIndex = std::map<std::wstring, ArchiveEntry>;

class Archiver : public FileContainer
{
public:
    static constexpr char kTag[] = "lwpack";
    static constexpr unsigned kTagLength = 6;

    // Reads the index of the archive file (found through the parent's root);
    // a missing or damaged file leaves fewer or no entries and is logged.
    Archiver(const std::wstring& prefix, const std::wstring& archiveFile, FileContainer* parent);

    std::unique_ptr<base::Stream> OpenStream(const std::wstring& name) override;
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const std::wstring& name) override;
    std::wstring GetRootPath() override;

    const ArchiveIndex& GetIndex() const { return mIndex; }

    // Reads an index whose every count, length, offset and size must fit in a
    // stream of the given size. On a short or inconsistent header the entries
    // read before the fault stay in the index and Error is returned; why says what was wrong.
    static LWResultEnum ReadIndex(base::Stream& stream, ArchiveIndex& index, std::string* why);
    static LWResultEnum WriteIndex(base::Stream& stream, const ArchiveIndex& index);
    static uint64_t GetIndexSize(const ArchiveIndex& index);

protected:
    void DoListFiles(const std::wstring& base, const std::wstring& folder, const std::wstring& relativePart,
                     bool recursive, std::vector<std::wstring>& names, bool relativeNames) override;
    void DoListFolders(const std::wstring& base, const std::wstring& folder, std::vector<std::wstring>& names,
                       bool relativeNames) override;
    bool DoFileExists(const std::wstring& name, const std::wstring* extensions, int count, int* index) override;
    bool DoFolderExists(const std::wstring& path) override;

private:
    const ArchiveEntry* Find(const std::wstring& name) const;
    std::wstring FilePath() const;

    FileContainer* mParent;
    std::wstring mPrefix;
    std::wstring mArchiveFile;
    ArchiveIndex mIndex;
};
}
