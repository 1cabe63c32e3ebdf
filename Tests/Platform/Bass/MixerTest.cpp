/*
 * Runs the mixer through its BASS calls and checks the samples it gives out. Files are encoded in
 * memory, loaded as samples or opened as streams, and played on channels; Render then pulls a
 * chosen number of frames, so that times are counted in frames and not by the clock. The output is
 * interleaved stereo, with frame f at 2 * f on the left and 2 * f + 1 on the right. The mixer is
 * shared by the whole process: the fixture opens it once, sets manual rendering before each test
 * and frees the samples given to Keep, while streams are freed by the tests that open them. The
 * last test lets the device thread do the rendering instead.
 */
#include "Platform/Bass/AudioEncoder.h"
#include "Platform/Bass/Bass.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MixerOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using bass::EncodeOggVorbis;
using bass::EncodeWav16;
using test::Sine;

std::vector<float> Render(int frames)
{
    return test::RenderMix(frames);
}

// The device is opened at this rate and most files are encoded at it, so that one frame of the
// file gives one frame of output.
constexpr int kRate = 44100;

// The value a 16-bit WAV gives back for s.
float Quantised(float s)
{
    // Writing scales by 32767 and reading divides by 32768, so values can come back slightly
    // smaller: 1.0 returns as 32767 / 32768, and 0.75 as 24575 / 32768. The argument must lie
    // within -1 to 1 to fit into 16 bits.
    return static_cast<int16_t>(std::lround(s * 32767.0f)) / 32768.0f;
}

// Loads a whole file from memory. The max is how many channels of the sample may exist at once.
HSAMPLE Load(const std::vector<unsigned char>& file, DWORD max = 65535)
{
    return BASS_SampleLoad(TRUE, file.data(), 0, static_cast<DWORD>(file.size()), max, 0);
}

// A file behind the user file procedures.
struct MemoryFile
{
    std::vector<unsigned char> bytes;
    size_t position = 0;
    // Sums up all reads and is not lowered by a seek, so reading a part twice counts it twice.
    size_t bytesRead = 0;
    // A count and not a flag, so that closing twice would show.
    int closed = 0;

    static void Close(void* user) { ++static_cast<MemoryFile*>(user)->closed; }
    static QWORD Length(void* user) { return static_cast<MemoryFile*>(user)->bytes.size(); }
    static DWORD Read(void* buffer, DWORD length, void* user)
    {
        MemoryFile* f = static_cast<MemoryFile*>(user);
        // At the end of the file this gives fewer bytes than asked for, and then 0. The
        // subtraction cannot wrap, because Read and Seek both keep the position within the size.
        size_t n = std::min<size_t>(length, f->bytes.size() - f->position);
        std::memcpy(buffer, f->bytes.data() + f->position, n);
        f->position += n;
        f->bytesRead += n;
        return static_cast<DWORD>(n);
    }
    static BOOL Seek(QWORD offset, void* user)
    {
        MemoryFile* f = static_cast<MemoryFile*>(user);
        // The size itself is a valid offset; a read from there gives 0 bytes.
        if (offset > f->bytes.size())
            return FALSE;
        f->position = static_cast<size_t>(offset);
        return TRUE;
    }
};

// The functions are matched by position, so their order must be that of the fields in
// BASS_FILEPROCS.
const BASS_FILEPROCS kProcs = {MemoryFile::Close, MemoryFile::Length, MemoryFile::Read, MemoryFile::Seek};

// Counts how often a sync fires. The user pointer must be an int; tests that pass null have the
// sync refused or remove it before anything is rendered.
void CountSync(HSYNC, DWORD, DWORD, void* user)
{
    ++*static_cast<int*>(user);
}

class MixerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BASS_Init(-1, kRate, 0, nullptr, nullptr);
        bass::SetManualRendering(true);
    }
    void SetUp() override
    {
        // Takes back a pause or device rendering that an earlier test may have left behind.
        bass::SetManualRendering(true);
        BASS_Start();
    }
    void TearDown() override
    {
        // Freeing a sample also frees its channels, so nothing goes on sounding in the next test.
        // The result is not looked at, because a test may have kept the 0 of a refused load or
        // freed its sample itself.
        for (HSAMPLE s : mSamples)
            BASS_SampleFree(s);
    }
    HSAMPLE Keep(HSAMPLE sample)
    {
        mSamples.push_back(sample);
        return sample;
    }

    std::vector<HSAMPLE> mSamples;
};

