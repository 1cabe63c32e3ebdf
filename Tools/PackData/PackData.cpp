// Packs a folder of the data root into an lwpack archive at build time:
//     PackData <data root> <prefix> <archive>
// e.g. PackData build/data pz/ data.dat. The same files give the same bytes.

#include "Core/Base/Log.h"
#include "Core/File/ArchiveBuilder.h"
#include "Core/File/FileManager.h"
#include "Platform/Win32/Utf8.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: PackData <data root> <prefix> <archive>\n");
        return 2;
    }
    base::MainLog::Instance()->AttachPlainOutput(std::make_unique<base::LogDebugOutput>());
    file::FileManager* files = file::FileManager::Instance();
    if (Failed(files->SetCurrentFolder(win32::Utf8ToWide(argv[1]))))
    {
        std::fprintf(stderr, "PackData: cannot enter the data root '%s'\n", argv[1]);
        return 1;
    }
    if (Failed(file::BuildArchive(win32::Utf8ToWide(argv[2]), win32::Utf8ToWide(argv[3]))))
    {
        std::fprintf(stderr, "PackData: packing '%s' into '%s' failed\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
