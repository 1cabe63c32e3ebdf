// Synthesises the game's sound effects and music loops into a data root:
// pz/data/sound/*.wav|*.ogg and pz/data/music/*.ogg. Everything is computed
// from fixed parameters (noise from a seeded generator, fixed Ogg serials), so
// the same program writes the same bytes.
//
//     SoundGen <data root>

#include "Platform/Bass/AudioEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

using Samples = std::vector<float>; // mono

struct Noise
{
    uint32_t state;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

int Frames(float seconds)
{
    return static_cast<int>(seconds * kRate);
}

// Adds a note: a waveform between two frequencies (a glide), with a short
// attack and an exponential decay, starting at start seconds.
enum class Wave
{
    Sine,
    Square,
    Triangle
};

void AddNote(Samples& out, float start, float seconds, float fromHz, float toHz, float level, float decay,
             Wave wave = Wave::Sine)
{
    const int first = Frames(start);
    const int count = Frames(seconds);
    if (out.size() < static_cast<size_t>(first + count))
        out.resize(first + count, 0.0f);
    float phase = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        float t = static_cast<float>(i) / kRate;
        float hz = fromHz + (toHz - fromHz) * i / count;
        phase += hz / kRate;
        phase -= std::floor(phase);
        float v = 0.0f;
        switch (wave)
        {
        case Wave::Sine: v = std::sin(kTwoPi * phase); break;
        case Wave::Square: v = phase < 0.5f ? 0.6f : -0.6f; break;
        case Wave::Triangle: v = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
        }
        float attack = std::min(1.0f, t / 0.004f);
        float release = std::min(1.0f, (count - i) / (0.004f * kRate)); // no click at the cut
        out[first + i] += level * v * attack * release * std::exp(-t * decay);
    }
}

// Adds low-passed noise (smoothing 0..1: higher is duller) with a decay.
void AddNoise(Samples& out, float start, float seconds, float level, float decay, float smoothing, uint32_t seed,
              float swell = 0.0f)
{
    Noise noise{seed};
    const int first = Frames(start);
    const int count = Frames(seconds);
    if (out.size() < static_cast<size_t>(first + count))
        out.resize(first + count, 0.0f);
    float low = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        float t = static_cast<float>(i) / kRate;
        low += (1.0f - smoothing) * (noise.Next() - low);
        float envelope = swell > 0.0f ? std::sin(3.14159265f * i / count) : std::exp(-t * decay);
        float release = std::min(1.0f, (count - i) / (0.004f * kRate));
        out[first + i] += level * low * envelope * release;
    }
}

float Note(int semitonesFromA4)
{
    return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

Samples Click()
{
    Samples s;
    AddNote(s, 0.0f, 0.04f, 2200.0f, 1800.0f, 0.5f, 90.0f);
    return s;
}

Samples Whoosh()
{
    Samples s;
    AddNoise(s, 0.0f, 0.22f, 0.6f, 0.0f, 0.85f, 11, 1.0f);
    return s;
}

Samples Build()
{
    Samples s;
    AddNote(s, 0.0f, 0.25f, 140.0f, 60.0f, 0.7f, 14.0f);
    AddNoise(s, 0.0f, 0.12f, 0.35f, 30.0f, 0.6f, 3);
    for (int i = 0; i < 3; ++i)
        AddNote(s, 0.12f + 0.08f * i, 0.2f, Note(3 + 4 * i), Note(3 + 4 * i), 0.25f, 12.0f, Wave::Square);
    return s;
}

Samples Upgrade()
{
    Samples s;
    AddNote(s, 0.0f, 0.5f, Note(-5), Note(7), 0.35f, 4.0f, Wave::Triangle);
    AddNote(s, 0.25f, 0.35f, Note(12), Note(12), 0.3f, 8.0f);
    AddNote(s, 0.25f, 0.35f, Note(19), Note(19), 0.15f, 8.0f);
    return s;
}

Samples Coin()
{
    Samples s;
    AddNote(s, 0.0f, 0.09f, Note(14), Note(14), 0.4f, 20.0f, Wave::Square);
    AddNote(s, 0.08f, 0.3f, Note(19), Note(19), 0.4f, 9.0f, Wave::Square);
    return s;
}

Samples Shot()
{
    Samples s;
    AddNoise(s, 0.0f, 0.16f, 0.7f, 28.0f, 0.45f, 5);
    AddNote(s, 0.0f, 0.1f, 700.0f, 250.0f, 0.3f, 30.0f);
    return s;
}

Samples Hit()
{
    Samples s;
    AddNote(s, 0.0f, 0.12f, 180.0f, 90.0f, 0.6f, 35.0f);
    AddNoise(s, 0.0f, 0.06f, 0.3f, 60.0f, 0.7f, 7);
    return s;
}

Samples Die()
{
    Samples s;
    AddNote(s, 0.0f, 0.45f, 520.0f, 110.0f, 0.45f, 6.0f, Wave::Triangle);
    AddNoise(s, 0.05f, 0.3f, 0.25f, 10.0f, 0.8f, 9);
    return s;
}

Samples Spell()
{
    Samples s;
    const int chord[] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i)
        AddNote(s, 0.05f * i, 0.8f, Note(chord[i]) * 0.995f, Note(chord[i]) * 1.005f, 0.18f, 3.5f);
    AddNoise(s, 0.0f, 0.8f, 0.12f, 0.0f, 0.2f, 13, 1.0f);
    return s;
}