TEST_F(MixerTest, InitOpensTheDummyDeviceOnceAtTheGivenRate)
{
    EXPECT_TRUE(bass::HasOutputDevice());
    EXPECT_EQ(bass::OutputRate(), kRate);
    // The suite's setup has already opened the device, so a second call must fail.
    EXPECT_FALSE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
}

TEST_F(MixerTest, WavSamplePlaysAtItsVolume)
{
    struct Case
    {
        int channels;
        float volume;
    };
    for (Case c : {Case{1, 1.0f}, Case{1, 0.5f}, Case{2, 0.25f}})
    {
        SCOPED_TRACE(c.channels);
        std::vector<float> samples;
        // Values from -0.4 to 0.4 that repeat after 17 steps. Neighbours differ, so in the stereo
        // case swapped sides would be noticed.
        for (int i = 0; i < 100 * c.channels; ++i)
            samples.push_back((i % 17) / 20.0f - 0.4f);
        HSAMPLE sample = Keep(Load(EncodeWav16(samples, c.channels, kRate)));
        ASSERT_NE(sample, 0u);
        HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
        ASSERT_NE(channel, 0u);
        ASSERT_TRUE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, c.volume));
        ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
        EXPECT_EQ(BASS_ChannelIsActive(channel), DWORD(BASS_ACTIVE_PLAYING));

        // The sample is 100 frames long; the other 50 show that silence follows and that the
        // channel then reports itself stopped.
        std::vector<float> out = Render(150);
        for (int f = 0; f < 100; ++f)
        {
            float left = Quantised(samples[f * c.channels]);
            // In mono this is the same sample as the left one, so both sides get it; in stereo it
            // is the second of the pair.
            float right = Quantised(samples[f * c.channels + c.channels - 1]);
            ASSERT_FLOAT_EQ(out[2 * f], left * c.volume) << f;
            ASSERT_FLOAT_EQ(out[2 * f + 1], right * c.volume) << f;
        }
        for (int f = 100; f < 150; ++f)
            ASSERT_EQ(out[2 * f], 0.0f);
        EXPECT_EQ(BASS_ChannelIsActive(channel), DWORD(BASS_ACTIVE_STOPPED));

        // An ended channel plays again from the start.
        ASSERT_TRUE(BASS_ChannelPlay(channel, FALSE));
        EXPECT_FLOAT_EQ(Render(1)[0], Quantised(samples[0]) * c.volume);
        // One frame has been rendered and 99 are left, which would be added to the next case's
        // output.
        BASS_ChannelStop(channel);
    }
}

TEST_F(MixerTest, ChannelsAddAndTheSumIsClipped)
{
    HSAMPLE sample = Keep(Load(EncodeWav16(std::vector<float>(64, 0.75f), 1, kRate)));
    HCHANNEL a = BASS_SampleGetChannel(sample, TRUE);
    HCHANNEL b = BASS_SampleGetChannel(sample, TRUE);
    ASSERT_NE(a, b);
    BASS_ChannelPlay(a, TRUE);
    BASS_ChannelPlay(b, TRUE);
    EXPECT_FLOAT_EQ(Render(1)[0], 1.0f); // 1.5 clipped

    BASS_ChannelSetAttribute(a, BASS_ATTRIB_VOL, 0.5f);
    BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, 0.25f);
    // The two volumes add up to 0.75 of one channel, which stays below the clipping limit.
    EXPECT_FLOAT_EQ(Render(1)[1], Quantised(0.75f) * 0.75f);

    std::vector<float> negative(64, -0.9f);
    HSAMPLE low = Keep(Load(EncodeWav16(negative, 1, kRate)));
    HCHANNEL c = BASS_SampleGetChannel(low, TRUE);
    HCHANNEL d = BASS_SampleGetChannel(low, TRUE);
    // Left playing, the positive channels would pull the negative sum up, and it would not reach
    // the lower limit.
    BASS_ChannelStop(a);
    BASS_ChannelStop(b);
    BASS_ChannelPlay(c, TRUE);
    BASS_ChannelPlay(d, TRUE);
    // Twice -0.9 is -1.8, clipped at the lower end.
    EXPECT_FLOAT_EQ(Render(1)[0], -1.0f);
}

