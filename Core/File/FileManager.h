#pragma once

// Every path the program reads goes through the file manager: paths under a
// mounted prefix come from that prefix's archive while its file exists, any
// other path names a loose file under the data root (the working folder).

#include "Core/Base/Singletone.h"
#include "Core/File/Container.h"

#include <map>
#include <string>
#include <vector>

namespace file
{
// Loose files relative to the working folder. Listings come back in ascending
// name order, the order archives list in.
class FileManagerWin32 : public FileContainer
{
public:
    std::unique_ptr<base::Stream> OpenStream(const std::wstring& path) override;
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const std::wstring& path) override;

    LWResultEnum CreateFolder(const std::wstring& path);
    LWResultEnum DeleteFile(const std::wstring& path);
    LWResultEnum SetCurrentFolder(const std::wstring& path);

    // The loose files only, even where an archive is mounted: what the pack
    // tool packs.
    void ListLooseFiles(const std::wstring& path, bool recursive, std::vector<std::wstring>& names, bool relativeNames);

protected:
    void DoListFiles(const std::wstring& base, const std::wstring& folder, const std::wstring& relativePart,
                     bool recursive, std::vector<std::wstring>& names, bool relativeNames) override;
    void DoListFolders(const std::wstring& base, const std::wstring& folder, std::vector<std::wstring>& names,
                       bool relativeNames) override;
    bool DoFileExists(const std::wstring& path, const std::wstring* extensions, int count, int* index) override;
    bool DoFolderExists(const std::wstring& path) override;
};

class FileManager : public base::Singletone<FileManager>, public FileManagerWin32
{
public:
    ~FileManager() override;

    std::wstring GetRootPath() override { return std::wstring(); }

    // Path prefix -> archive file name, walked in ascending prefix order. Filled
    // before the first path operation ("pz/" -> "data.dat").
    std::map<std::wstring, std::wstring> mMounts;
    float mImageScale = 1.0f; // applied to the rectangles of layer documents
    float mFontScale = 1.0f;  // handed to bitmap fonts
};

// The whole file through the file manager, up to its first NUL byte; empty
// when the file is missing or cannot be read whole.
std::string readFileToString(const std::wstring& path);
}
