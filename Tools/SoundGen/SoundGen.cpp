// Synthesises the game's sound effects and music into a data root:
// pz/data/sound/*.wav|*.ogg and pz/data/music/*.ogg (a piece per screen; see
// Music.h). Everything is computed from fixed parameters (noise from a seeded
// generator, fixed Ogg serials), so the same program writes the same bytes.
//
//     SoundGen <data root>

#include "Music.h"
#include "Platform/Bass/AudioEncoder.h"
#include "Synth.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using soundgen::Note;
using soundgen::Track;
using soundgen::Wave;

constexpr int kEffectRate = 44100;
// Music is mostly below 8 kHz: half the rate halves its synthesis and encoding.
constexpr int kMusicRate = 22050;

Track Click()
{
    Track s(kEffectRate);
    s.AddNote(0.0f, 0.04f, 2200.0f, 1800.0f, 0.5f, 90.0f);
    return s;
}

Track Whoosh()
{
    Track s(kEffectRate);
    s.AddNoise(0.0f, 0.22f, 0.6f, 0.0f, 0.85f, 11, true);
    return s;
}

Track Build()
{
    Track s(kEffectRate);
    s.AddNote(0.0f, 0.25f, 140.0f, 60.0f, 0.7f, 14.0f);
    s.AddNoise(0.0f, 0.12f, 0.35f, 30.0f, 0.6f, 3);
    for (int i = 0; i < 3; ++i)
        s.AddNote(0.12f + 0.08f * i, 0.2f, Note(3 + 4 * i), Note(3 + 4 * i), 0.25f, 12.0f, Wave::Square);
    return s;
}

Track Upgrade()
{
    Track s(kEffectRate);
    s.AddNote(0.0f, 0.5f, Note(-5), Note(7), 0.35f, 4.0f, Wave::Triangle);
    s.AddNote(0.25f, 0.35f, Note(12), Note(12), 0.3f, 8.0f);
    s.AddNote(0.25f, 0.35f, Note(19), Note(19), 0.15f, 8.0f);
    return s;
}

Track Coin()
{
    Track s(kEffectRate);
    s.AddNote(0.0f, 0.09f, Note(14), Note(14), 0.4f, 20.0f, Wave::Square);
    s.AddNote(0.08f, 0.3f, Note(19), Note(19), 0.4f, 9.0f, Wave::Square);
    return s;
}

Track Shot()
{
    Track s(kEffectRate);
    s.AddNoise(0.0f, 0.16f, 0.7f, 28.0f, 0.45f, 5);
    s.AddNote(0.0f, 0.1f, 700.0f, 250.0f, 0.3f, 30.0f);
    return s;
}

Track Hit()
{
    Track s(kEffectRate);
    s.AddNote(0.0f, 0.12f, 180.0f, 90.0f, 0.6f, 35.0f);
    s.AddNoise(0.0f, 0.06f, 0.3f, 60.0f, 0.7f, 7);
    return s;
}

Track Die()
{
    Track s(kEffectRate);
    s.AddNote(0.0f, 0.45f, 520.0f, 110.0f, 0.45f, 6.0f, Wave::Triangle);
    s.AddNoise(0.05f, 0.3f, 0.25f, 10.0f, 0.8f, 9);
    return s;
}

// The five spells, one sound each: a falling rock that lands, bubbling
// poison, creaking roots, a war drum, a lightning crack with its thunder.
Track Meteor()
{
    Track s(kEffectRate);
    s.AddNote(0.0f, 0.45f, 900.0f, 120.0f, 0.2f, 2.0f, Wave::Triangle);
    s.AddNoise(0.0f, 0.45f, 0.12f, 0.0f, 0.5f, 21, true);
    s.AddNote(0.42f, 0.5f, 90.0f, 40.0f, 0.7f, 7.0f);
    s.AddNoise(0.42f, 0.6f, 0.5f, 6.0f, 0.85f, 22);
    return s;
}

Track Poison()
{
    Track s(kEffectRate);
    const float bubbles[][2] = {{0.0f, 260.0f}, {0.12f, 330.0f}, {0.2f, 220.0f}, {0.33f, 390.0f}, {0.45f, 290.0f}};
    for (const auto& bubble : bubbles)
        s.AddNote(bubble[0], 0.1f, bubble[1], bubble[1] * 1.8f, 0.3f, 25.0f);
    s.AddNoise(0.0f, 0.8f, 0.1f, 0.0f, 0.3f, 23, true);
    return s;
}

Track Roots()
{
    Track s(kEffectRate);
    s.AddNote(0.0f, 0.6f, 70.0f, 95.0f, 0.35f, 3.0f, Wave::Square);
    for (int i = 0; i < 6; ++i)
        s.AddNoise(0.08f * i, 0.05f, 0.3f, 40.0f, 0.6f, 24 + i);
    return s;
}

Track WarDrum()
{
    Track s(kEffectRate);
    const float beats[] = {0.0f, 0.22f, 0.44f};
    for (float beat : beats)
    {
        s.AddNote(beat, 0.25f, 110.0f, 55.0f, 0.65f, 12.0f);
        s.AddNoise(beat, 0.06f, 0.25f, 50.0f, 0.7f, 31);
    }
    s.AddNote(0.44f, 0.7f, Note(-9), Note(-9), 0.15f, 2.5f, Wave::Triangle);
    return s;
}

Track Storm()
{
    Track s(kEffectRate);
    s.AddNoise(0.0f, 0.12f, 0.6f, 25.0f, 0.1f, 41);
    s.AddNote(0.0f, 0.15f, 2400.0f, 600.0f, 0.15f, 15.0f, Wave::Square);
    s.AddNoise(0.1f, 0.9f, 0.35f, 3.0f, 0.9f, 42);
    return s;
}