TEST_F(MixerTest, SampleResampledToTheMixingRate)
{
    // 22050 Hz: every second output frame lies halfway between two inputs.
    HSAMPLE sample = Keep(Load(EncodeWav16({0.0f, 0.5f, -0.5f, 0.25f}, 1, kRate / 2)));
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    BASS_ChannelPlay(channel, TRUE);
    std::vector<float> out = Render(10);
    // Between 0.5 and -0.5 lies 0, and between -0.5 and 0.25 lies -0.125. The last input has no
    // successor and is held for its second frame, so four inputs give eight outputs and then
    // silence.
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.0f, -0.5f, -0.125f, 0.25f, 0.25f, 0.0f};
    for (int f = 0; f < 9; ++f)
        EXPECT_NEAR(out[2 * f], expected[f], 1e-4f) << f;
}

TEST_F(MixerTest, OggStreamPlaysToItsEndAndFiresTheEndSyncOnce)
{
    const int frames = kRate / 2;
    MemoryFile file{EncodeOggVorbis(Sine(frames, 440.0f, 0.5f), 1, kRate, 0.4f, 7)};
    ASSERT_FALSE(file.bytes.empty());

    HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &kProcs, &file);
    ASSERT_NE(stream, 0u);
    int ends = 0;
    ASSERT_NE(BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, CountSync, &ends), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));

    std::vector<float> played;
    // 22050 frames need 22 blocks of 1024. The bound of 40 ends the loop even if the stream does
    // not.
    for (int block = 0; block < 40 && BASS_ChannelIsActive(stream); ++block)
    {
        std::vector<float> out = Render(1024);
        played.insert(played.end(), out.begin(), out.end());
    }
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(ends, 1);
    Render(1024);
    EXPECT_EQ(ends, 1);

    // The decoded signal is the sine: its power matches within the codec's error.
    double power = 0.0;
    int last = 0;
    for (size_t f = 0; f < played.size() / 2; ++f)
    {
        power += played[2 * f] * played[2 * f];
        if (played[2 * f] != 0.0f)
            last = static_cast<int>(f);
    }
    // A sine of amplitude 0.5 has a mean square of 0.5 * 0.5 / 2 = 0.125. The sum is divided by
    // the length of the sound and not of the output, so the silence that fills the last block does
    // not lower it.
    EXPECT_NEAR(power / frames, 0.125, 0.01);
    EXPECT_NEAR(last, frames, 1024);

    // Restarting an ended stream plays it again from the start.
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    std::vector<float> again = Render(1024);
    for (int f = 0; f < 1024; ++f)
        ASSERT_FLOAT_EQ(again[2 * f], played[2 * f]) << f;

    EXPECT_TRUE(BASS_StreamFree(stream));
    // The stream closes its file once, when it is freed; playing to the end and starting again did
    // not close it a second time.
    EXPECT_EQ(file.closed, 1);
    EXPECT_FALSE(BASS_ChannelIsActive(stream));
}

TEST_F(MixerTest, StreamReadsItsFileAsItPlays)
{
    // Thirty seconds of noise, which compresses badly, make a file large enough to tell reading
    // ahead a little from reading it whole.
    std::vector<float> noise(30 * kRate);
    uint32_t state = 1;
    for (float& v : noise)
    {
        // A fixed start value gives the same noise in each run. The unsigned arithmetic may wrap,
        // and the upper 24 bits are then scaled to the range from -0.5 up to 0.5.
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
    MemoryFile file{EncodeOggVorbis(noise, 1, kRate, 0.6f, 9)};
    HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &kProcs, &file);
    ASSERT_NE(stream, 0u);
    BASS_ChannelPlay(stream, TRUE);
    Render(1024);
    EXPECT_LT(file.bytesRead, file.bytes.size() / 2);
    BASS_StreamFree(stream);
}

TEST_F(MixerTest, StreamAndSampleOfOneFileGiveTheSameFrames)
{
    MemoryFile file{EncodeOggVorbis(Sine(8000, 300.0f, 0.6f), 1, kRate, 0.2f, 3)};
    // Load takes the bytes directly and leaves the file's position at 0 for the stream opened
    // next.
    HSAMPLE sample = Keep(Load(file.bytes));
    HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &kProcs, &file);
    ASSERT_NE(sample, 0u);
    ASSERT_NE(stream, 0u);

    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    BASS_ChannelPlay(channel, TRUE);
    std::vector<float> fromSample = Render(9000);
    BASS_ChannelStop(channel);
    BASS_ChannelPlay(stream, TRUE);
    std::vector<float> fromStream = Render(9000);
    BASS_StreamFree(stream);
    // Compared exactly, not within a tolerance: both ways must decode and mix alike, including the
    // 1000 frames of silence after the end.
    EXPECT_EQ(fromSample, fromStream);
}

