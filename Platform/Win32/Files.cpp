/*
 * Implements Win32 file, search and directory calls on POSIX ones. Paths pass through
 * ToNativePath, and failures are translated from errno into a last-error code. Open files and
 * searches are kernel objects behind handles: CreateFileW and FindFirstFileW wrap them, and later
 * calls unwrap the handle and check its dynamic type before use. A search collects its matches up
 * front, so FindNextFileW just walks a stored list.
 */
#include "Platform/Win32/Files.h"

#include "Platform/Win32/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Owns the descriptor: destroying the object closes it, and -1 means there is nothing to close.
struct FileObject : KernelObject
{
    int fd = -1;
    ~FileObject() override
    {
        if (fd >= 0)
            close(fd);
    }
};

struct FindEntry
{
    std::wstring name;
    bool directory = false;
    uint64_t size = 0;
};

// A snapshot of the matches, taken by FindFirstFileW; next is the index of the entry FindNextFileW
// hands out. Files created or deleted later do not change it.
struct FindObject : KernelObject
{
    std::vector<FindEntry> entries;
    size_t next = 0;
};

std::string ToNativePath(LPCWSTR path)
{
    std::wstring wide(path ? path : L"");
    std::replace(wide.begin(), wide.end(), L'\\', L'/');
    return win32::WideToUtf8(wide);
}

DWORD ErrorFromErrno(int error)
{
    switch (error)
    {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
    }
}

