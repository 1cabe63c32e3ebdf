/*
 * Creates folder chains and reads whole text files through the FileManager singleton, so the text
 * can also come from a mounted archive. ReadTextFile only finds and opens the file; ReadTextStream
 * does the reading and trimming, for it and for streams opened elsewhere.
 */
#include "Core/File/FileHelpers.h"

#include "Core/Base/Path.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"

#include <cstring>
#include <memory>

namespace file
{
LWResultEnum CreateFolderPath(const std::wstring& path)
{
    return CreateFolderRecursive(base::RemoveTrailingSeparators(base::NormalizeFolderPath(path)));
}

LWResultEnum CreateFolderRecursive(const std::wstring& path)
{
    FileManager* files = FileManager::Instance();
    if (files->FolderExists(path))
        return LWResultEnum::Ok;
    // CreateFolder makes one level only, so parents come first: for "a/b/c" with just "a" present,
    // "a/b" is created and then "a/b/c".
    std::wstring parent = base::RemoveTrailingSeparators(base::GetFolder(path));
    if (!parent.empty())
    {
        LWResultEnum result = CreateFolderRecursive(parent);
        if (Failed(result))
            return result;
    }
    return files->CreateFolder(path);
}

std::string ReadTextFile(const std::wstring& path, bool* hadBom)
{
    if (hadBom)
        *hadBom = false;
    std::unique_ptr<FileInfo> info(FileManager::Instance()->Open(path));
    if (!info)
        return std::string();
    std::unique_ptr<base::Stream> stream(info->OpenStream());
    if (!stream)
        return std::string();
    return ReadTextStream(*stream, hadBom);
}

std::string ReadTextStream(base::Stream& stream, bool* hadBom)
{
    if (hadBom)
        *hadBom = false;
    unsigned size = stream.Size();
    std::string bytes(size, '\0');
    // The caller may already have read part of the stream.
    stream.Seek(0, base::SeekOrigin::Begin);
    if (stream.Read(bytes.data(), size) != size)
        return std::string();
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
        bytes.erase(0, 3);
        if (hadBom)
            *hadBom = true;
    }
    // std::string keeps a NUL after its last character, so strlen stops even in text without one.
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}
}