TEST_F(MixerTest, SlideReachesItsTargetAndFiresItsSync)
{
    // One second of sound, of which the test renders 9411 frames, so the channel does not reach
    // its end while its slides are checked.
    HSAMPLE sample = Keep(Load(EncodeWav16(std::vector<float>(kRate, 0.5f), 1, kRate)));
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    BASS_ChannelPlay(channel, TRUE);
    int slides = 0;
    ASSERT_NE(BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE | BASS_SYNC_MIXTIME, 0, CountSync, &slides), 0u);
    ASSERT_TRUE(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 100)); // 4410 frames

    const float level = Quantised(0.5f);
    std::vector<float> out = Render(4000);
    EXPECT_FLOAT_EQ(out[0], level);
    // Frame 2205 is halfway through the 4410, so half the volume is left.
    EXPECT_NEAR(out[2 * 2205], level * 0.5f, 1e-3f);
    EXPECT_EQ(slides, 0);
    // These are frames 4000 to 4999. The slide ends at frame 4410, which is number 410 of this
    // block.
    out = Render(1000);
    EXPECT_EQ(slides, 1);
    EXPECT_EQ(out[2 * 410], 0.0f);
    EXPECT_EQ(out[2 * 999], 0.0f);
    EXPECT_EQ(BASS_ChannelIsActive(channel), DWORD(BASS_ACTIVE_PLAYING)); // silent, not stopped

    // A volume set during a slide moves its start; the slide still ends on time.
    BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 1.0f);
    BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.5f, 100);
    Render(2205);
    BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 0.0f);
    // The volume was set to 0 halfway through the slide, so this half starts from 0 and still
    // reaches 0.5 at frame 4410.
    out = Render(2205);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(slides, 2);
    EXPECT_FLOAT_EQ(Render(1)[0], level * 0.5f);

    // A slide goes on in time after its channel played to its end.
    HSAMPLE shortSample = Keep(Load(EncodeWav16(std::vector<float>(10, 0.5f), 1, kRate)));
    HCHANNEL shortChannel = BASS_SampleGetChannel(shortSample, TRUE);
    int shortSlides = 0;
    BASS_ChannelSetSync(shortChannel, BASS_SYNC_SLIDE, 0, CountSync, &shortSlides);
    BASS_ChannelPlay(shortChannel, TRUE);
    BASS_ChannelSlideAttribute(shortChannel, BASS_ATTRIB_VOL, 0.0f, 100);
    // The sample ends after 10 frames while the slide needs 4410: at 4000 it is still running, and
    // the next 500 carry it past its end.
    Render(4000);
    EXPECT_FALSE(BASS_ChannelIsActive(shortChannel));
    EXPECT_EQ(shortSlides, 0);
    Render(500);
    EXPECT_EQ(shortSlides, 1);
}

// A sync may call back into the mixer: here it stops the stream it fired for.
void StopChannel(HSYNC, DWORD channel, DWORD, void* user)
{
    *static_cast<DWORD*>(user) = BASS_ChannelStop(channel) ? channel : 0;
}

TEST_F(MixerTest, SyncRunsOutsideTheLockAndMayCallTheMixer)
{
    HSAMPLE sample = Keep(Load(EncodeWav16(std::vector<float>(kRate, 0.5f), 1, kRate)));
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    BASS_ChannelPlay(channel, TRUE);
    DWORD stopped = 0;
    BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE, 0, StopChannel, &stopped);
    // Ten milliseconds are 441 frames, so the slide ends inside the block rendered next.
    BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.2f, 10);
    Render(1024);
    // StopChannel stores the handle only if its stop succeeded, so this shows both that the sync
    // ran and that its call into the mixer worked.
    EXPECT_EQ(stopped, channel);
    EXPECT_FALSE(BASS_ChannelIsActive(channel));
    EXPECT_FALSE(BASS_ChannelPlay(channel, TRUE)); // a stopped sample channel is freed
}

