// A layered .psd file opened as a layer document (PsdFile reads it with the
// Psd layer), then every layer's pixels read through its stream.

#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"
#include "Core/File/PsdFile.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("doc.psd", data, size);
    file::PsdFile document(win32::Utf8ToWide(fuzz::WorkFolder() + "doc.psd"), file::FileManager::Instance());
    for (int i = 0; i < document.GetImageCount(); ++i)
    {
        const std::wstring name = document.GetImageInfoAt(i)->mName;
        std::unique_ptr<file::ImageFileInfo> image(document.OpenImage(name));
        std::unique_ptr<base::Stream> pixels(document.OpenStream(name));
        if (!pixels)
            continue;
        std::vector<unsigned char> bytes(pixels->Size());
        pixels->Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    }
    return 0;
}
