/*
 * Composes a piece of music as a list of timed notes mixed into one track. ComposePiece builds a
 * Composer, whose constructor draws a two-bar rhythm and a sixteen-step contour from the seed;
 * Compose then lays the melody down phrase by phrase, adds bass, harmony and drums bar by bar, and
 * closes on the tonic. Pitches are handled as scale degrees and become frequencies only in Hz. The
 * phrases must be written in playing order, because mPitch carries the line from one to the next
 * and mOpening, set by the first, is read by the return.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundgen
{
// Seven rising semitone offsets, indexed by Hz with a degree wrapped to 0..6. The extern
// declarations in the header give these constants external linkage; without them a const here
// would be private to this file.
const Mode kMajor = {0, 2, 4, 5, 7, 9, 11};
const Mode kMinor = {0, 2, 3, 5, 7, 8, 10};
const Mode kDorian = {0, 2, 3, 5, 7, 9, 10};
const Mode kMixolydian = {0, 2, 4, 5, 7, 9, 10};
const Mode kPhrygian = {0, 1, 3, 5, 7, 8, 10};
const Mode kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

namespace
{
constexpr int kSectionBars = 8;
constexpr int kCloseBars = 2;
constexpr int kPieceBars = 3 * kSectionBars + kCloseBars;
// The melody's register in scale degrees above the tonic.
constexpr int kMelodyLow = 2;
constexpr int kMelodyHigh = 13;

// A linear congruential generator, written out so that a seed gives the same draws with any
// standard library.
struct Dice
{
    uint32_t state;
    int Below(int n)
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the draw uses the upper
        // sixteen. n must be positive.
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
    }
};

// One bar's rhythm in eighths.
struct Rhythm
{
    int count;
    int eighths[8];
};
// The lengths in a row must add up to 8, or the melody would leave a gap before the next bar or
// run over it.
constexpr Rhythm kRhythms[] = {
    {4, {2, 2, 2, 2}}, {4, {3, 1, 2, 2}}, {6, {1, 1, 2, 1, 1, 2}},
    {4, {2, 1, 1, 4}}, {5, {2, 2, 1, 1, 2}}, {3, {3, 3, 2}},
};
constexpr int kRhythmCount = sizeof(kRhythms) / sizeof(kRhythms[0]);
constexpr Rhythm kCadence = {2, {6, 2}};
constexpr Rhythm kHold = {1, {8}};

// Rounds towards minus infinity, where plain division rounds towards zero: -1 over 7 gives -1, and
// -8 gives -2. Degrees below the tonic thus fall in the octave beneath.
int FloorDiv(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The remainder that goes with FloorDiv, in 0..divisor-1 for negative values too: -1 wrapped by 7
// is 6.
int Wrap(int value, int divisor)
{
    return value - FloorDiv(value, divisor) * divisor;
}

// How a phrase restates the motif.
enum class Variation
{
    Statement,  // as first heard
    Sequence,   // the same shape started two degrees higher
    Inversion,  // every step turned the other way
    Ornamented, // the second bar in quicker notes
};

enum class Section
{
    Verse,
    Bridge,
    Return,
    Close,
};

class Composer
{
public:
    Composer(const PieceStyle& style, int rate)
        : mStyle(style), mTrack(rate), mBeat(60.0f / style.bpm), mDice{style.seed}
    {
        mTrack.samples.assign(mTrack.Frames(BarStart(kPieceBars)), 0.0f);
        // The order of the draws is part of the result: adding or moving one changes the pieces
        // that existing seeds give.
        mMotifRhythm[0] = mDice.Below(kRhythmCount);
        mMotifRhythm[1] = mDice.Below(kRhythmCount);
        for (int& step : mContour)
        {
            // Steps run from -2 to 2. A zero becomes 1, so the contour has no repeated notes and a
            // rise of one is the likeliest step.
            step = mDice.Below(5) - 2;
            if (step == 0)
                step = 1;
        }
    }

    Track Compose()
    {
        const int* verse = mStyle.verse;
        const int* bridge = mStyle.bridge;
        // Verse: statement ending open on its fourth chord, then the sequence home.
        Phrase(0, verse, Variation::Statement, 0, verse[3] + 2);
        Phrase(4, verse + 4, Variation::Sequence, 0, 0);
        // Bridge: the motif turned over, then quicker, ending on its last chord.
        Phrase(8, bridge, Variation::Inversion, 0, bridge[3] + 2);
        Phrase(12, bridge + 4, Variation::Ornamented, 0, bridge[7]);
        // Return: the verse an octave up, then back down to close on the tonic.
        Phrase(16, verse, Variation::Ornamented, 1, verse[3] + 2);
        Phrase(20, verse + 4, Variation::Statement, 0, 0);

        for (int bar = 0; bar < 3 * kSectionBars; ++bar)
        {
            // The last bar of the return looks ahead to bar 24, where ChordAt gives the tonic, so
            // the bass leads into the close.
            Bass(bar, ChordAt(bar), ChordAt(bar + 1), SectionOf(bar));
            Harmony(bar, ChordAt(bar), SectionOf(bar));
            Drums(bar, SectionOf(bar));
        }
        Close(3 * kSectionBars);

        // Exactly the piece's bars, loudest sample at 0.8.
        mTrack.samples.resize(mTrack.Frames(BarStart(kPieceBars)), 0.0f);
        // Because of this scaling, the levels passed to AddNote and AddNoise only set the balance
        // between parts. A silent track is left alone to avoid dividing by zero.
        float peak = 0.0f;
        for (float s : mTrack.samples)
            peak = std::max(peak, std::fabs(s));
        if (peak > 0.0f)
            for (float& s : mTrack.samples)
                s *= 0.8f / peak;
        // A member is not moved implicitly on return, so without the move the samples would be
        // copied. Compose can therefore run only once per Composer.
        return std::move(mTrack);
    }

private:
    static Section SectionOf(int bar)
    {
        const Section sections[] = {Section::Verse, Section::Bridge, Section::Return, Section::Close};
        return sections[std::min(bar / kSectionBars, 3)];
    }

    int ChordAt(int bar) const
    {
        switch (SectionOf(bar))
        {
        case Section::Bridge: return mStyle.bridge[bar % kSectionBars];
        case Section::Close: return 0;
        default: return mStyle.verse[bar % kSectionBars];
        }
    }

    float BarStart(int bar) const { return bar * 4 * mBeat; }
    float Eighth() const { return mBeat / 2; }

    // Splits the degree into whole octaves and a place in the scale. With tonic -9 in major,
    // degree 9 is one octave plus place 2: -9 + 12 + 4 = 7 semitones above A4.
    float Hz(int degree, int octave) const
    {
        return Note(mStyle.tonic + 12 * (octave + FloorDiv(degree, 7)) + mStyle.mode[Wrap(degree, 7)]);
    }

    // Root, third and fifth lie 0, 2 and 4 degrees above the chord's root; wrapping makes the test
    // ignore octaves.
    static bool InChord(int degree, int chord)
    {
        const int interval = Wrap(degree - chord, 7);
        return interval == 0 || interval == 2 || interval == 4;
    }

    // The chord tone nearest to degree, looking first the way the line goes.
    static int NearestChordTone(int degree, int chord, int direction)
    {
        // The direction only settles ties. Over chord 0, degree 3 lies between 2 and 4: a rising
        // line takes 4, a falling one 2.
        const int first = direction < 0 ? -1 : 1;
        for (int distance = 0; distance < 4; ++distance)
        {
            if (InChord(degree + first * distance, chord))
                return degree + first * distance;
            if (InChord(degree - first * distance, chord))
                return degree - first * distance;
        }
        return degree;
    }

    // The octave of degree nearest to the melody's last note, inside its register.
    int NearestInRegister(int degree) const
    {
        // Starts from the lowest octave of the degree at or above kMelodyLow. The search may reach
        // 15, two above kMelodyHigh, so the tonic at 14 is available: for degree 0 after pitch 12,
        // 14 beats 7.
        int best = Wrap(degree, 7) + kMelodyLow - Wrap(kMelodyLow, 7);
        if (best < kMelodyLow)
            best += 7;
        for (int candidate = best + 7; candidate <= kMelodyHigh + 2; candidate += 7)
            if (std::abs(candidate - mPitch) < std::abs(best - mPitch))
                best = candidate;
        return best;
    }

    // Folds a degree that has left the register back inside, so 15 becomes 11 and 1 becomes 3. One
    // fold is enough for the contour's steps of at most two.
    static int Reflect(int degree)
    {
        if (degree > kMelodyHigh)
            return 2 * kMelodyHigh - degree;
        if (degree < kMelodyLow)
            return 2 * kMelodyLow - degree;
        return degree;
    }

    // Four bars of melody over chords[0..3], ending on endDegree.
    void Phrase(int firstBar, const int* chords, Variation variation, int octave, int endDegree)
    {
        // The first two bars carry the motif and the third a contrasting rhythm. Its offset from
        // the first bar's is 1 to 4, taken from the enum's value, so it never equals the first
        // within six rhythms; reordering Variation would change the music.
        const Rhythm* rhythms[4] = {
            &kRhythms[mMotifRhythm[0]],
            variation == Variation::Ornamented ? &kRhythms[2] : &kRhythms[mMotifRhythm[1]],
            &kRhythms[(mMotifRhythm[0] + 1 + static_cast<int>(variation)) % kRhythmCount],
            endDegree == 0 ? &kHold : &kCadence,
        };
        // An octave up is the verse's return: it starts where the piece began.
        mPitch = octave > 0 ? mOpening : NearestInRegister(chords[0] + (variation == Variation::Sequence ? 4 : 2));
        // Remembered before any step is taken, so the return can start on the same degree an
        // octave higher.
        if (firstBar == 0)
            mOpening = mPitch;
        // Restarting the contour for each phrase is what makes the phrases variations of one
        // motif.
        int step = 0;
        for (int bar = 0; bar < 4; ++bar)
        {
            const Rhythm& rhythm = *rhythms[bar];
            int eighth = 0;
            for (int n = 0; n < rhythm.count; ++n)
            {
                const bool first = bar == 0 && n == 0;
                // The target falls on the last bar's first note. With kHold it fills the bar; with
                // kCadence it lasts six eighths and one more contour step leads on.
                const bool last = bar == 3 && n == 0;
                int degree = mPitch;
                if (last)
                    degree = NearestInRegister(endDegree);
                else if (!first)
                {
                    // The modulo starts the contour again if a phrase needs more than sixteen
                    // steps.
                    int move = mContour[step++ % 16];
                    if (variation == Variation::Inversion)
                        move = -move;
                    degree = Reflect(mPitch + move);
                    // Strong beats sit on the chord, and the line keeps moving.
                    if (eighth % 4 == 0)
                        degree = NearestChordTone(degree, chords[bar], move);
                    // Moving on can override the chord tone: from pitch 7 over chord 0, a step of
                    // -1 gives 6, which snaps back to 7 and so ends as 6.
                    if (degree == mPitch)
                        degree = Reflect(degree + (move > 0 ? 1 : -1));
                }
                mPitch = degree;
                const float at = BarStart(firstBar + bar) + eighth * Eighth();
                const float length = rhythm.eighths[n] * Eighth();
                const float hz = Hz(degree, octave);
                mTrack.AddNote(at, length * 0.92f, hz, hz, 0.13f, 1.2f, mStyle.lead);
                // Half the frequency is an octave lower: a quiet sine that thickens the lead.
                mTrack.AddNote(at, length * 0.92f, hz * 0.5f, hz * 0.5f, 0.05f, 1.6f);
                eighth += rhythm.eighths[n];
            }
        }
    }

    // One bar of bass under chord, leading to next.
    void Bass(int bar, int chord, int next, Section section)
    {
        struct Step
        {
            int eighths;
            int degree; // above the chord's root
            int octave;
        };
        const bool driving = mStyle.drive >= 0.5f;
        // A degree next to the coming root, relative to the current one: from below if the bass
        // rises, otherwise from above. Chord 3 to 4 gives 0, and 4 to 0 gives -3, which sounds
        // degree 1.
        const int approach = next - chord + (next > chord ? -1 : 1);
        std::vector<Step> steps;
        if (section == Section::Bridge)
            steps = {{2, 0, 0}, {2, 2, 0}, {2, 4, 0}, {2, approach, 0}}; // walking
        else if (section == Section::Return)
            steps = driving ? std::vector<Step>{{1, 0, 0}, {1, 0, 1}, {1, 4, 0}, {1, 0, 1}, {1, 0, 0}, {1, 0, 1},
                                                {1, 4, 0}, {1, approach, 0}}
                            : std::vector<Step>{{2, 0, 0}, {2, 4, 0}, {2, 0, 1}, {2, 4, 0}};
        else
            steps = driving ? std::vector<Step>{{3, 0, 0}, {1, 0, 0}, {2, 4, 0}, {2, 0, 0}}
                            : std::vector<Step>{{4, 0, 0}, {4, 4, 0}};
        // Each pattern adds up to eight eighths, so the bass fills its bar exactly.
        int eighth = 0;
        for (const Step& step : steps)
        {
            const float hz = Hz(chord + step.degree, -2 + step.octave);
            mTrack.AddNote(BarStart(bar) + eighth * Eighth(), step.eighths * Eighth() * 0.9f, hz, hz, 0.22f, 2.5f,
                           Wave::Triangle);
            eighth += step.eighths;
        }
    }

    // Pads hold the chord in the verse; arpeggios move through it in the bridge.
    void Harmony(int bar, int chord, Section section)
    {
        // The return has both pad and arpeggio, each quieter than where it plays alone.
        if (section != Section::Bridge)
            Pad(BarStart(bar), 4 * mBeat, chord, section == Section::Return ? 0.035f : 0.045f);
        if (section == Section::Verse)
            return;
        // Degrees above the chord's root; 7 is the root an octave up.
        const int pattern[8] = {0, 2, 4, 7, 4, 2, 0, 2};
        for (int e = 0; e < 8; ++e)
        {
            const float hz = Hz(chord + pattern[e], -1);
            mTrack.AddNote(BarStart(bar) + e * Eighth(), Eighth() * 0.95f, hz, hz,
                           section == Section::Bridge ? 0.06f : 0.035f, 6.0f, Wave::Triangle);
        }
    }

    void Pad(float start, float seconds, int chord, float level)
    {
        for (int tone : {0, 2, 4})
        {
            const float hz = Hz(chord + tone, -1);
            mTrack.AddNote(start, seconds, hz, hz, level, 0.8f, Wave::Triangle);
        }
    }

    // Kick on the strong beats, hats between, a snare from the bridge on and
    // a fill into each new section.
    void Drums(int bar, Section section)
    {
        const float drive = mStyle.drive;
        if (drive <= 0.0f)
            return;
        const bool fill = bar % kSectionBars == kSectionBars - 1;
        for (int e = 0; e < 8; ++e)
        {
            const float at = BarStart(bar) + e * Eighth();
            // A seed per eighth varies the noise from hit to hit yet keeps it repeatable. The
            // highest is 23 * 8 + 7 + 1 = 192, so the snare's offset of 1000 never meets a hat's
            // seed.
            const uint32_t seed = static_cast<uint32_t>(bar * 8 + e + 1);
            if (e % 4 == 0)
                mTrack.AddNote(at, 0.18f, 110.0f, 45.0f, 0.3f * drive, 18.0f);
            if (e % 2 == 1)
                mTrack.AddNoise(at, 0.05f, 0.05f * drive, 60.0f, 0.1f, seed);
            const bool snare = section != Section::Verse && (e == 2 || e == 6);
            if (snare || (fill && e >= 5))
                mTrack.AddNoise(at, 0.15f, 0.12f * drive, 25.0f, 0.5f, seed + 1000);
        }
    }

    // The tonic held to the end: pad, bass and the melody's last note.
    void Close(int bar)
    {
        const float seconds = kCloseBars * 4 * mBeat;
        Pad(BarStart(bar), seconds, 0, 0.05f);
        const float bass = Hz(0, -2);
        mTrack.AddNote(BarStart(bar), seconds, bass, bass, 0.22f, 1.0f, Wave::Triangle);
        // The last phrase ended on the tonic, so the nearest one is the pitch already sounding.
        const float top = Hz(NearestInRegister(0), 0);
        mTrack.AddNote(BarStart(bar), seconds, top, top, 0.12f, 0.9f, mStyle.lead);
    }

    // Held by reference, so the style must outlive the Composer.
    const PieceStyle& mStyle;
    Track mTrack;
    // Seconds per quarter note: at 120 bpm 0.5, which makes a bar 2 seconds and the piece 52.
    float mBeat;
    Dice mDice;
    int mMotifRhythm[2] = {};
    int mContour[16] = {};
    // Starting at the bottom of the register makes the first phrase open in its lowest octave.
    int mPitch = kMelodyLow; // the melody's last degree
    int mOpening = kMelodyLow; // its first
};
}

Track ComposePiece(const PieceStyle& style, int rate)
{
    return Composer(style, rate).Compose();
}
}
