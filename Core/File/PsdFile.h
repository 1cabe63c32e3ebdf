#pragma once

// A layer document as a layered .psd file: every layer is an image whose
// pixels the document holds; folders of the document become name prefixes
// ("Group/icon"). Read from disk, relative to the working folder.

#include "Core/File/ImageContainer.h"
#include "Platform/Psd/Psd.h"

#include <map>

namespace file
{
class PsdFileLayer : public base::ImageInfo
{
public:
    const psd::Layer* mLayer = nullptr; // in the owning container's document
};

class PsdFile : public ImageContainer
{
public:
    // A document that cannot be loaded gives an empty container (and a log line).
    PsdFile(const std::wstring& path, FileContainer* parent);

    // A copy of the layer's 32-bit pixels, width x height x 4 bytes; null when
    // the path is not a layer.
    std::unique_ptr<base::Stream> OpenStream(const std::wstring& path) override;
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const std::wstring&) override { return nullptr; }

    std::unique_ptr<ImageFileInfo> OpenImage(const std::wstring& name, const std::wstring* extensions = nullptr,
                                             int count = 0, int* index = nullptr) override;
    const base::ImageInfo* FindImageInfo(const std::wstring& name) override;
    const base::ImageInfo* GetImageInfoAt(int i) override { return mOrder[static_cast<size_t>(i)]; }
    int GetImageCount() override { return static_cast<int>(mOrder.size()); }
    void ListImages(const std::wstring&, bool, std::vector<std::wstring>&, bool) override {}
    void ListFolders(const std::wstring&, std::vector<std::wstring>&) override {}
    bool HasImage(const std::wstring&) override { return false; }
    bool FileExists(const std::wstring&) override { return false; }
    bool HasFolder(const std::wstring&) override { return false; }

private:
    psd::Document mDocument;
    std::map<std::wstring, PsdFileLayer> mLayers;
    std::vector<const base::ImageInfo*> mOrder;
};
}
