/*
 * Writes a file under a temporary name and moves it into place once complete.
 */
#include "Core/File/SafeSave.h"

#include "Core/Base/Log.h"
#include "Core/File/FileHandleWin32.h"
#include "Platform/Win32/Files.h"

namespace file
{
std::wstring TemporaryPathFor(const std::wstring& path)
{
    // Staying in the same folder keeps both names on one volume, so the move is a rename.
    return path + L".tmp";
}

LWResultEnum CommitTemporaryFile(const std::wstring& temporaryPath, const std::wstring& path)
{
    if (MoveFileExW(temporaryPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LWResultEnum::Ok;
    LW_LOG(L"Cannot replace '%s' with the finished '%s'.\n") << path << temporaryPath;
    DeleteFileW(temporaryPath.c_str());
    return LWResultEnum::Error;
}

LWResultEnum SaveFileSafely(const std::wstring& path, const void* data, unsigned size)
{
    const std::wstring temporary = TemporaryPathFor(path);
    FileHandleWin32 file;
    unsigned written = 0;
    // A write that succeeds but stores fewer bytes than asked also counts as a failure.
    bool ok = !Failed(file.Open(temporary, FileAccessWrite, FileCreateAlways)) &&
              !Failed(file.Write(data, size, &written)) && written == size && !Failed(file.Flush());
    // Close stands first so that it runs even after an earlier failure; the file must be closed
    // before it is moved or deleted.
    ok = !Failed(file.Close()) && ok;
    if (!ok)
    {
        LW_LOG(L"Cannot write '%s'; '%s' is left as it was.\n") << temporary << path;
        DeleteFileW(temporary.c_str());
        return LWResultEnum::Error;
    }
    return CommitTemporaryFile(temporary, path);
}
}
