// The options dialog as a player uses it: the sound slider's knob dragged,
// the music turned down with its step button, OK, the game quit and started
// again on the same per-user folder: the dialog shows the volumes set, and
// the saved store holds them.

#include "Tests/Game/Playthrough/GameRun.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using namespace playthrough;
using namespace std::chrono_literals;

// The sliders' bars fill (sky for sound, leaf for music) up to the knob;
// past it the empty trough shows.
const Rgb kSoundFill{122, 167, 200};
const Rgb kMusicFill{149, 178, 111};
const Rgb kTrough{40, 30, 24};
constexpr int kSoundY = 262;
constexpr int kMusicY = 326;

// The knob's centre runs from 340 (volume 0) to 682 (volume 1).
constexpr int kKnobLeft = 340;
constexpr int kKnobRight = 682;
constexpr int kSoundTarget = 442; // about 0.3
constexpr int kMusicAfterStep = kKnobLeft + (kKnobRight - kKnobLeft) * 3 / 4;

// A slider's bar filled up to about x and empty beyond.
Look BarUpTo(int x, int y, const Rgb& fill)
{
    return Look{{{x - 40, y, fill}, {x + 40, y, kTrough}}};
}

bool OpenOptions(GameRun& run, const std::string& step)
{
    return ClickTo(run, 512, 470, step, kOptions);
}

float SavedVolume(const std::string& store, const std::string& name)
{
    std::smatch match;
    if (!std::regex_search(store, match, std::regex("<" + name + " v=\"([0-9.]+)\"")))
        return -1.0f;
    return std::stof(match[1]);
}

TEST(Playthrough, VolumesSetInTheOptionsDialogShowAgainAfterARestart)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    test::TempFolder home;
    {
        GameRun run(home, "options");
        ASSERT_TRUE(run.Started()) << run.Errors();
        ASSERT_TRUE(run.SkipToMainMenu()) << run.Errors();
        ASSERT_TRUE(OpenOptions(run, "options"));
        // Both volumes start full.
        ASSERT_TRUE(run.Reach("volumes_full", [](test::GameScreen& s) {
            return Near(s.Pixel(kKnobRight - 40, kSoundY), kSoundFill) &&
                   Near(s.Pixel(kKnobRight - 40, kMusicY), kMusicFill);
        }));
        // The dialog takes input once its show effect has ended.
        ASSERT_TRUE(run.Reach("sound_dragged", [](test::GameScreen& s) {
            if (BarUpTo(kSoundTarget, kSoundY, kSoundFill)(s))
                return true;
            s.Drag(kKnobRight, kSoundY, kSoundTarget, kSoundY);
            return s.WaitFor(BarUpTo(kSoundTarget, kSoundY, kSoundFill), 2s);
        }));
        run.Screen().Click(282, kMusicY);
        ASSERT_TRUE(run.Reach("music_stepped_down", BarUpTo(kMusicAfterStep, kMusicY, kMusicFill)));
        run.Screen().Click(512, 635);
        ASSERT_TRUE(run.Reach("options_closed", [](test::GameScreen& s) { return kMainMenu(s) && !kOptions(s); }));
        EXPECT_EQ(run.Close(), 0) << run.Errors();
    }
    const std::string store = home.Read("share/Brasko/MossgateRampart/profiles.xml");
    EXPECT_NEAR(SavedVolume(store, "sound"), 0.3f, 0.06f) << store.substr(0, 400);
    EXPECT_NEAR(SavedVolume(store, "music"), 0.75f, 0.01f) << store.substr(0, 400);

    GameRun again(home, "options_again");
    ASSERT_TRUE(again.Started()) << again.Errors();
    ASSERT_TRUE(again.SkipToMainMenu()) << again.Errors();
    ASSERT_TRUE(OpenOptions(again, "options_again"));
    EXPECT_TRUE(again.Reach("volumes_kept", [](test::GameScreen& s) {
        return BarUpTo(kSoundTarget, kSoundY, kSoundFill)(s) && BarUpTo(kMusicAfterStep, kMusicY, kMusicFill)(s);
    }));
    EXPECT_EQ(again.Close(), 0) << again.Errors();
}
}
