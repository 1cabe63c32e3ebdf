/*
 * Loads sound sheets, plays their tags and judges the result by the samples that come out of the
 * mixer. LoadSheet turns the lines of a sheet into rows, PlaySound starts the sound of a row by
 * its tag, PlayMusic queues a piece, and RenderMix then draws the mixed output as interleaved
 * stereo. Rendering is manual, so playback moves on by exactly the frames a test asks for. The tag
 * table and the sound system are shared instances, deleted after each test so that the next starts
 * afresh. The last test does the same with the built game data.
 */
#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/ResourceSound.h"
#include "Core/Sound/SoundSystem.h"
#include "Game/Sound/SoundTags.h"
#include "Platform/Bass/AudioEncoder.h"
#include "Platform/Bass/Bass.h"
#include "Tests/Support/MixerOutput.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using sound::Sound;
using sound::SoundSystem;

constexpr int kRate = 44100;

// Stands in for the player's profile. The fields are public so that a test can change a volume
// between two plays.
class FixedVolumes : public zv::SoundVolumeSource
{
public:
    float getMusicVolume() override { return music; }
    float getSoundVolume() override { return sound; }
    float music = 1.0f;
    float sound = 1.0f;
};

class SoundTagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Switched on before the first use of the sound system, so that the mixer runs by
        // RenderMix alone.
        bass::SetManualRendering(true);
        mFolder.WorkIn();
        // A constant level makes the samples a direct measure of the volume, and the length of 500
        // frames shows exactly where a playback ends.
        mFolder.Write("pz/data/sound/click.wav",
                      test::AsString(bass::EncodeWav16(std::vector<float>(500, 0.5f), 1, kRate)));
        mTags = zv::SoundTags::Instance();
        mTags->SetVolumeSource(&mVolumes);
    }
    void TearDown() override
    {
        // The table goes first because its rows hold sounds of the sound system. Both go here,
        // while mVolumes, which the table refers to, still exists.
        delete zv::SoundTags::Existing();
        delete sound::SoundSystem::Existing();
    }

    test::TempFolder mFolder;
    FixedVolumes mVolumes;
    zv::SoundTags* mTags = nullptr;
};