Samples Teleport()
{
    Samples s;
    AddNote(s, 0.0f, 0.3f, 200.0f, 1400.0f, 0.3f, 2.0f, Wave::Triangle);
    AddNote(s, 0.3f, 0.3f, 1400.0f, 200.0f, 0.3f, 4.0f, Wave::Triangle);
    return s;
}

Samples Fanfare(bool won)
{
    Samples s;
    const int up[] = {0, 4, 7, 12};
    const int down[] = {7, 3, 0, -5};
    for (int i = 0; i < 4; ++i)
    {
        int n = won ? up[i] : down[i];
        float length = i == 3 ? 0.9f : 0.3f;
        AddNote(s, 0.22f * i, length, Note(n - 12), Note(n - 12), 0.3f, 3.0f, Wave::Square);
        AddNote(s, 0.22f * i, length, Note(n), Note(n), 0.2f, 3.0f);
    }
    return s;
}

// A two-bar loop at the given tempo: bass on each beat, a chord per bar and
// an eight-note melody; every note ends inside the loop, so it repeats cleanly.
Samples MusicLoop(int root, float bpm, int variant)
{
    const float beat = 60.0f / bpm;
    const int bars = 2;
    Samples s(Frames(beat * 4 * bars), 0.0f);
    const int progression[4][3] = {{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}};
    const int melody[8] = {12, 14, 16, 19, 16, 14, 12, 7};
    for (int bar = 0; bar < bars; ++bar)
    {
        const int* chord = progression[(bar + variant) % 4];
        float barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b)
            AddNote(s, barStart + b * beat, beat * 0.9f, Note(root + chord[0] - 24), Note(root + chord[0] - 24), 0.3f,
                    4.0f, Wave::Triangle);
        for (int n = 0; n < 3; ++n)
            AddNote(s, barStart, beat * 3.9f, Note(root + chord[n] - 12), Note(root + chord[n] - 12), 0.08f, 0.6f);
        for (int m = 0; m < 2; ++m)
        {
            int step = (bar * 2 + m + variant) % 8;
            AddNote(s, barStart + m * 2 * beat, beat * 1.8f, Note(root + melody[step]), Note(root + melody[step]),
                    0.12f, 2.0f, Wave::Square);
        }
    }
    s.resize(Frames(beat * 4 * bars));
    return s;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "SoundGen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

bool WriteSound(const std::filesystem::path& path, const Samples& samples, int serial)
{
    bool ogg = path.extension() == ".ogg";
    std::vector<unsigned char> bytes = ogg ? bass::EncodeOggVorbis(samples, 1, kRate, 0.3f, serial)
                                           : bass::EncodeWav16(samples, 1, kRate);
    return !bytes.empty() && WriteFile(path, bytes);
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: SoundGen <data root>\n");
        return 1;
    }
    const std::filesystem::path sound = std::filesystem::path(argv[1]) / "pz/data/sound";
    const std::filesystem::path music = std::filesystem::path(argv[1]) / "pz/data/music";
    struct Effect
    {
        const char* file;
        Samples samples;
    };
    const Effect effects[] = {
        {"click.wav", Click()},       {"whoosh.wav", Whoosh()},   {"build.ogg", Build()},
        {"upgrade.ogg", Upgrade()},   {"coin.wav", Coin()},       {"shot.wav", Shot()},
        {"hit.wav", Hit()},           {"die.ogg", Die()},         {"spell.ogg", Spell()},
        {"teleport.ogg", Teleport()}, {"win.ogg", Fanfare(true)}, {"lose.ogg", Fanfare(false)},
    };
    bool ok = true;
    int serial = 1;
    for (const Effect& effect : effects)
        ok = WriteSound(sound / effect.file, effect.samples, serial++) && ok;
    ok = WriteSound(music / "main_menu.ogg", MusicLoop(-9, 96.0f, 0), serial++) && ok;
    for (int level = 1; level <= 7; ++level)
        ok = WriteSound(music / ("ingame" + std::to_string(level) + ".ogg"), MusicLoop(-12 + level, 112.0f, level),
                        serial++) && ok;
    return ok ? 0 : 1;
}