TEST_F(MixerTest, PauseHoldsEveryChannelAndStartGoesOn)
{
    // Each frame has a value of its own, so a single output frame tells where playing goes on.
    std::vector<float> ramp(2000);
    for (int i = 0; i < 2000; ++i)
        ramp[i] = i / 4000.0f;
    HSAMPLE sample = Keep(Load(EncodeWav16(ramp, 1, kRate)));
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    BASS_ChannelPlay(channel, TRUE);
    Render(100);

    BASS_Pause();
    std::vector<float> paused = Render(500);
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](float v) { return v == 0.0f; }));
    // The pause holds the whole output; the channel itself still counts as playing.
    EXPECT_EQ(BASS_ChannelIsActive(channel), DWORD(BASS_ACTIVE_PLAYING));

    BASS_Start();
    // After 100 frames the next one is number 100: the 500 frames rendered during the pause did
    // not use up any of the sample.
    EXPECT_FLOAT_EQ(Render(1)[0], Quantised(ramp[100]));
}

// An Ogg Vorbis file whose identification header declares another rate; the
// first page's checksum is made again so only the rate is wrong.
std::vector<unsigned char> WithVorbisRate(std::vector<unsigned char> ogg, uint32_t rate)
{
    // The page is 27 fixed bytes, one byte of segment table and the 30 bytes of the packet, 58 in
    // all.
    const size_t page = 27 + ogg[26] + ogg[27]; // one segment: the identification packet
    // The packet starts at 28. Its first 12 bytes are 7 for the type and name, 4 for the version
    // and 1 for the channels, so the rate is at 40, lowest byte first.
    const size_t rateAt = 28 + 12;              // after "\x01vorbis", the version and the channels
    for (int i = 0; i < 4; ++i)
        ogg[rateAt + i] = static_cast<unsigned char>(rate >> (8 * i));
    // The checksum is taken over the page with its own four bytes at zero, so the old value has to
    // be cleared first.
    std::fill(ogg.begin() + 22, ogg.begin() + 26, 0);
    uint32_t crc = 0;
    for (size_t i = 0; i < page; ++i)
    {
        // Ogg's checksum takes the highest bit first, starts at 0 and is not inverted at the end,
        // so the common zlib CRC-32 would not match it.
        crc ^= static_cast<uint32_t>(ogg[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i)
        ogg[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
    return ogg;
}

TEST_F(MixerTest, OnlySaneSampleRatesAreAccepted)
{
    const std::vector<float> samples(800, 0.25f);
    const std::vector<unsigned char> ogg = EncodeOggVorbis(Sine(4000, 200.0f, 0.3f), 1, kRate, 0.1f, 1);
    ASSERT_EQ(ogg[26], 1); // the identification header has a page of its own
    struct Case
    {
        const char* what;
        std::vector<unsigned char> file;
        bool accepted;
    };
    // Both limits are themselves accepted: 8000 and 192000 pass, 7999 and 192001 do not. The last
    // rate has all 32 bits set and would turn into -1 if it were read as a signed number.
    const Case cases[] = {
        {"WAV 1 Hz", EncodeWav16(samples, 1, 1), false},
        {"WAV 2 Hz", EncodeWav16(samples, 1, 2), false},
        {"WAV 7999 Hz", EncodeWav16(samples, 1, 7999), false},
        {"WAV 8000 Hz", EncodeWav16(samples, 1, 8000), true},
        {"WAV 192000 Hz", EncodeWav16(samples, 1, 192000), true},
        {"WAV 192001 Hz", EncodeWav16(samples, 1, 192001), false},
        {"Vorbis 48000 Hz", WithVorbisRate(ogg, 48000), true},
        {"Vorbis 2 Hz", WithVorbisRate(ogg, 2), false},
        {"Vorbis 4294967295 Hz", WithVorbisRate(ogg, 4294967295u), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the message of an earlier refusal is not taken for this
        // one.
        test::LogCapture::Clear();
        HSAMPLE sample = Keep(Load(c.file));
        EXPECT_EQ(sample != 0, c.accepted);
        EXPECT_EQ(test::LogCapture::Contains(L"Hz refused"), !c.accepted);
        // The same bytes go through the stream's way of opening too, which must decide as the
        // sample's does.
        MemoryFile file{c.file};
        HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &kProcs, &file);
        EXPECT_EQ(stream != 0, c.accepted);
        if (stream)
            BASS_StreamFree(stream);
    }
}

TEST_F(MixerTest, ASampleLongerThanTheBoundIsRefused)
{
    // At the lowest rate, so the file stays small and the decoded length large.
    const int rate = 8000;
    // One second more than the limit. The cast comes before the multiplication, so the product is
    // formed in size_t.
    const std::vector<float> samples(static_cast<size_t>(bass::kMaxSampleSeconds + 1) * rate, 0.1f);
    test::LogCapture::Clear();
    EXPECT_EQ(Load(EncodeWav16(samples, 1, rate)), 0u);
    EXPECT_TRUE(test::LogCapture::Contains(L"longer than"));
}

TEST_F(MixerTest, BadInputAndUnknownHandlesFailCleanly)
{
    const std::vector<unsigned char> garbage(200, 0x5A);
    EXPECT_EQ(Load(garbage), 0u);
    std::vector<unsigned char> wav = EncodeWav16(std::vector<float>(10, 0.1f), 1, kRate);
    EXPECT_EQ(Load(std::vector<unsigned char>(wav.begin(), wav.begin() + 30)), 0u); // header cut
    std::vector<unsigned char> ogg = EncodeOggVorbis(Sine(4000, 200.0f, 0.3f), 1, kRate, 0.1f, 1);
    // 40 bytes end inside the first page, before the identification header is complete.
    EXPECT_EQ(Load(std::vector<unsigned char>(ogg.begin(), ogg.begin() + 40)), 0u);
    // The file is good, but a sample that may have no channels is refused.
    EXPECT_EQ(BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 0, 0), 0u);

    MemoryFile file{garbage};
    EXPECT_EQ(BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &kProcs, &file), 0u);
    // A refused stream has still closed the file, so the caller must not close it again.
    EXPECT_EQ(file.closed, 1);

    const DWORD unknown = 0xFFFFFF0u;
    EXPECT_FALSE(BASS_ChannelPlay(unknown, TRUE));
    EXPECT_FALSE(BASS_ChannelStop(unknown));
    EXPECT_FALSE(BASS_ChannelSetAttribute(unknown, BASS_ATTRIB_VOL, 1.0f));
    EXPECT_FALSE(BASS_SampleFree(unknown));
    EXPECT_EQ(BASS_SampleGetChannel(unknown, TRUE), 0u);
    EXPECT_EQ(BASS_ChannelSetSync(unknown, BASS_SYNC_END, 0, CountSync, nullptr), 0u);

    // At most two channels: the two calls that follow succeed and the third gets 0.
    HSAMPLE sample = Keep(Load(wav, 2));
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    EXPECT_NE(BASS_SampleGetChannel(sample, TRUE), 0u);
    EXPECT_EQ(BASS_SampleGetChannel(sample, TRUE), 0u); // at its max
    EXPECT_EQ(BASS_ChannelSetSync(channel, 99, 0, CountSync, nullptr), 0u);
    EXPECT_FALSE(BASS_ChannelSetAttribute(channel, 1, 1.0f));
    HSYNC sync = BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, CountSync, nullptr);
    EXPECT_TRUE(BASS_ChannelRemoveSync(channel, sync));
    // The first removal used up the handle, so the second one fails.
    EXPECT_FALSE(BASS_ChannelRemoveSync(channel, sync));
    EXPECT_TRUE(BASS_SampleFree(sample));
    EXPECT_FALSE(BASS_ChannelIsActive(channel)); // freed with its sample
}

// Runs on the device thread while the test reads the counter, so the counter must be atomic,
// unlike the plain int of CountSync.
void CountOnDeviceThread(HSYNC, DWORD, DWORD, void* user)
{
    ++*static_cast<std::atomic<int>*>(user);
}

TEST_F(MixerTest, DeviceCallbackDrivesTheMixer)
{
    // 2205 frames, or 50 ms of sound.
    HSAMPLE sample = Keep(Load(EncodeWav16(std::vector<float>(kRate / 20, 0.3f), 1, kRate)));
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    std::atomic<int> ends{0};
    BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, CountOnDeviceThread, &ends);
    BASS_ChannelPlay(channel, TRUE);
    bass::SetManualRendering(false);
    // Both waits share this limit, so a device that does not call back makes the test fail after
    // five seconds instead of hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (BASS_ChannelIsActive(channel) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Manual rendering is set again before the checks, so the device no longer drives the mixer
    // while the results are read.
    bass::SetManualRendering(true);
    EXPECT_FALSE(BASS_ChannelIsActive(channel));
    // The sync runs on the device thread right after its block; wait for it.
    while (ends == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ends, 1);
}
}
