/*
 * Plays sounds and music through SoundSystem and checks what comes out of the mixer. With manual
 * rendering, audio time moves on when a test calls RenderMix, so fades and piece endings fall on
 * known samples; the last test hands the mixing to the device thread instead. The fixture writes
 * the music as sine waves in Ogg files, and Playing and Sequence recognise a piece by its
 * loudness.
 */
#include "Core/Base/Log.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/ResourceSound.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundSystem.h"
#include "Platform/Bass/AudioEncoder.h"
#include "Platform/Bass/Bass.h"
#include "Tests/Support/MixerOutput.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace
{
using sound::Sound;
using sound::SoundSystem;

constexpr int kRate = 44100;
// A block lasts 1024 / 44100 s, about 23 ms, which is the finest step that Sequence can tell
// apart.
constexpr int kBlock = 1024;

// Music pieces told apart by their loudness: a sine of amplitude A has power A*A/2.
struct Piece
{
    const char* name;
    float amplitude;
    float seconds;
};
// The powers of a, b and c are 0.32, 0.08 and 0.02. Neighbours differ by a factor of 4, or 1.39 in
// natural logarithm, well beyond the 0.3 that Playing allows.
const Piece kPieces[] = {{"music/a.ogg", 0.8f, 0.3f},
                         {"music/b.ogg", 0.4f, 0.3f},
                         {"music/c.ogg", 0.2f, 0.3f},
                         {"music/long.ogg", 0.8f, 2.0f}};

// Which piece a block of full-volume music is: the one whose power is nearest
// on a log scale; "" for silence.
std::string Playing(float volume = 1.0f)
{
    // Rendering moves the audio on by one block, so each call to Playing hears the next stretch of
    // sound.
    double power = test::LeftPower(test::RenderMix(kBlock));
    if (power < 1e-5)
        return "";
    const Piece* best = nullptr;
    double bestDistance = 1e9;
    for (const Piece& piece : kPieces)
    {
        // Volume scales the amplitude and so acts squared on the power. At volume 0.5, a has 0.32
        // * 0.25 = 0.08, the same as b at full volume, which is why the caller has to state the
        // volume.
        double expected = piece.amplitude * piece.amplitude * volume * volume / 2.0;
        double distance = std::fabs(std::log(power / expected));
        // With "less than", the first of two equal pieces wins, so long.ogg is reported as "a".
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = &piece;
        }
    }
    // A distance of 0.3 allows about a third more power or a quarter less. Blocks in the middle of
    // a fade or across a change mostly fall outside and give "?". The letter is the one after
    // "music/".
    return bestDistance < 0.3 ? std::string(best->name).substr(6, 1) : "?";
}

// The pieces heard over the next seconds, one letter per change.
std::string Sequence(float seconds)
{
    std::string heard;
    std::string last = "-";
    for (int i = 0; i < seconds * kRate / kBlock; ++i)
    {
        std::string now = Playing();
        // Blocks that read "?" are neither written nor remembered, so an unclear block inside a
        // piece does not make it appear twice. Silence is written as "_", also at the very start,
        // because last begins as "-".
        if (now != last && now != "?")
            heard += now.empty() ? "_" : now;
        if (now != "?")
            last = now;
    }
    return heard;
}

class SoundSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the system is created, so that the music waits for the tests to render it.
        bass::SetManualRendering(true);
        mFolder.WorkIn();
        for (const Piece& piece : kPieces)
            mFolder.Write(piece.name, test::AsString(bass::EncodeOggVorbis(
                                          test::Sine(static_cast<int>(piece.seconds * kRate), 440.0f, piece.amplitude),
                                          1, kRate, 0.4f, 1)));
        mSystem = SoundSystem::Instance();
    }
    void TearDown() override
    {
        // mFolder is a member and goes after TearDown, so the music files still exist while the
        // system shuts down.
        delete SoundSystem::Existing();
        // The output state is global to BASS; this sets it running again for the next test.
        BASS_Start();
    }

    test::TempFolder mFolder;
    SoundSystem* mSystem = nullptr;
};