// Must run before another call can change errno. Returns FALSE so that callers can return its
// result directly.
BOOL FailWithErrno()
{
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

// The cast yields null for a handle to another kind of object, such as a search, so both cases end
// in ERROR_INVALID_HANDLE.
FileObject* ToFile(HANDLE handle)
{
    FileObject* file = dynamic_cast<FileObject*>(UnwrapKernelObject(handle));
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// Case-sensitive match of the whole name. A '*' tries the rest of the pattern at each remaining
// position, the end included: "*.png" on "a.png" fails at "a.png" and succeeds at ".png".
bool MatchesPattern(const wchar_t* pattern, const wchar_t* name)
{
    for (; *pattern; ++pattern, ++name)
    {
        if (*pattern == L'*')
        {
            for (const wchar_t* rest = name;; ++rest)
            {
                if (MatchesPattern(pattern + 1, rest))
                    return true;
                if (!*rest)
                    return false;
            }
        }
        if (!*name || (*pattern != L'?' && *pattern != *name))
            return false;
    }
    return !*name;
}

void FillFindData(const FindEntry& entry, WIN32_FIND_DATAW* data)
{
    data->dwFileAttributes = entry.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // A size of 0x140000000 is split into high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size);
    // Longer names are cut to leave room for the terminator in the fixed-size array.
    size_t length = std::min(entry.name.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy_n(entry.name.begin(), length, data->cFileName);
    data->cFileName[length] = L'\0';
}

bool StatEntry(const std::string& path, FindEntry& entry)
{
    struct stat info;
    // stat follows symbolic links, so a link is described by its target and a dangling one fails.
    if (stat(path.c_str(), &info) != 0)
        return false;
    entry.directory = S_ISDIR(info.st_mode);
    entry.size = entry.directory ? 0 : static_cast<uint64_t>(info.st_size);
    return true;
}

// Maps access and creation mode to open flags. Truncation is requested just with write access,
// because O_TRUNC on a read-only open is undefined in POSIX. Modes without O_CREAT fail when the
// file is missing.
int OpenFlags(DWORD access, DWORD creation, bool* valid)
{
    *valid = true;
    int flags = O_CLOEXEC;
    bool read = (access & GENERIC_READ) != 0;
    bool write = (access & GENERIC_WRITE) != 0;
    flags |= write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (creation)
    {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | (write ? O_TRUNC : 0); break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= write ? O_TRUNC : 0; break;
    default: *valid = false; break;
    }
    return flags;
}
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile)
{
    bool valid = false;
    int flags = OpenFlags(desiredAccess, creationDisposition, &valid);
    if (!valid)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The process umask further restricts the 0666 permissions of a new file.
    int fd = open(ToNativePath(fileName).c_str(), flags, 0666);
    if (fd < 0)
    {
        FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    // Folders are not files here, as on Windows.
    struct stat info;
    // open accepts a folder for reading, so the check has to follow on the descriptor.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    FileObject* file = new FileObject;
    file->fd = fd;
    SetLastError(ERROR_SUCCESS);
    return WrapKernelObject(file);
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped)
{
    if (bytesRead)
        *bytesRead = 0;
    FileObject* file = ToFile(handle);
    if (!file)
        return FALSE;
    DWORD done = 0;
    // read may return less than asked, so it repeats until the request is filled or the file ends.
    // Asking for 100 bytes with 60 left returns TRUE and a count of 60; callers must compare the
    // count to notice a short read.
    while (done < bytesToRead)
    {
        ssize_t n = read(file->fd, static_cast<char*>(buffer) + done, bytesToRead - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailWithErrno();
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
        if (bytesRead)
            *bytesRead = done;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void* overlapped)
{
    if (bytesWritten)
        *bytesWritten = 0;
    FileObject* file = ToFile(handle);
    if (!file)
        return FALSE;
    DWORD done = 0;
    while (done < bytesToWrite)
    {
        ssize_t n = write(file->fd, static_cast<const char*>(buffer) + done, bytesToWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress is reported as a full disk rather than retried without
        // end.
        if (n <= 0)
            return n < 0 ? FailWithErrno() : (SetLastError(ERROR_DISK_FULL), FALSE);
        done += static_cast<DWORD>(n);
        if (bytesWritten)
            *bytesWritten = done;
    }
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distanceToMove, LONG* distanceToMoveHigh, DWORD moveMethod)
{
    FileObject* file = ToFile(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // With a high part the two halves form one signed 64-bit distance: high -1 and low -16 give
    // -16. Without one, the 32-bit distance is sign-extended.
    int64_t distance = distanceToMoveHigh
        ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceToMoveHigh)) << 32) |
                               static_cast<uint32_t>(distanceToMove))
        : distanceToMove;
    if (moveMethod > FILE_END)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    // The start is resolved to an absolute offset so that a target before the file's start gets
    // its own error code: position 10 moved by -20 gives -10 and ERROR_NEGATIVE_SEEK.
    off_t base = whence == SEEK_SET ? 0 : lseek(file->fd, 0, whence);
    if (base < 0 || base + distance < 0)
    {
        SetLastError(base < 0 ? ErrorFromErrno(errno) : ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    off_t position = lseek(file->fd, static_cast<off_t>(base + distance), SEEK_SET);
    if (position < 0)
    {
        FailWithErrno();
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceToMoveHigh)
        *distanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
    // The low half of a valid position can equal INVALID_SET_FILE_POINTER, so callers tell the two
    // apart by the cleared last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE handle, DWORD* fileSizeHigh)
{
    FileObject* file = ToFile(handle);
    struct stat info;
    if (!file || fstat(file->fd, &info) != 0)
    {
        // For a bad handle, ToFile has already set the error.
        if (file)
            FailWithErrno();
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (fileSizeHigh)
        *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // Cleared because a size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE handle)
{
    FileObject* file = ToFile(handle);
    if (!file)
        return FALSE;
    return fsync(file->fd) == 0 ? TRUE : FailWithErrno();
}

HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* findData)
{
    std::string path = ToNativePath(fileName);
    // "data/" looks up the folder itself, not its contents; a lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    std::wstring pattern = win32::Utf8ToWide(slash == std::string::npos ? path : path.substr(slash + 1));

    FindObject* find = new FindObject;
    // Without wildcards a single stat replaces the folder scan.
    if (pattern.find_first_of(L"*?") == std::wstring::npos)
    {
        FindEntry entry;
        entry.name = pattern;
        if (StatEntry(path, entry))
            find->entries.push_back(entry);
    }
    else if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* item = readdir(dir))
        {
            FindEntry entry;
            entry.name = win32::Utf8ToWide(item->d_name);
            // An entry that matches but can't be examined, for example because it has just been
            // deleted, is left out. "." and ".." are listed when the pattern fits them.
            if (MatchesPattern(pattern.c_str(), entry.name.c_str()) &&
                StatEntry(folder + "/" + item->d_name, entry))
                find->entries.push_back(entry);
        }
        closedir(dir);
    }
    if (find->entries.empty())
    {
        delete find;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // readdir gives no particular order; sorting makes the results repeatable.
    std::sort(find->entries.begin(), find->entries.end(),
              [](const FindEntry& a, const FindEntry& b) { return a.name < b.name; });
    FillFindData(find->entries[0], findData);
    // Entry 0 has just been handed out.
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return WrapKernelObject(find);
}

BOOL FindNextFileW(HANDLE findFile, WIN32_FIND_DATAW* findData)
{
    FindObject* find = dynamic_cast<FindObject*>(UnwrapKernelObject(findFile));
    if (!find)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Running out of entries leaves the handle open; the caller still ends the search with
    // FindClose.
    if (find->next >= find->entries.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    FillFindData(find->entries[find->next++], findData);
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    // Keeps a file handle passed by mistake from being closed here.
    if (!dynamic_cast<FindObject*>(UnwrapKernelObject(findFile)))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(findFile);
}

BOOL CreateDirectoryW(LPCWSTR pathName, void* securityAttributes)
{
    if (mkdir(ToNativePath(pathName).c_str(), 0777) == 0)
        return TRUE;
    // Handled apart because ErrorFromErrno would turn EEXIST into ERROR_FILE_EXISTS.
    if (errno == EEXIST)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return FailWithErrno();
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    std::string path = ToNativePath(fileName);
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return unlink(path.c_str()) == 0 ? TRUE : FailWithErrno();
}

BOOL SetCurrentDirectoryW(LPCWSTR pathName)
{
    // The working directory belongs to the whole process, so this changes how relative paths
    // resolve in other threads too.
    return chdir(ToNativePath(pathName).c_str()) == 0 ? TRUE : FailWithErrno();
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags)
{
    std::string from = ToNativePath(existingFileName);
    std::string to = ToNativePath(newFileName);
    struct stat info;
    // rename replaces an existing target silently, so its presence is tested first. lstat also
    // counts a dangling link as existing.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(to.c_str(), &info) == 0)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // There is no copy fallback: a move to another file system fails, with ERROR_GEN_FAILURE.
    if (rename(from.c_str(), to.c_str()) != 0)
        return FailWithErrno();
    if (flags & MOVEFILE_WRITE_THROUGH)
    {
        // Make the new name itself durable: sync the folder that holds it.
        size_t slash = to.rfind('/');
        std::string folder = slash == std::string::npos ? std::string(".") : to.substr(0, slash + 1);
        int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Failing to open or sync the folder does not change the result, since the rename has
        // already taken place.
        if (fd >= 0)
        {
            fsync(fd);
            close(fd);
        }
    }
    return TRUE;
}
