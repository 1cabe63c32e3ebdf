#pragma once

// A layer document as a folder: "layers.xml" describes the images, which are
// files in the folder or regions of atlas images beside it.
//
//   <Layers>
//     <Layer name="btn/play" x="10" y="20" width="30" height="40" opacity="255" ind="3"
//            atlas="atlas0.png" tu1="0.25" tv1="0.5" tu2="0.75" tv2="1.0"/>
//   </Layers>

#include "Core/File/ImageContainer.h"

#include <map>

namespace file
{
class PsdFolder : public ImageContainer
{
public:
    // A missing or unreadable "layers.xml" gives an empty container.
    PsdFolder(const std::wstring& name, FileContainer* parent);

    std::unique_ptr<base::Stream> OpenStream(const std::wstring& path) override;
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const std::wstring& path) override;

    std::unique_ptr<ImageFileInfo> OpenImage(const std::wstring& name, const std::wstring* extensions = nullptr,
                                             int count = 0, int* index = nullptr) override;
    const base::ImageInfo* FindImageInfo(const std::wstring& name) override;
    const base::ImageInfo* GetImageInfoAt(int i) override { return mOrder[static_cast<size_t>(i)]; }
    int GetImageCount() override { return static_cast<int>(mOrder.size()); }
    void ListImages(const std::wstring& folder, bool recursive, std::vector<std::wstring>& names,
                    bool relativeNames) override;
    void ListFolders(const std::wstring& folder, std::vector<std::wstring>& names) override;
    bool HasImage(const std::wstring& name) override;
    bool FileExists(const std::wstring& name) override;
    bool HasFolder(const std::wstring& path) override;

private:
    void Parse(const std::string& text);

    std::map<std::wstring, base::ImageInfo> mImages;
    std::vector<const base::ImageInfo*> mOrder;
};
}