Track Teleport()
{
    Track s(kEffectRate);
    s.AddNote(0.0f, 0.3f, 200.0f, 1400.0f, 0.3f, 2.0f, Wave::Triangle);
    s.AddNote(0.3f, 0.3f, 1400.0f, 200.0f, 0.3f, 4.0f, Wave::Triangle);
    return s;
}

Track Fanfare(bool won)
{
    Track s(kEffectRate);
    const int up[] = {0, 4, 7, 12};
    const int down[] = {7, 3, 0, -5};
    for (int i = 0; i < 4; ++i)
    {
        int n = won ? up[i] : down[i];
        float length = i == 3 ? 0.9f : 0.3f;
        s.AddNote(0.22f * i, length, Note(n - 12), Note(n - 12), 0.3f, 3.0f, Wave::Square);
        s.AddNote(0.22f * i, length, Note(n), Note(n), 0.2f, 3.0f);
    }
    return s;
}

// The screens' music: each its own key, mode, tempo and drive. Chords are
// scale degrees, one per bar; every verse turns on its fourth bar and comes
// home on its eighth, every bridge leads back on its last chord.
struct Piece
{
    const char* file;
    soundgen::PieceStyle style;
};
const Piece kPieces[] = {
    // The main menu: C major, unhurried, no drums to speak of.
    {"main_menu.ogg", {-9, soundgen::kMajor, 96.0f, {0, 5, 3, 4, 0, 3, 4, 0}, {3, 0, 3, 4, 5, 3, 1, 4},
                       Wave::Triangle, 0.15f, 11}},
    // The episodes, from a bright start to a driving last stand.
    {"ingame1.ogg", {-2, soundgen::kMajor, 112.0f, {0, 3, 4, 4, 5, 3, 4, 0}, {5, 3, 0, 4, 5, 1, 3, 4},
                     Wave::Square, 0.5f, 21}},
    {"ingame2.ogg", {-7, soundgen::kDorian, 116.0f, {0, 3, 0, 6, 0, 3, 6, 0}, {6, 2, 3, 4, 6, 3, 4, 4},
                     Wave::Triangle, 0.6f, 31}},
    {"ingame3.ogg", {-12, soundgen::kMinor, 120.0f, {0, 5, 2, 6, 0, 3, 6, 0}, {3, 6, 2, 5, 3, 6, 4, 4},
                     Wave::Square, 0.7f, 41}},
    {"ingame4.ogg", {-4, soundgen::kMixolydian, 108.0f, {0, 6, 3, 0, 0, 6, 3, 0}, {3, 4, 5, 6, 3, 1, 6, 6},
                     Wave::Triangle, 0.5f, 51}},
    {"ingame5.ogg", {-5, soundgen::kPhrygian, 124.0f, {0, 1, 0, 6, 0, 1, 2, 0}, {5, 6, 0, 1, 3, 2, 1, 1},
                     Wave::Square, 0.8f, 61}},
    {"ingame6.ogg", {-11, soundgen::kMajor, 126.0f, {0, 4, 5, 3, 0, 3, 4, 0}, {5, 2, 3, 0, 1, 4, 3, 4},
                     Wave::Square, 0.8f, 71}},
    {"ingame7.ogg", {-9, soundgen::kHarmonicMinor, 132.0f, {0, 3, 4, 0, 5, 3, 4, 0}, {5, 1, 4, 0, 3, 5, 1, 4},
                     Wave::Square, 1.0f, 81}},
};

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

bool WriteSound(const std::filesystem::path& path, const Track& track, int serial)
{
    bool ogg = path.extension() == ".ogg";
    std::vector<unsigned char> bytes = ogg ? bass::EncodeOggVorbis(track.samples, 1, track.rate, 0.3f, serial)
                                           : bass::EncodeWav16(track.samples, 1, track.rate);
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
        Track samples;
    };
    const Effect effects[] = {
        {"click.wav", Click()},       {"whoosh.wav", Whoosh()},   {"build.ogg", Build()},
        {"upgrade.ogg", Upgrade()},   {"coin.wav", Coin()},       {"shot.wav", Shot()},
        {"hit.wav", Hit()},           {"die.ogg", Die()},         {"teleport.ogg", Teleport()},
        {"win.ogg", Fanfare(true)},   {"lose.ogg", Fanfare(false)}, {"meteor.ogg", Meteor()},
        {"poison.ogg", Poison()},     {"roots.ogg", Roots()},     {"drum.ogg", WarDrum()},
        {"storm.ogg", Storm()},
    };
    bool ok = true;
    int serial = 1;
    for (const Effect& effect : effects)
        ok = WriteSound(sound / effect.file, effect.samples, serial++) && ok;
    // Two workers take the pieces in turn (the tests run this tool beside
    // others): a piece depends on its own parameters and serial only, so the
    // bytes are the same whatever the order.
    std::error_code error;
    std::filesystem::create_directories(music, error); // before the threads; WriteFile reports a failure
    const int firstSerial = serial;
    std::atomic<size_t> next{0};
    auto work = [&] {
        bool written = true;
        for (size_t i; (i = next++) < std::size(kPieces);)
            written = WriteSound(music / kPieces[i].file, soundgen::ComposePiece(kPieces[i].style, kMusicRate),
                                 firstSerial + static_cast<int>(i)) &&
                      written;
        return written;
    };
    std::future<bool> helper = std::async(std::launch::async, work);
    ok = work() && ok;
    ok = helper.get() && ok;
    return ok ? 0 : 1;
}
