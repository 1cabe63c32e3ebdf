/*
 * Serves files out of one packed archive and reads and writes the index at its head. The
 * constructor loads the index into a sorted map; listings and existence checks then work from
 * memory, and opening a stream goes back to the archive file through a frame set to the entry's
 * offset and size. ReadIndex, WriteIndex and GetIndexSize share one layout and must change
 * together: tag length, tag, entry count, then per entry the name length, UTF-16 name, size,
 * offset, flag and reserved field, with numbers in little-endian order.
 */
#include "Core/File/Archiver.h"

#include "Core/Base/Log.h"
#include "Core/File/FileStream.h"
#include "Platform/Win32/Utf8.h"

#include <memory>
#include <set>

namespace file
{
namespace
{
// Fixed bytes of an entry besides its name: length, size, offset, flag, reserved.
constexpr uint64_t kEntryFixedSize = 4 + 4 + 4 + 1 + 4;

uint32_t Le32(const uint8_t* p)
{
    // The top byte is widened first because shifting it by 24 as an int could reach the sign bit.
    // Bytes 10 02 00 00 (hex) give 0x210.
    return static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool ReadExactly(base::Stream& stream, void* buffer, unsigned count)
{
    return stream.Read(buffer, count) == count;
}

bool ReadU32(base::Stream& stream, uint32_t* value)
{
    uint8_t bytes[4];
    if (!ReadExactly(stream, bytes, 4))
        return false;
    *value = Le32(bytes);
    return true;
}

bool WriteBytes(base::Stream& stream, const void* data, unsigned count)
{
    return stream.Write(data, count) == count;
}

bool WriteU32(base::Stream& stream, uint32_t value)
{
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteBytes(stream, bytes, 4);
}

// Lets a check record its reason and fail in one statement; why may be null.
LWResultEnum Damaged(std::string* why, const char* what)
{
    if (why)
        *why = what;
    return LWResultEnum::Error;
}
}

Archiver::Archiver(const std::wstring& prefix, const std::wstring& archiveFile, FileContainer* parent)
    : mParent(parent), mPrefix(prefix), mArchiveFile(archiveFile)
{
    mPacked = true;
    file::FileStream stream;
    // This text stands when Open fails, as ReadIndex is then not run. A damaged archive does not
    // stop construction: entries read before the damage stay in mIndex.
    std::string why = "cannot open the file";
    if (Failed(stream.Open(FilePath(), FileAccessRead, FileOpenExisting)) ||
        Failed(ReadIndex(stream, mIndex, &why)))
        LW_LOG(L"Damaged archive '%s': %s; %u entries usable.\n")
            << FilePath() << win32::Utf8ToWide(why) << static_cast<unsigned>(mIndex.size());
}

LWResultEnum Archiver::ReadIndex(base::Stream& stream, ArchiveIndex& index, std::string* why)
{
    const uint64_t fileSize = stream.Size();
    uint32_t tagLength = 0;
    char tag[kTagLength];
    // The stored length is compared before the tag is read, so a number from the file never
    // decides how much goes into the fixed buffer.
    if (!ReadU32(stream, &tagLength) || tagLength != kTagLength || !ReadExactly(stream, tag, kTagLength) ||
        std::string(tag, kTagLength) != kTag)
        return Damaged(why, "not an lwpack archive");
    uint32_t count = 0;
    if (!ReadU32(stream, &count))
        return Damaged(why, "header cut short");
    // Follows the read position by hand, assuming the stream starts at its beginning. It never
    // passes fileSize, which keeps the unsigned fileSize - position from wrapping.
    uint64_t position = 4 + kTagLength + 4;
    // Each entry must fit in what is left of the file, which also bounds a
    // damaged count: the loop ends at the first entry that does not fit.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t nameLength = 0;
        if (kEntryFixedSize > fileSize - position || !ReadU32(stream, &nameLength))
            return Damaged(why, "header cut short");
        position += 4;
        // The buffers below are sized from this length, so it is tested first. The 13 fixed bytes
        // after the name must fit too: a name of 5 units needs 10 + 13 = 23 bytes. 2ull keeps the
        // product in 64 bits.
        if (2ull * nameLength + kEntryFixedSize - 4 > fileSize - position)
            return Damaged(why, "name length beyond the end of the file");
        std::u16string name(nameLength, u'\0');
        std::vector<uint8_t> nameBytes(2ull * nameLength);
        uint8_t fields[13];
        if (!ReadExactly(stream, nameBytes.data(), 2 * nameLength) || !ReadExactly(stream, fields, sizeof(fields)))
            return Damaged(why, "header cut short");
        position += 2ull * nameLength + sizeof(fields);
        for (uint32_t c = 0; c < nameLength; ++c)
            name[c] = static_cast<char16_t>(nameBytes[2 * c] | nameBytes[2 * c + 1] << 8);
        ArchiveEntry entry;
        entry.size = Le32(fields);
        entry.offset = Le32(fields + 4);
        entry.flag = fields[8];
        entry.reserved = Le32(fields + 9);
        // Added in 64 bits, so a large offset and size cannot wrap to a small sum. Data may end
        // exactly at the end of the file.
        if (static_cast<uint64_t>(entry.offset) + entry.size > fileSize)
            return Damaged(why, "file data beyond the end of the archive");
        index.emplace(win32::Utf16ToWide(name), entry); // the first of two equal names stays
    }
    return LWResultEnum::Ok;
}

LWResultEnum Archiver::WriteIndex(base::Stream& stream, const ArchiveIndex& index)
{
    bool ok = WriteU32(stream, kTagLength) && WriteBytes(stream, kTag, kTagLength) &&
              WriteU32(stream, static_cast<uint32_t>(index.size()));
    // Testing ok here ends the loop at the first short write.
    for (auto it = index.begin(); ok && it != index.end(); ++it)
    {
        std::u16string name = win32::WideToUtf16(it->first);
        std::vector<uint8_t> bytes;
        for (char16_t c : name)
        {
            bytes.push_back(static_cast<uint8_t>(c));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        const ArchiveEntry& entry = it->second;
        // The length counts UTF-16 units, not characters: one outside the basic plane counts as
        // two. ReadIndex reads two bytes per unit.
        ok = WriteU32(stream, static_cast<uint32_t>(name.size())) &&
             WriteBytes(stream, bytes.data(), static_cast<unsigned>(bytes.size())) && WriteU32(stream, entry.size) &&
             WriteU32(stream, entry.offset) && WriteBytes(stream, &entry.flag, 1) && WriteU32(stream, entry.reserved);
    }
    return ok ? LWResultEnum::Ok : LWResultEnum::Error;
}

// Must equal what WriteIndex writes, byte for byte, because the packer places the first file's
// data at this offset. An entry named "a/b" adds 17 + 2 * 3 = 23 bytes.
uint64_t Archiver::GetIndexSize(const ArchiveIndex& index)
{
    uint64_t size = 4 + kTagLength + 4;
    for (const auto& [name, entry] : index)
        size += kEntryFixedSize + 2 * win32::WideToUtf16(name).size();
    return size;
}

// The result points into mIndex and is valid only while that entry stays there; null when the name
// is unknown.
const ArchiveEntry* Archiver::Find(const std::wstring& name) const
{
    auto it = mIndex.find(name);
    return it == mIndex.end() ? nullptr : &it->second;
}

std::wstring Archiver::FilePath() const
{
    // The parent is used without a check, already during construction, so it must not be null and
    // must outlive this object.
    return mParent->GetRootPath() + mArchiveFile;
}

// Opens the archive anew for each call, so two streams do not share a read position. An unknown
// name and a failed open both give null.
std::unique_ptr<base::Stream> Archiver::OpenStream(const std::wstring& name)
{
    const ArchiveEntry* entry = Find(name);
    if (!entry)
        return nullptr;
    auto file = std::make_unique<file::FileStream>();
    if (Failed(file->Open(FilePath(), FileAccessRead, FileOpenExisting)))
        return nullptr;
    // release() ends the ownership held here; from then on the frame has the pointer.
    return std::make_unique<base::FrameStream>(file.release(), true, entry->offset, entry->size);
}

std::unique_ptr<base::StreamCreator> Archiver::CreateStreamCreator(const std::wstring& name)
{
    const ArchiveEntry* entry = Find(name);
    // Only an unknown name gives null; no open result is checked at this point.
    if (!entry)
        return nullptr;
    return std::make_unique<base::FrameStreamCreator>(
        new file::FileStreamCreator(FilePath(), FileAccessRead, FileOpenExisting), true, entry->offset, entry->size);
}

std::wstring Archiver::GetRootPath()
{
    return mParent->GetRootPath() + mPrefix;
}

void Archiver::DoListFiles(const std::wstring& base, const std::wstring& folder, const std::wstring& relativePart,
                           bool recursive, std::vector<std::wstring>& names, bool relativeNames)
{
    const std::wstring prefix = folder + relativePart;
    // Keys are sorted, so those sharing the prefix are neighbours and the loop can stop at the
    // first that differs. With prefix "ui/", the key "ui/a/b.txt" leaves "a/b.txt", which is
    // passed over unless recursive is set.
    for (auto it = mIndex.lower_bound(prefix); it != mIndex.end() && it->first.starts_with(prefix); ++it)
    {
        std::wstring remainder = it->first.substr(prefix.size());
        if (!recursive && remainder.find(L'/') != std::wstring::npos)
            continue;
        names.push_back(relativeNames ? remainder : base + remainder);
    }
}

void Archiver::DoListFolders(const std::wstring& base, const std::wstring& folder, std::vector<std::wstring>& names,
                             bool relativeNames)
{
    // Folders are derived from file names, and the set keeps each once: under "ui/", both "ui/a/1"
    // and "ui/a/b/2" yield "a".
    std::set<std::wstring> folders;
    for (auto it = mIndex.lower_bound(folder); it != mIndex.end() && it->first.starts_with(folder); ++it)
    {
        size_t slash = it->first.find(L'/', folder.size());
        if (slash != std::wstring::npos)
            folders.insert(it->first.substr(folder.size(), slash - folder.size()));
    }
    for (const std::wstring& name : folders)
        names.push_back(relativeNames ? name : base + name);
}

bool Archiver::DoFileExists(const std::wstring& name, const std::wstring* extensions, int count, int* index)
{
    if (count == 0)
        return Find(name) != nullptr;
    // With extensions given, the bare name is not tried. The first match in array order wins, and
    // index is left untouched when there is none.
    for (int i = 0; i < count; ++i)
        if (Find(name + extensions[i]))
        {
            if (index)
                *index = i;
            return true;
        }
    return false;
}

bool Archiver::DoFolderExists(const std::wstring& path)
{
    // The slash keeps "ui" from matching "ui2/x". A folder exists only through the files in it, so
    // an empty one is not found.
    const std::wstring prefix = path + L"/";
    auto it = mIndex.lower_bound(prefix);
    return it != mIndex.end() && it->first.starts_with(prefix);
}
}
