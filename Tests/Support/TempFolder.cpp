/*
 * Gives a test its own folder on disk and reads and writes files in it. The constructor creates
 * it, WorkIn optionally enters it, and the destructor goes back before deleting everything.
 */
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace test
{
TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lwtest-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary folder";
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    if (!mPreviousWorkingFolder.empty())
        std::filesystem::current_path(mPreviousWorkingFolder);
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

void TempFolder::WorkIn()
{
    // Only the first call notes the old folder; a second would otherwise note this one.
    if (mPreviousWorkingFolder.empty())
        mPreviousWorkingFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(mPath);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    std::filesystem::path path = std::filesystem::path(mPath) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFolder::Read(const std::string& name) const
{
    // A missing file reads as an empty string.
    std::ifstream in(std::filesystem::path(mPath) / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool TempFolder::Exists(const std::string& name) const
{
    return std::filesystem::exists(std::filesystem::path(mPath) / name);
}
}
