#pragma once

// The per-user folder (<AppData>/Brasko/MossgateRampart/): "profiles.xml" and
// the log live there. Reads go through the file manager with the root in front.

#include "Core/Base/Singletone.h"
#include "Core/File/Container.h"

#include <string>

namespace file
{
class UserDataFileContainerWin32 : public FileContainer
{
public:
    // Stores the root (ending in '/') and creates its missing folders.
    LWResultEnum SetRootPath(const std::wstring& root);
    std::wstring GetRootPath() override { return mRoot; }

    std::unique_ptr<base::Stream> OpenStream(const std::wstring& path) override;
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const std::wstring& path) override;

protected:
    void DoListFiles(const std::wstring& base, const std::wstring& folder, const std::wstring& relativePart,
                     bool recursive, std::vector<std::wstring>& names, bool relativeNames) override;
    void DoListFolders(const std::wstring& base, const std::wstring& folder, std::vector<std::wstring>& names,
                       bool relativeNames) override;
    bool DoFileExists(const std::wstring& path, const std::wstring* extensions, int count, int* index) override;
    bool DoFolderExists(const std::wstring& path) override;

    std::wstring mRoot;
};

class UserDataFileContainer : public UserDataFileContainerWin32, public base::Singletone<UserDataFileContainer>
{
public:
    // Reads go through the file manager, which must outlive this container.
    std::vector<base::SingletoneBase*> GetDependencies() override;
};
}
