#pragma once

// The interface every file container shares (the file manager, the per-user
// folder, archives, layer documents), and the mount-aware part of the
// folder-backed ones.

#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace file
{
class Archiver;
class FileInfo;
class ImageContainer;

class Container
{
public:
    virtual ~Container() = default;

    // count 0 tests the path itself; otherwise path + extensions[i] for
    // i = 0, 1, ... and the first existing file wins (its i goes to index).
    // Null when nothing exists.
    virtual std::unique_ptr<FileInfo> Open(const std::wstring& path, const std::wstring* extensions = nullptr,
                                           int count = 0, int* index = nullptr) = 0;
    // Null when the file cannot be opened.
    virtual std::unique_ptr<base::Stream> OpenStream(const std::wstring& path) = 0;
    virtual std::unique_ptr<base::StreamCreator> CreateStreamCreator(const std::wstring& path) = 0;
    virtual std::wstring GetRootPath() = 0;
};

// Every operation applies the file manager's mount table first: a path under
// a mounted prefix whose archive file this container holds is answered by that
// archive alone.
class FileContainer : public Container
{
public:
    // Both out of line, where an archive is a complete type.
    FileContainer();
    ~FileContainer() override;

    std::unique_ptr<FileInfo> Open(const std::wstring& path, const std::wstring* extensions = nullptr, int count = 0,
                                   int* index = nullptr) override;

    // Appends the files under a folder (normalised first): relative names, or
    // the normalised folder followed by the relative name.
    virtual void ListFiles(const std::wstring& path, bool recursive, std::vector<std::wstring>& names,
                           bool relativeNames);
    // Appends the direct sub-folders of a folder, without a trailing '/'.
    virtual void ListFolders(const std::wstring& path, std::vector<std::wstring>& names, bool relativeNames);
    virtual bool FileExists(const std::wstring& path, const std::wstring* extensions = nullptr, int count = 0,
                            int* index = nullptr);
    virtual bool FolderExists(const std::wstring& path);

    // The archive that answers for the path, with the path inside it through
    // rest; null when no mount applies.
    Archiver* FindMount(const std::wstring& path, std::wstring* rest);
    // A layer document by name: a folder with "layers.xml" wins over a .psd
    // file; null when neither exists.
    std::unique_ptr<ImageContainer> OpenImageContainer(const std::wstring& name);

    bool IsPacked() const { return mPacked; }

protected:
    // The container's own lookups, after the mount table found nothing.
    // base is the prefix of non-relative names; the folder to list is folder + relativePart.
    virtual void DoListFiles(const std::wstring& base, const std::wstring& folder, const std::wstring& relativePart,
                             bool recursive, std::vector<std::wstring>& names, bool relativeNames) = 0;
    virtual void DoListFolders(const std::wstring& base, const std::wstring& folder, std::vector<std::wstring>& names,
                               bool relativeNames) = 0;
    virtual bool DoFileExists(const std::wstring& path, const std::wstring* extensions, int count, int* index) = 0;
    virtual bool DoFolderExists(const std::wstring& path) = 0;

    bool mPacked = false;
    std::map<std::wstring, std::unique_ptr<Archiver>> mArchives; // by archive file name

private:
    void ListFilesUnder(const std::wstring& base, const std::wstring& folder, bool recursive,
                        std::vector<std::wstring>& names, bool relativeNames);
    void ListFoldersUnder(const std::wstring& base, const std::wstring& folder, std::vector<std::wstring>& names,
                          bool relativeNames);
};
}
