/*
 * Lets one holder at a time own a key, using flock on a file named after the key's hash, and
 * passes restore requests over a Unix socket beside it. Acquire takes the lock before it touches
 * the socket file, so only the lock's holder replaces it. A requester just connects, and the
 * holder counts the connections when it polls TakeRestoreRequests. No data is exchanged.
 */
#include "Platform/Win32/InstanceLock.h"

#include "Platform/Win32/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace win32
{
namespace
{
bool IsPrivateFolder(const std::string& path)
{
    // lstat does not follow a symbolic link, so a link to a folder is refused. The mask rejects
    // write access for group or others: mode 0755 passes and 0775 fails.
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 022) == 0;
}

// The folder of the lock files, or empty when there is none we can trust.
std::string LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime))
        return runtime;
    const std::string fallback = "/tmp/lw-" + std::to_string(getuid());
    // The result is ignored because the folder may exist already; the check below decides either
    // way.
    mkdir(fallback.c_str(), 0700);
    return IsPrivateFolder(fallback) ? fallback : std::string();
}

// Keys are hashed so that any title gives a short, safe file name.
std::string KeyPath(const std::wstring& key, const char* suffix)
{
    const std::string folder = LockFolder();
    if (folder.empty())
        return {};
    // Each process must compute the same hash for a key, or they would look at different files.
    // The suffix alone separates the lock file from the socket.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : WideToUtf8(key))
        hash = (hash ^ c) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof(name), "/lw-window-%016llx%s", (unsigned long long)hash, suffix);
    return folder + name;
}

bool MakeSocketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // An equal size is refused too, since the path needs room for its terminating zero, which the
    // memset supplies.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

int OpenLockFile(const std::string& path)
{
    if (path.empty())
        return -1;
    // Without O_CLOEXEC a program started from here would inherit the descriptor and keep the lock
    // after Release.
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}
}

InstanceLock::~InstanceLock()
{
    Release();
}

bool InstanceLock::Acquire(const std::wstring& key)
{
    // Whatever this object held is given up first, so a failed call leaves it holding nothing.
    Release();
    const int fd = OpenLockFile(KeyPath(key, ".lock"));
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        return false;
    }
    mLockFd = fd;

    // Holding the lock, a socket file left by a crashed holder can go.
    const std::string socketPath = KeyPath(key, ".sock");
    sockaddr_un address;
    // From here on a failure still returns true: the key is held, but mListenFd stays -1 and no
    // restore requests can arrive.
    if (!MakeSocketAddress(socketPath, address))
        return true;
    unlink(socketPath.c_str());
    // TakeRestoreRequests relies on the non-blocking listener to end its loop once no connection
    // is waiting.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return true;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 4) != 0)
    {
        close(listener);
        return true;
    }
    mListenFd = listener;
    return true;
}

void InstanceLock::Release()
{
    if (mListenFd >= 0)
        close(mListenFd);
    // Closing the descriptor drops the lock. The file stays on disk, which does no harm because
    // the lock counts, not the file's existence.
    if (mLockFd >= 0)
        close(mLockFd);
    mListenFd = -1;
    mLockFd = -1;
}

int InstanceLock::TakeRestoreRequests()
{
    int count = 0;
    if (mListenFd < 0)
        return 0;
    for (;;)
    {
        const int connection = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return count;
        close(connection);
        ++count;
    }
}

bool InstanceLock::IsHeldByAnyone(const std::wstring& key)
{
    const std::string path = KeyPath(key, ".lock");
    if (path.empty())
        return false;
    // Without O_CREAT, a missing file simply means that nobody holds the key.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // flock locks belong to open files, so this probe conflicts even with a
    // holder in this same process.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

bool InstanceLock::RequestRestore(const std::wstring& key)
{
    sockaddr_un address;
    if (!MakeSocketAddress(KeyPath(key, ".sock"), address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // connect succeeds once the connection is queued, before the holder accepts it, so true does
    // not mean the window is back yet.
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}
}