TEST_F(SoundTagsTest, SheetRowsAreReadWithBlanksRemovedAndCommentsAndDamagedRowsSkipped)
{
    // The captured log is shared between tests; emptied here, it holds just what this load writes.
    test::CapturedLog().clear();
    // Blanks are dropped even inside a field, fields after the fourth are ignored, and a missing
    // volume or group becomes 1 or 0. A row without a tag and one that is not valid UTF-8 count as
    // damaged; a row without a file is kept.
    mFolder.Write("pz/sounds_sheet.csv", "#tag;file;volume;group\n"
                                         "simple;click;0.8;3;7\n"
                                         "\n"
                                         "   \n"
                                         "build Tower ; cli ck.wav ; 1.5\n"
                                         "twice;;1;0\n"
                                         "twice;click\r\n"
                                         "noFile\n"
                                         ";click;1;1\n"
                                         "bad\xff;click\n"
                                         "gone;missing;1;1");
    EXPECT_TRUE(mTags->LoadSheet(L"pz/sounds_sheet.csv"));

    struct Row
    {
        const wchar_t* tag;
        const wchar_t* file;
        float volume;
        int group;
    };
    const Row expected[] = {{L"simple", L"click", 0.8f, 3}, {L"buildTower", L"click.wav", 1.5f, 0},
                            {L"twice", L"", 1.0f, 0},       {L"twice", L"click", 1.0f, 0},
                            {L"noFile", L"", 1.0f, 0},      {L"gone", L"missing", 1.0f, 1}};
    const auto& rows = mTags->GetRows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->tag, expected[i].tag);
        EXPECT_EQ(rows[i]->file, expected[i].file);
        EXPECT_FLOAT_EQ(rows[i]->volume, expected[i].volume);
        EXPECT_EQ(rows[i]->group, expected[i].group);
        // The row "gone" has a sound too although its file is missing: the sound depends on a file
        // being named, not on its being found.
        EXPECT_EQ(rows[i]->sound != nullptr, !rows[i]->file.empty());
    }
    // Line numbers start at 1 and count comments and empty lines as well, which makes the row
    // without a tag number 9.
    EXPECT_NE(test::CapturedLog().find(L"pz/sounds_sheet.csv(9): damaged sound sheet row skipped."),
              std::wstring::npos);
    EXPECT_NE(test::CapturedLog().find(L"pz/sounds_sheet.csv(10): damaged sound sheet row skipped."),
              std::wstring::npos);
    EXPECT_EQ(test::CapturedLog().find(L"pz/sounds_sheet.csv(4)"), std::wstring::npos); // blanks only: an empty line
    EXPECT_NE(test::CapturedLog().find(L"'pz/data/sound/missing' not found"), std::wstring::npos);

    // Rows naming the same file share one sample.
    auto& registry = resource::ResourceManager::Instance()->GetMap<sound::ResourceSound>();
    ASSERT_EQ(registry.count(L"pz/data/sound/click"), 1u);
    // The two are "simple" and the second "twice" row. "buildTower" plays the same file but names
    // it click.wav, so it is not counted under this key.
    EXPECT_EQ(registry[L"pz/data/sound/click"].counter->count, 2);

    struct Play
    {
        const wchar_t* tag;
        bool result;
        bool audible;
    };
    // "twice" sounds although its first row has no file, so a row with a file is found behind it.
    // Tags are case-sensitive. "gone" reports success yet stays silent, as its row has a sound
    // without samples.
    for (Play p : {Play{L"simple", true, true}, Play{L"buildTower", true, true}, Play{L"twice", true, true},
                   Play{L"#tag", false, false}, Play{L"noFile", false, false}, Play{L"Simple", false, false},
                   Play{L"gone", true, false}})
    {
        SCOPED_TRACE(p.tag);
        EXPECT_EQ(mTags->PlaySound(p.tag), p.result);
        // 600 frames outlast the 500 of the click, so nothing of one play is left to be heard in
        // the next.
        EXPECT_EQ(test::RenderMix(600)[0] != 0.0f, p.audible);
    }

    // A second sheet replaces the rows.
    mFolder.Write("pz/other.csv", "only;click\n");
    mTags->LoadSheet(L"pz/other.csv");
    ASSERT_EQ(mTags->GetRows().size(), 1u);
    EXPECT_FALSE(mTags->PlaySound(L"simple"));
}

TEST_F(SoundTagsTest, SoundPlaysAtTheProfileSoundVolumeAndRestarts)
{
    // The sheet's volume of 0.3 does not enter the expected levels below, which are the sample's
    // level times the profile volume: 0.5 * 0.5 = 0.25, then 0.5 * 0.25 = 0.125.
    mFolder.Write("pz/sounds_sheet.csv", "simple;click;0.3;1\n");
    mTags->LoadSheet(L"pz/sounds_sheet.csv");
    mVolumes.sound = 0.5f;
    // The sample value 0.5 as stored in 16 bits and read back.
    const float level = 16384 / 32768.0f;
    ASSERT_TRUE(mTags->PlaySound(L"simple"));
    EXPECT_FLOAT_EQ(test::RenderMix(300)[0], level * 0.5f);
    mVolumes.sound = 0.25f;
    ASSERT_TRUE(mTags->PlaySound(L"simple")); // cuts the running playback
    std::vector<float> out = test::RenderMix(600);
    // The first play was stopped at frame 300 and had 200 left. Sound up to frame 499 and silence
    // at 500 prove a restart from the beginning; the index is doubled because each frame has a
    // left and a right sample.
    EXPECT_FLOAT_EQ(out[2 * 499], level * 0.25f);
    EXPECT_EQ(out[2 * 500], 0.0f);
}

TEST_F(SoundTagsTest, MissingSheetLeavesTheTableEmpty)
{
    // A missing sheet is not reported as a failure: the result is true and the table is merely
    // empty.
    EXPECT_TRUE(mTags->LoadSheet(L"pz/none.csv"));
    EXPECT_TRUE(mTags->GetRows().empty());
    EXPECT_FALSE(mTags->PlaySound(L"simple"));
}

