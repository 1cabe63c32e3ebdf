#pragma once

// Audio file writing for the data tools and tests: 16-bit PCM WAV and Ogg
// Vorbis, both byte-for-byte the same for the same samples.

#include <cstdint>
#include <vector>

namespace bass
{
// Samples are interleaved floats (-1..1) of channels channels.
std::vector<unsigned char> EncodeWav16(const std::vector<float>& samples, int channels, int rate);
// quality -0.1..1 (libvorbis's VBR scale); serial names the Ogg stream.
// Empty when the encoder refuses the settings.
std::vector<unsigned char> EncodeOggVorbis(const std::vector<float>& samples, int channels, int rate, float quality,
                                           int serial);
}
