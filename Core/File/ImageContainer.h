#pragma once

// A layer document opened as a container: a named set of images, each with
// its description (rectangle, opacity, atlas region...). Two forms: a folder
// described by "layers.xml" (PsdFolder) and a layered .psd file (PsdFile).

#include "Core/Base/ImageInfo.h"
#include "Core/File/Container.h"
#include "Core/File/FileInfo.h"

#include <string>
#include <vector>

namespace file
{
class FileContainer;

// The suffixes tried, in order, after an image named without one; the first
// is empty, so the name as given is tried first.
constexpr int kImageSuffixCount = 6;
extern const std::wstring kImageSuffixes[kImageSuffixCount];

// What OpenImage finds: the file information plus the image's description.
class ImageFileInfo : public FileInfo, public base::ImageInfo
{
public:
    ImageFileInfo(const std::wstring& name, const std::wstring& fullPath, Container* container, bool packed,
                  const base::ImageInfo& info)
        : FileInfo(name, fullPath, container, packed), base::ImageInfo(info)
    {
    }
};

class ImageContainer : public Container
{
public:
    ImageContainer(const std::wstring& name, FileContainer* parent) : mName(name), mParent(parent) {}

    std::unique_ptr<FileInfo> Open(const std::wstring& path, const std::wstring* extensions = nullptr, int count = 0,
                                   int* index = nullptr) override
    {
        return OpenImage(path, extensions, count, index);
    }
    // The parent's root, the document's name and '/'.
    std::wstring GetRootPath() override;

    // The image of exactly this name, or null.
    virtual std::unique_ptr<ImageFileInfo> OpenImage(const std::wstring& name, const std::wstring* extensions = nullptr,
                                                     int count = 0, int* index = nullptr) = 0;
    virtual const base::ImageInfo* FindImageInfo(const std::wstring& name) = 0;
    // In file order; i must be below the count.
    virtual const base::ImageInfo* GetImageInfoAt(int i) = 0;
    virtual int GetImageCount() = 0;
    virtual void ListImages(const std::wstring& folder, bool recursive, std::vector<std::wstring>& names,
                            bool relativeNames) = 0;
    virtual void ListFolders(const std::wstring& folder, std::vector<std::wstring>& names) = 0;
    virtual bool HasImage(const std::wstring& name) = 0;
    virtual bool FileExists(const std::wstring& name) = 0;
    virtual bool HasFolder(const std::wstring& path) = 0;

protected:
    std::wstring mName;     // relative to the parent
    FileContainer* mParent; // not owned
};
}
