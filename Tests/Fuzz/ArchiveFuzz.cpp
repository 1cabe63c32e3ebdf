// The "lwpack" archive: its index as the file manager mounts it, then every
// entry it lists, read whole through a stream and through a stream creator.

#include "Core/Base/Stream.h"
#include "Core/File/Archiver.h"
#include "Core/File/UserDataFileContainer.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <memory>
#include <vector>

namespace
{
void ReadWhole(std::unique_ptr<base::Stream> stream)
{
    if (!stream)
        return;
    std::vector<unsigned char> bytes(stream->Size());
    stream->Read(bytes.data(), static_cast<unsigned>(bytes.size()));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("data.dat", data, size);
    file::Archiver archive(L"pz/", L"data.dat", &fuzz::WorkContainer());
    std::vector<std::wstring> names;
    (void)archive.ListFiles(L"", true, names, true); // always Ok
    std::vector<std::wstring> folders;
    (void)archive.ListFolders(L"", folders, true); // always Ok
    for (const std::wstring& name : names)
    {
        ReadWhole(archive.OpenStream(name));
        std::unique_ptr<base::StreamCreator> creator = archive.CreateStreamCreator(name);
        std::unique_ptr<base::Stream> created;
        if (creator && !Failed(creator->Create(created)))
            ReadWhole(std::move(created));
    }
    return 0;
}
