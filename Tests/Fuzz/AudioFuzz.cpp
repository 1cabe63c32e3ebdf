// A sound file (WAV or Ogg Vorbis, told by its first bytes) as the mixer
// decodes it: resampled to the mixing rate, read to the end (up to a bound),
// rewound and read again.

#include "Platform/Bass/AudioDecoder.h"

#include <memory>
#include <vector>

namespace
{
constexpr int kOutputRate = 44100;
constexpr int kChunkFrames = 1024;
// Ten seconds bound the work of one input.
constexpr int kMaxFrames = 10 * kOutputRate;

void ReadUpTo(bass::Resampler& sound, int frames)
{
    std::vector<float> chunk(2 * kChunkFrames);
    for (int done = 0; done < frames;)
    {
        const int read = sound.Read(chunk.data(), kChunkFrames);
        if (read <= 0)
            return;
        done += read;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<bass::Decoder> decoder =
        bass::OpenDecoder(std::make_unique<bass::MemorySource>(data, size));
    if (!decoder)
        return 0;
    bass::Resampler sound(std::move(decoder), kOutputRate);
    ReadUpTo(sound, kMaxFrames);
    if (sound.Rewind())
        ReadUpTo(sound, kChunkFrames);
    return 0;
}
