// The game's sounds as the build writes them: the same bytes every run, and
// every file a sample the mixer decodes, neither silent nor clipping; the
// music pieces last and develop instead of repeating a bar.

#include "Platform/Bass/AudioDecoder.h"
#include "Platform/Bass/Bass.h"
#include "Tests/Support/MixerOutput.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace
{
const std::string kTool = std::string(LW_BINARY_DIR) + "/SoundGen";
constexpr int kRate = 44100;

std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The left channel of a whole file at its own rate, as the mixer decodes it.
std::vector<float> DecodeWhole(const std::string& bytes, int& rate)
{
    std::vector<float> left;
    std::unique_ptr<bass::Decoder> decoder =
        bass::OpenDecoder(std::make_unique<bass::MemorySource>(bytes.data(), bytes.size()));
    if (!decoder)
        return left;
    rate = decoder->Rate();
    std::vector<float> block(2 * 4096);
    while (int frames = decoder->Read(block.data(), 4096))
        for (int i = 0; i < frames; ++i)
            left.push_back(block[2 * i]);
    return left;
}

// The semitone (from A4) whose frequency is strongest in a window, among
// those from low to high, by the Goertzel filter.
int StrongestNote(const float* window, size_t count, int rate, int low, int high)
{
    int best = low;
    double bestPower = -1.0;
    for (int note = low; note <= high; ++note)
    {
        const double w = 2.0 * M_PI * 440.0 * std::pow(2.0, note / 12.0) / rate;
        const double k = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0;
        for (size_t i = 0; i < count; ++i)
        {
            const double s0 = window[i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        if (power > bestPower)
        {
            bestPower = power;
            best = note;
        }
    }
    return best;
}

// ctest runs each test in a process of its own: a test writes only the data
// roots it reads, each once per process.
class SoundGenTest : public ::testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        delete sFolder;
        sFolder = nullptr;
    }
    void SetUp() override
    {
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << "SoundGen is not built";
        if (!sFolder)
            sFolder = new test::TempFolder;
        bass::SetManualRendering(true);
    }
    // The data root the tool wrote under this name.
    static std::string Root(const std::string& name)
    {
        const std::string root = *sFolder / name;
        if (!std::filesystem::exists(root))
        {
            EXPECT_EQ(0, std::system((kTool + " " + root).c_str()));
        }
        return root;
    }

    static test::TempFolder* sFolder;
};
test::TempFolder* SoundGenTest::sFolder = nullptr;

TEST_F(SoundGenTest, WritesTheSameDecodableSoundsEveryRun)
{
    const std::vector<std::string> names = Files(Root("one"));
    ASSERT_EQ(names, Files(Root("two")));
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.find("pz/data/music/") == 0; }),
        8);
    EXPECT_NE(std::find(names.begin(), names.end(), "pz/data/music/main_menu.ogg"), names.end());

    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const std::string bytes = sFolder->Read("one/" + name);
        EXPECT_EQ(bytes, sFolder->Read("two/" + name));
        if (name.find("pz/data/music/") == 0)
            continue; // heard whole below
        HSAMPLE sample = BASS_SampleLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 1, 0);
        ASSERT_NE(sample, 0u);
        BASS_ChannelPlay(BASS_SampleGetChannel(sample, TRUE), TRUE);
        std::vector<float> out = test::RenderMix(4 * kRate);
        EXPECT_GT(test::LeftPower(out), 1e-4);
        EXPECT_LT(*std::max_element(out.begin(), out.end()), 1.0f);
        EXPECT_GT(*std::min_element(out.begin(), out.end()), -1.0f);
        BASS_SampleFree(sample);
    }
}

// Listened to by numbers: at least 30 s long, no later 5 s like the first,
// a bass that walks through several notes and a melody through many more.
TEST_F(SoundGenTest, EveryPieceLastsAndDevelops)
{
    for (const std::string& name : Files(Root("one") + "/pz/data/music"))
    {
        SCOPED_TRACE(name);
        int fileRate = 0;
        const std::vector<float> piece = DecodeWhole(sFolder->Read("one/pz/data/music/" + name), fileRate);
        ASSERT_GT(fileRate, 0);
        EXPECT_GE(piece.size(), static_cast<size_t>(30 * fileRate));
        EXPECT_LT(*std::max_element(piece.begin(), piece.end()), 1.0f);
        EXPECT_GT(*std::min_element(piece.begin(), piece.end()), -1.0f);

        const size_t window = 5 * fileRate;
        auto energy = [&](size_t start, size_t other) {
            double sum = 0.0;
            for (size_t i = 0; i < window; ++i)
            {
                const double d = piece[start + i] - (other == SIZE_MAX ? 0.0f : piece[other + i]);
                sum += d * d;
            }
            return sum;
        };
        const double first = energy(0, SIZE_MAX);
        ASSERT_GT(first, 0.0);
        for (size_t start = window; start + window <= piece.size(); start += window)
            EXPECT_GT(energy(start, 0) / first, 0.3) << "the window at " << start / fileRate << " s repeats the first";

        // Notes by quarter seconds, from a copy at about 5.5 kHz.
        const int factor = std::max(1, fileRate / 5500);
        const int rate = fileRate / factor;
        std::vector<float> low(piece.size() / factor);
        for (size_t i = 0; i < low.size(); ++i)
        {
            for (int j = 0; j < factor; ++j)
                low[i] += piece[factor * i + j];
            low[i] /= factor;
        }
        std::set<int> bass;
        std::set<int> melody;
        const size_t quarter = rate / 4;
        for (size_t start = 0; start + 2 * quarter <= low.size(); start += quarter)
        {
            if (start % (2 * quarter) == 0) // 41 to 164 Hz, by pitch class
                bass.insert((StrongestNote(&low[start], 2 * quarter, rate, -45, -21) + 48) % 12);
            melody.insert(StrongestNote(&low[start], quarter, rate, -9, 19)); // 262 to 1319 Hz
        }
        EXPECT_GE(bass.size(), 4u);
        EXPECT_GE(melody.size(), 8u);
    }
}

TEST_F(SoundGenTest, WithoutItsFolderArgumentItFails)
{
    EXPECT_NE(0, std::system((kTool + " 2>/dev/null").c_str()));
}
}
