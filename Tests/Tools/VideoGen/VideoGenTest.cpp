// The intro video and its sound track as the build writes them: the same
// bytes every run, wherever it runs from.

#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
const std::string kTool = std::string(LW_BINARY_DIR) + "/VideoGen";

TEST(VideoGenTest, WritesTheSameVideoAndSoundEveryRun)
{
    if (!std::filesystem::exists(kTool))
        GTEST_SKIP() << "VideoGen is not built";
    test::TempFolder folder;
    ASSERT_EQ(0, std::system((kTool + " " + folder / "one").c_str()));
    // Another working folder and clock zone must not change a byte.
    ASSERT_EQ(0, std::system(("cd " + folder.Path() + " && TZ=Asia/Tokyo " + kTool + " two").c_str()));
    for (const char* name : {"pz/video/intro.ogv", "pz/video/intro.ogg"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = folder.Read(std::string("one/") + name);
        EXPECT_GT(bytes.size(), 1000u);
        EXPECT_EQ(bytes.substr(0, 4), "OggS");
        EXPECT_EQ(bytes, folder.Read(std::string("two/") + name));
    }
}

TEST(VideoGenTest, WithoutItsFolderArgumentItFails)
{
    if (!std::filesystem::exists(kTool))
        GTEST_SKIP() << "VideoGen is not built";
    EXPECT_NE(0, std::system((kTool + " 2>/dev/null").c_str()));
}
}
