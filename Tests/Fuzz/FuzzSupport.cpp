/*
 * Gives fuzz targets a scratch folder on disk and optional game data. The first call that needs
 * the folder builds a function-local static, which creates the directory and points the per-user
 * container at it; failure of either step aborts the process. Mounting the data archive is
 * independent of the folder.
 */
#include "Tests/Fuzz/FuzzSupport.h"

#include "Core/File/FileManager.h"
#include "Core/File/UserDataFileContainer.h"
#include "Platform/Win32/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz
{
namespace
{
struct Folder
{
    Folder()
    {
        // Shared memory where there is some: the targets write a file per input.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "lwfuzz-XXXXXX").string();
        // Replaces the six X's in place, so pattern holds the real name afterwards.
        if (!mkdtemp(pattern.data()))
        {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern + "/";
        if (Failed(file::UserDataFileContainer::Instance()->SetRootPath(win32::Utf8ToWide(path))))
        {
            std::fprintf(stderr, "cannot root the per-user container at %s\n", path.c_str());
            std::abort();
        }
    }
    ~Folder()
    {
        // The error_code overload reports failures here instead of throwing out of a destructor,
        // which would terminate the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};
}

const std::string& WorkFolder()
{
    static Folder folder;
    return folder.path;
}

file::UserDataFileContainer& WorkContainer()
{
    // Called for its side effect: the container must be rooted before it is handed out.
    WorkFolder();
    return *file::UserDataFileContainer::Instance();
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    // Plain concatenation, relying on the folder path's trailing slash.
    const std::filesystem::path path = WorkFolder() + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void MountDefaultData()
{
    const char* root = std::getenv("LW_FUZZ_DATA");
    // A path cannot be built from a null pointer, hence the substitute; the check below still
    // rejects an unset variable.
    const std::filesystem::path archive = std::filesystem::path(root ? root : "") / "data.dat";
    if (!root || !std::filesystem::is_regular_file(archive))
    {
        std::fprintf(stderr, "LW_FUZZ_DATA names no data root with data.dat: the target runs without data\n");
        return;
    }
    file::FileManager::Instance()->mMounts[L"pz/"] = win32::Utf8ToWide(std::filesystem::absolute(archive).string());
}
}