TEST_F(SoundSystemTest, SoundPlaysItsSampleAtItsVolume)
{
    std::vector<float> samples(2000, 0.5f);
    mFolder.Write("sound/beep.wav", test::AsString(bass::EncodeWav16(samples, 1, kRate)));
    std::unique_ptr<Sound> first = mSystem->CreateSound("sound/beep");
    std::unique_ptr<Sound> second = mSystem->CreateSound("sound/beep");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->GetChannel(), second->GetChannel());
    auto& registry = resource::ResourceManager::Instance()->GetMap<sound::ResourceSound>();
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.begin()->second.counter->count, 2);

    // The sample value 0.5 is stored in 16 bits as 16384, so at volume 0.5 the mix gives 0.25.
    const float level = 16384 / 32768.0f;
    first->SetVolume(0.5f, 0.0f);
    first->Play();
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_FLOAT_EQ(test::RenderMix(1)[0], level * 0.5f);

    // A slide: one hundredth of a second down to 0.
    first->SetVolume(0.0f, 0.01f);
    // 0.01 s is 441 samples. The slide is over after them and the next sample is exactly 0, yet
    // the sound goes on playing silently.
    test::RenderMix(441);
    EXPECT_EQ(test::RenderMix(1)[0], 0.0f);
    EXPECT_TRUE(first->IsPlaying());

    // Play restarts a running sound from the beginning.
    first->SetVolume(1.0f, 0.0f);
    // By now 1 + 441 + 1 + 1000 = 1443 of the 2000 samples have played. Without a restart 557
    // would be left, and the 1500th sample below would be silent. The mix is interleaved stereo,
    // so index 2 * 1499 is its left channel.
    test::RenderMix(1000);
    first->Play();
    EXPECT_EQ(test::RenderMix(1500)[2 * 1499], level);

    first.reset();
    EXPECT_EQ(registry.size(), 1u);
    second.reset();
    EXPECT_TRUE(registry.empty()); // the last sound freed the sample
}

TEST_F(SoundSystemTest, MissingOrDamagedSampleGivesASilentSoundAndALogLine)
{
    test::CapturedLog().clear();
    mFolder.Write("sound/broken.wav", "RIFF1234WAVEjunk");
    for (const char* name : {"sound/none", "sound/broken"})
    {
        SCOPED_TRACE(name);
        std::unique_ptr<Sound> sound = mSystem->CreateSound(name);
        ASSERT_TRUE(sound);
        // Play has to be harmless on a sound that has no sample.
        sound->Play();
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_EQ(test::LeftPower(test::RenderMix(kBlock)), 0.0);
    }
    EXPECT_NE(test::CapturedLog().find(L"'sound/none' not found"), std::wstring::npos);
    EXPECT_NE(test::CapturedLog().find(L"'sound/broken.wav' is not a readable"), std::wstring::npos);
}

TEST_F(SoundSystemTest, PlayMusicPlaysOnceAtTheMusicVolume)
{
    mSystem->PlayMusic("music/a.ogg");
    EXPECT_EQ(Playing(), "a");
    mSystem->SetMusicVolume(0.5f);
    EXPECT_EQ(Playing(0.5f), "a");
    mSystem->SetMusicVolume(1.0f);
    EXPECT_EQ(Sequence(1.0f), "a_");
    EXPECT_EQ(mSystem->GetQueuedMusic(), "");

    // The ended piece starts again when asked for by name.
    mSystem->PlayMusic("music/a.ogg");
    EXPECT_EQ(Playing(), "a");
    mSystem->PlayMusic("");
    EXPECT_EQ(Playing(), ""); // at once, no fade
}

TEST_F(SoundSystemTest, SameNameKeepsTheRunningPieceGoing)
{
    mSystem->PlayMusic("music/long.ogg");
    std::vector<float> reference = test::RenderMix(3 * kBlock);
    // The empty name stops the music at once, so the next call starts the piece from its beginning
    // and can be compared with the reference.
    mSystem->PlayMusic("");
    mSystem->PlayMusic("music/long.ogg");
    test::RenderMix(kBlock);
    mSystem->PlayMusic("music/long.ogg");
    std::vector<float> after = test::RenderMix(2 * kBlock);
    // One stereo block is 2 * kBlock floats. After one block and the repeated request, the next
    // two must equal blocks two and three of the reference; a restart would bring back block one.
    EXPECT_TRUE(std::equal(after.begin(), after.end(), reference.begin() + 2 * kBlock));
}

TEST_F(SoundSystemTest, ChangingTheMusicFadesTheOldPieceOutForOneSecond)
{
    mSystem->PlayMusic("music/long.ogg");
    test::RenderMix(kBlock);
    mSystem->PlayMusic("music/b.ogg");
    EXPECT_EQ(mSystem->GetQueuedMusic(), "music/b.ogg");
    double start = test::LeftPower(test::RenderMix(kBlock));
    // The fade has run for 1024 samples; 20002 more put the next block at 21026 to 22050, ending
    // at the half second. Half the volume is a quarter of the power, hence the 0.25. Another half
    // second then ends the fade at exactly 44100 samples.
    test::RenderMix(kRate / 2 - 2 * kBlock);
    double middle = test::LeftPower(test::RenderMix(kBlock)); // volume about one half
    EXPECT_NEAR(middle / start, 0.25, 0.08);
    test::RenderMix(kRate / 2);
    EXPECT_EQ(Playing(), "b"); // at full volume, right after the fade
}