TEST_F(SoundTagsTest, MusicLoopsAtTheProfileMusicVolumeAndTheSamePathKeepsPlaying)
{
    // A fifth of a second is 8820 frames, or 66 whole waves of 330 Hz.
    std::vector<float> tone = test::Sine(kRate / 5, 330.0f, 0.6f);
    mFolder.Write("pz/data/music/main_menu.ogg",
                  test::AsString(bass::EncodeOggVorbis(tone, 1, kRate, 0.4f, 5)));
    mVolumes.music = 0.5f;
    mTags->PlayMusic(L"pz/data/music/main_menu.ogg");
    EXPECT_EQ(sound::SoundSystem::Instance()->GetQueuedMusic(), "pz/data/music/main_menu.ogg");

    auto power = test::LeftPower;
    // The mean power of a sine is half its squared amplitude: 0.6 * 0.6 / 2 = 0.18. Half the
    // volume quarters it. The tolerance leaves room for the loss of the Vorbis coding.
    EXPECT_NEAR(power(test::RenderMix(2048)), 0.18 * 0.25, 0.01);
    // Brings the piece to frame 4096, the position from which its end is worked out below.
    test::RenderMix(2048);
    mVolumes.music = 1.0f;
    mTags->PlayMusic(L"pz/data/music/main_menu.ogg"); // no restart, only the volume changes
    std::vector<float> rest = test::RenderMix(8192);
    EXPECT_NEAR(power(std::vector<float>(rest.begin(), rest.begin() + 4096)), 0.18, 0.03);
    // The piece (8820 frames) ends 4096 frames in its first play, silent to the end of this block.
    size_t firstSilent = 0;
    // Looks for 64 silent frames in a row, since a single zero also occurs where the wave crosses
    // the axis. A result of 0 would mean that no silence was found.
    for (size_t f = 0; f < 8192 && !firstSilent; ++f)
        if (std::all_of(rest.begin() + 2 * f, rest.begin() + 2 * std::min<size_t>(f + 64, 8192),
                        [](float v) { return v == 0.0f; }))
            firstSilent = f;
    // The piece ends 8820 - 4096 = 4724 frames into this block. Had the second PlayMusic restarted
    // it, the end would come later.
    EXPECT_EQ(firstSilent, size_t(8820 - 4096));
    // At its end it started again (one-entry playlist).
    EXPECT_NEAR(power(test::RenderMix(2048)), 0.18, 0.03);
}
}

namespace
{
// The shipped sheet against the shipped sounds, both read from data.dat as the
// game reads them: every row with a file plays something.
TEST(ShippedSoundData, EverySheetRowPlaysAGeneratedSound)
{
    const std::string root = std::string(LW_BINARY_DIR) + "/data";
    if (!std::filesystem::exists(root + "/data.dat"))
        GTEST_SKIP() << "game data not built";
    bass::SetManualRendering(true);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    // Paths below pz/ now lead into the archive, given relative to the folder just entered.
    file::FileManager::Instance()->mMounts[L"pz/"] = L"data.dat";

    zv::SoundTags* tags = zv::SoundTags::Instance();
    tags->LoadSheet(L"pz/sounds_sheet.csv");
    // Without this an empty table would pass, as the loop would have nothing to check.
    ASSERT_GT(tags->GetRows().size(), 10u);
    for (const auto& row : tags->GetRows())
    {
        SCOPED_TRACE(base::ToNarrow(row->tag, base::TextEncoding::Utf8));
        ASSERT_TRUE(tags->PlaySound(row->tag));
        std::vector<float> out = test::RenderMix(2048);
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float v) { return v != 0.0f; }));
        // Samples that reach 1 or -1 would mean a sound too loud for the mix.
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v > -1.0f && v < 1.0f; }));
        test::RenderMix(kRate * 2); // let it finish
    }
    for (const char* music : {"main_menu", "ingame1", "ingame7"})
    {
        tags->PlayMusic(base::ToWide(std::string("pz/data/music/") + music + ".ogg", base::TextEncoding::Utf8));
        test::RenderMix(kRate * 2); // past the fade of the previous piece
        std::vector<float> out = test::RenderMix(4096);
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float v) { return v != 0.0f; })) << music;
    }
    // There is no fixture here, so the shared instances, the mount and the working folder are put
    // back by hand for the tests that follow.
    delete zv::SoundTags::Existing();
    delete sound::SoundSystem::Existing();
    file::FileManager::Instance()->mMounts.clear();
    std::filesystem::current_path(previous);
}
}
