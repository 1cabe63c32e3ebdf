#pragma once

// The sound generator's instruments: notes of a few waveforms with a short
// attack and an exponential decay, and low-passed noise, added into a mono
// track at a fixed rate. Everything is computed from its arguments, so the
// same calls give the same samples.

#include <cstdint>
#include <vector>

namespace soundgen
{
enum class Wave
{
    Sine,
    Square,
    Triangle
};

// The frequency of a note given in semitones from A4 (440 Hz).
float Note(int semitonesFromA4);

struct Track
{
    explicit Track(int rate) : rate(rate) {}

    int Frames(float seconds) const;

    // A waveform gliding from fromHz to toHz, starting at start seconds; the
    // track grows to hold it.
    void AddNote(float start, float seconds, float fromHz, float toHz, float level, float decay,
                 Wave wave = Wave::Sine);
    // Low-passed noise (smoothing 0..1: higher is duller) with a decay, or
    // with swell set a rise and fall over its length instead.
    void AddNoise(float start, float seconds, float level, float decay, float smoothing, uint32_t seed,
                  bool swell = false);

    int rate;
    std::vector<float> samples;

private:
    // The first frame and the frame count of a span; the track grows to hold it.
    int Span(float start, float seconds, int& count);
};
}
