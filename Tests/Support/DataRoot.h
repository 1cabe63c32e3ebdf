#pragma once

// Makes the build's data root (what the build draws, copies and packs) the
// working folder while the object lives, so code reads the game's own data
// by the paths the game uses. For test programs, which know LW_BINARY_DIR.

#include <filesystem>

namespace test
{
class WorkInDataRoot
{
public:
    WorkInDataRoot() : mPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(LW_BINARY_DIR "/data");
    }
    ~WorkInDataRoot() { std::filesystem::current_path(mPrevious); }
    WorkInDataRoot(const WorkInDataRoot&) = delete;
    WorkInDataRoot& operator=(const WorkInDataRoot&) = delete;

private:
    std::filesystem::path mPrevious;
};
}
