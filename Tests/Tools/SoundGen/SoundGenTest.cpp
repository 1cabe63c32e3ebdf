// The game's sounds as the build writes them: the same bytes every run, and
// every file a sample the mixer decodes, neither silent nor clipping.

#include "Platform/Bass/Bass.h"
#include "Tests/Support/MixerOutput.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
const std::string kTool = std::string(LW_BINARY_DIR) + "/SoundGen";

std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SoundGenTest, WritesTheSameDecodableSoundsEveryRun)
{
    if (!std::filesystem::exists(kTool))
        GTEST_SKIP() << "SoundGen is not built";
    test::TempFolder folder;
    ASSERT_EQ(0, std::system((kTool + " " + folder / "one").c_str()));
    ASSERT_EQ(0, std::system((kTool + " " + folder / "two").c_str()));
    const std::vector<std::string> names = Files(folder / "one");
    ASSERT_EQ(names, Files(folder / "two"));
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.find("pz/data/music/") == 0; }),
        8);
    EXPECT_NE(std::find(names.begin(), names.end(), "pz/data/music/main_menu.ogg"), names.end());

    bass::SetManualRendering(true);
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const std::string bytes = folder.Read("one/" + name);
        EXPECT_EQ(bytes, folder.Read("two/" + name));
        HSAMPLE sample = BASS_SampleLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 1, 0);
        ASSERT_NE(sample, 0u);
        BASS_ChannelPlay(BASS_SampleGetChannel(sample, TRUE), TRUE);
        std::vector<float> out = test::RenderMix(4 * 44100);
        EXPECT_GT(test::LeftPower(out), 1e-4);
        EXPECT_LT(*std::max_element(out.begin(), out.end()), 1.0f);
        EXPECT_GT(*std::min_element(out.begin(), out.end()), -1.0f);
        BASS_SampleFree(sample);
    }
}

TEST(SoundGenTest, WithoutItsFolderArgumentItFails)
{
    if (!std::filesystem::exists(kTool))
        GTEST_SKIP() << "SoundGen is not built";
    EXPECT_NE(0, std::system((kTool + " 2>/dev/null").c_str()));
}
}
