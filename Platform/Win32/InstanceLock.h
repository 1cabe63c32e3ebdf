#pragma once

// One window per class and title across the processes of one user. The
// process whose window has a key holds a lock file for it and listens on a
// local socket beside it; another process sees the held lock and asks for the
// window back by connecting to the socket. Both files live in
// $XDG_RUNTIME_DIR, or else in a private folder /tmp/lw-<uid>.

#include <string>

namespace win32
{
class InstanceLock
{
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Takes the lock for the key and starts listening; false when another
    // holder has it or the folder is unusable.
    bool Acquire(const std::wstring& key);
    void Release();

    // Accepts the restore requests that arrived since the last call.
    int TakeRestoreRequests();

    // Whether some lock object (of any process) holds the key.
    static bool IsHeldByAnyone(const std::wstring& key);
    // Asks the holder of the key to bring its window back; false when nobody
    // listens.
    static bool RequestRestore(const std::wstring& key);

private:
    int mLockFd = -1;
    int mListenFd = -1;
};
}