// The last name asked for during a fade starts when it ends, even the name of
// the piece that is fading out.
TEST_F(SoundSystemTest, SwitchingTwiceDuringAFadeQueuesTheLastName)
{
    struct Case
    {
        const char* last;
        const char* heard; // long.ogg is as loud as a.ogg
    };
    const Case cases[] = {{"music/c.ogg", "c"}, {"music/long.ogg", "a"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.last);
        // Stops what the previous case left playing, so that long.ogg starts without a fade.
        mSystem->PlayMusic("");
        mSystem->PlayMusic("music/long.ogg");
        test::RenderMix(kBlock);
        mSystem->PlayMusic("music/b.ogg");
        test::RenderMix(kRate / 4);
        // Replaces b in the queue. A quarter second of fade and one more second of rendering then
        // pass the end of the fade.
        mSystem->PlayMusic(c.last);
        EXPECT_EQ(mSystem->GetQueuedMusic(), c.last);
        test::RenderMix(kRate);
        EXPECT_EQ(Playing(), c.heard);
    }
}

TEST_F(SoundSystemTest, FadeEndsAlsoWhenThePieceEndsFirst)
{
    mSystem->PlayMusic("music/a.ogg");
    test::RenderMix(kBlock);
    mSystem->PlayMusic("music/b.ogg"); // a ends 0.3 s in, the fade after 1 s
    // As a fades, its later blocks read "?" and are skipped. Silence lasts until the full second
    // is over, and b, 0.3 s long, is still playing at 1.2 s.
    EXPECT_EQ(Sequence(1.2f), "a_b");
}

TEST_F(SoundSystemTest, PlaylistChainsItsPiecesAndWraps)
{
    mSystem->PlayMusicList({"music/a.ogg", "music/b.ogg"});
    EXPECT_EQ(mSystem->GetQueuedMusic(), "music/b.ogg");
    // At 0.3 s each, the pieces change at 0.3, 0.6 and 0.9 s. The absence of "_" shows that no
    // whole block between them is silent.
    EXPECT_EQ(Sequence(1.1f), "abab");

    mSystem->PlayMusicList({"music/c.ogg"});
    // One second takes the old list through its fade. A list of one piece then has that same piece
    // queued behind it.
    test::RenderMix(kRate);
    EXPECT_EQ(mSystem->GetQueuedMusic(), "music/c.ogg");
    EXPECT_EQ(Sequence(1.0f), "c"); // loops with no audible gap
}

TEST_F(SoundSystemTest, MissingMusicLeavesSilenceUntilAPieceIsAskedForAgain)
{
    mSystem->PlayMusic("music/a.ogg");
    // Stops a at once, so the missing piece is tried without a fade before it.
    mSystem->PlayMusic("");
    mSystem->PlayMusic("music/none.ogg");
    EXPECT_EQ(Sequence(0.5f), "_");
    mSystem->PlayMusic("music/a.ogg");
    EXPECT_EQ(Playing(), "a");
}

TEST_F(SoundSystemTest, PauseSilencesEverythingAndResumeGoesOn)
{
    mSystem->PlayMusic("music/long.ogg");
    std::vector<float> reference = test::RenderMix(2 * kBlock);
    mSystem->PlayMusic("");
    mSystem->PlayMusic("music/long.ogg");
    test::RenderMix(kBlock);
    mSystem->Pause();
    // Renders a silent block during the pause. The block after Resume must still be the second one
    // of the reference, so paused time does not move the music on.
    EXPECT_EQ(Playing(), "");
    mSystem->Resume();
    std::vector<float> after = test::RenderMix(kBlock);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), reference.begin() + 2 * kBlock));
}
}

namespace
{
// The device thread chains the playlist while the main thread keeps changing
// the music; neither may block the other for good, and the system goes cleanly
// while the device still plays.
TEST_F(SoundSystemTest, DeviceThreadSyncsAndMainThreadSwitchesInterleaveSafely)
{
    bass::SetManualRendering(false);
    mSystem->PlayMusicList({"music/a.ogg", "music/b.ogg"});
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i)
    {
        mSystem->SetMusicVolume((i % 10) / 10.0f);
        // With sleeps of 2 ms, the list is replaced about every 80 ms, while the device thread may
        // be moving from one piece to the next.
        if (i % 40 == 0)
            mSystem->PlayMusicList({"music/c.ogg", "music/a.ogg", "music/b.ogg"});
        EXPECT_FALSE(mSystem->GetQueuedMusic().empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Deletes the system while the device is still running. The 50 ms after it give a late
    // callback into the deleted system time to show up.
    delete mSystem;
    mSystem = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bass::SetManualRendering(true);
}
}
