#include "Platform/Bass/AudioDecoder.h"
#include "Platform/Bass/AudioEncoder.h"
#include "Tests/Support/MixerOutput.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <vector>

namespace
{
using bass::EncodeOggVorbis;

constexpr int kRate = 22050;

std::vector<float> ReadAll(bass::Decoder& decoder)
{
    std::vector<float> samples;
    float chunk[2 * 512];
    while (int frames = decoder.Read(chunk, 512))
        samples.insert(samples.end(), chunk, chunk + 2 * frames);
    return samples;
}

// An Ogg Vorbis file whose identification header says version 1: its first
// page (which holds only that header) keeps a valid checksum.
std::vector<unsigned char> WithBadVersion(std::vector<unsigned char> file)
{
    const long headerLength = 27 + file[26];
    const long bodyLength = file[27]; // one segment: the 30-byte header
    file[headerLength + 7] = 1;       // after the packet type and "vorbis"
    ogg_page page{file.data(), headerLength, file.data() + headerLength, bodyLength};
    ogg_page_checksum_set(&page);
    return file;
}
}

// Found by fuzzing: libvorbisfile's seekable open leaked what it read of a
// chained file whose third link is damaged. Such a file plays its sound links.
TEST(AudioDecoder, ChainedFileWithADamagedLinkPlaysItsSoundLinks)
{
    const std::vector<float> first = test::Sine(3000, 300.0f, 0.5f, kRate);
    std::vector<unsigned char> file = EncodeOggVorbis(first, 1, kRate, 0.3f, 11);
    const size_t firstSize = file.size();
    for (const std::vector<unsigned char>& link : {EncodeOggVorbis(test::Sine(2000, 500.0f, 0.5f, kRate), 1, kRate, 0.3f, 12),
                                                   WithBadVersion(EncodeOggVorbis(first, 1, kRate, 0.3f, 13))})
        file.insert(file.end(), link.begin(), link.end());
    ASSERT_GT(file.size(), firstSize);

    std::unique_ptr<bass::Decoder> decoder =
        bass::OpenDecoder(std::make_unique<bass::MemorySource>(file.data(), file.size()));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->Rate(), kRate);
    const std::vector<float> played = ReadAll(*decoder);
    EXPECT_EQ(played.size(), 2u * (3000 + 2000));

    // Rewinding plays it again from the start.
    ASSERT_TRUE(decoder->Rewind());
    EXPECT_EQ(ReadAll(*decoder), played);
}
