#pragma once

// The game's music: one through-composed piece per screen (the main menu and
// each episode), in the key, mode and tempo of its mood. A piece is three
// eight-bar sections (a verse, a bridge on other chords, the verse again an
// octave up) and a two-bar close on the tonic; its melody grows from one
// motif by variation (answer, inversion, sequence, denser rhythm) over a
// moving bass line, pads and arpeggios. The choices come from a seeded
// generator, so a piece is the same every run.

#include "Synth.h"

#include <cstdint>

namespace soundgen
{
// The scale of a mode, in semitones from the tonic.
using Mode = int[7];
extern const Mode kMajor;
extern const Mode kMinor;
extern const Mode kDorian;
extern const Mode kMixolydian;
extern const Mode kPhrygian;
extern const Mode kHarmonicMinor;

struct PieceStyle
{
    int tonic; // semitones from A4
    const Mode& mode;
    float bpm;
    // Chords as scale degrees (0 the tonic), one per bar.
    int verse[8];
    int bridge[8];
    Wave lead;
    float drive; // 0 calm (long bass notes, no drums) .. 1 driving
    uint32_t seed;
};

// The whole piece at `rate`, its loudest sample at 0.8.
Track ComposePiece(const PieceStyle& style, int rate);
}
