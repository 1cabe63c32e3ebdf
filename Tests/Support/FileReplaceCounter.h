#pragma once

// Counts the times a file is put in place by a rename, as every safe save
// does (write a temporary file, then rename it over the old one). Watches
// the file's folder through the kernel's file notifications, so the count
// is exactly the saves that reached the disk, with no hook in the saver.

#include <string>

namespace test
{
class FileReplaceCounter
{
public:
    // The folder must exist; the file need not.
    FileReplaceCounter(const std::string& folder, const std::string& fileName);
    ~FileReplaceCounter();
    FileReplaceCounter(const FileReplaceCounter&) = delete;
    FileReplaceCounter& operator=(const FileReplaceCounter&) = delete;

    // The renames onto the file since the last call.
    int Take();

private:
    int mFd = -1;
    std::string mFileName;
};
}
