// A layer document folder: "layers.xml" read by PsdFolder, then every image
// it describes looked up, opened and listed as the renderer does.

#include "Core/File/FileInfo.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/File/PsdFolder.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("doc/layers.xml", data, size);
    file::PsdFolder folder(L"doc", &fuzz::WorkContainer());
    for (int i = 0; i < folder.GetImageCount(); ++i)
    {
        const std::wstring name = folder.GetImageInfoAt(i)->mName;
        (void)folder.FindImageInfo(name);
        std::unique_ptr<file::ImageFileInfo> image(folder.OpenImage(name, file::kImageSuffixes, file::kImageSuffixCount));
    }
    std::vector<std::wstring> names;
    (void)folder.ListImages(L"", true, names, true);
    std::vector<std::wstring> folders;
    (void)folder.ListFolders(L"", folders);
    for (const std::wstring& sub : folders)
        (void)folder.HasFolder(sub);
    return 0;
}
