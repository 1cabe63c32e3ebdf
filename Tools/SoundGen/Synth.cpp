/*
 * Turns notes and noise bursts into samples added to a growing mono track. AddNote and AddNoise
 * both call Span first, which converts seconds to frames and makes room, then add to what is
 * there, so overlapping sounds mix. Nothing limits the sum here.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen
{
namespace
{
constexpr float kTwoPi = 6.28318530718f;
constexpr float kClickFree = 0.004f; // seconds of attack and release

struct Noise
{
    uint32_t state;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to -1 up to just under 1.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};
}

float Note(int semitonesFromA4)
{
    return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

int Track::Frames(float seconds) const
{
    return static_cast<int>(seconds * rate);
}

int Track::Span(float start, float seconds, int& count)
{
    const int first = Frames(start);
    count = Frames(seconds);
    // Only ever grows, so an early sound added late cuts nothing off.
    if (samples.size() < static_cast<size_t>(first + count))
        samples.resize(first + count, 0.0f);
    return first;
}

void Track::AddNote(float start, float seconds, float fromHz, float toHz, float level, float decay, Wave wave)
{
    int count = 0;
    const int first = Span(start, seconds, count);
    const float edge = kClickFree * rate;
    // The decay as a factor per frame: one exp per note, not per frame.
    const float fall = std::exp(-decay / rate);
    float envelope = level;
    float phase = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        float hz = fromHz + (toHz - fromHz) * i / count;
        // Summing the phase keeps the wave unbroken while the pitch glides; dropping whole cycles
        // keeps float precision on long notes.
        phase += hz / rate;
        phase -= std::floor(phase);
        float v = 0.0f;
        switch (wave)
        {
        case Wave::Sine: v = std::sin(kTwoPi * phase); break;
        case Wave::Square: v = phase < 0.5f ? 0.6f : -0.6f; break;
        case Wave::Triangle: v = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
        }
        float attack = std::min(1.0f, i / edge);
        float release = std::min(1.0f, (count - i) / edge); // no click at the cut
        samples[first + i] += envelope * v * attack * release;
        envelope *= fall;
    }
}

void Track::AddNoise(float start, float seconds, float level, float decay, float smoothing, uint32_t seed,
                     bool swell)
{
    Noise noise{seed};
    int count = 0;
    const int first = Span(start, seconds, count);
    const float edge = kClickFree * rate;
    const float fall = std::exp(-decay / rate);
    float envelope = 1.0f;
    float low = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // A one-pole low-pass: smoothing 0 passes the noise unchanged, 1 would give silence.
        low += (1.0f - smoothing) * (noise.Next() - low);
        // The half sine starts from zero, while the decaying form starts at full level for a sharp
        // onset.
        float shape = swell ? std::sin(3.14159265f * i / count) : envelope;
        float release = std::min(1.0f, (count - i) / edge);
        samples[first + i] += level * low * shape * release;
        envelope *= fall;
    }
}
}
