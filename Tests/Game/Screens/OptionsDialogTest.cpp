/*
 * Drives the options dialog with mouse input on the frame manager and compares the places a volume
 * lives: the slider, the sound system and the saved progress. Most tests open the dialog through
 * one helper, take off the saves made so far, act, and then count the new ones. Frames join and
 * leave the stack on a step, so a step follows whatever opens or ends one. The rest covers the
 * screen mode, the debug button, the drawn bar and a missing layout.
 */
#include "Core/Sound/SoundSystem.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/OptionsDialog.h"
#include "Game/Screens/TMessageBox.h"
#include "Game/Screens/VesperButton.h"
#include "Game/Screens/VesperSlider.h"
#include "Tests/Game/Screens/DialogFixture.h"

#include <cmath>

namespace zv::test
{
namespace
{
class OptionsDialogTest : public DialogTest
{
protected:
    PlayerProgress& progress() { return mGame->getMap()->getProgress(); }

    // The dialog shown on the frame manager, without effects in this data
    // root, so it takes input at once.
    OptionsDialog& open()
    {
        EXPECT_EQ(OptionsDialog::show(manager()), LWResultEnum::Ok);
        // The step lets the shown dialog reach the top of the stack, where the next line looks for
        // it.
        step(0.0f);
        auto* dialog = dynamic_cast<OptionsDialog*>(manager().Stack().back().frame);
        EXPECT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->IsDisabled());
        return *dialog;
    }

    widget::Frame* top() { return manager().Stack().back().frame; }
};

TEST_F(OptionsDialogTest, ShowsTheSavedVolumesAndTheScreenModeWithoutSaving)
{
    // The two volumes differ, so sliders wired to the wrong one would be noticed.
    progress().setMusicVolume(0.25f);
    progress().setSoundVolume(0.75f);
    (void)mSaves->Take();
    OptionsDialog& dialog = open();
    EXPECT_FLOAT_EQ(dialog.getMusicSlider()->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(dialog.getSoundSlider()->GetValue(), 0.75f);
    EXPECT_FLOAT_EQ(sound::SoundSystem::Instance()->GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sound::SoundSystem::Instance()->GetSoundVolume(), 0.75f);
    // The two switches mirror one flag, so exactly one of them is selected.
    EXPECT_EQ(dialog.getWindowSwitch()->isSelected(), mGame->isWindowed());
    EXPECT_EQ(dialog.getFullScreenSwitch()->isSelected(), !mGame->isWindowed());
    // Filling the sliders from the saved values must not count as a change by the player.
    EXPECT_EQ(mSaves->Take(), 0);
    EXPECT_FALSE(::test::LogCapture::Contains(L"shown incomplete"));
}

TEST_F(OptionsDialogTest, StepButtonsMoveAVolumeByAQuarterWithinZeroAndOne)
{
    OptionsDialog& dialog = open();
    struct Case
    {
        const char* what;
        VesperButton* button;
        float start;
        float expected;
    };
    // A step is 0.25 and the result is clamped: 0.9 + 0.25 = 1.15 becomes 1, and 0.1 - 0.25 =
    // -0.15 becomes 0. The cases at 0.5 show the full step both ways.
    const Case cases[] = {
        {"music up at 0.9", dialog.getMusicUp(), 0.9f, 1.0f},
        {"music down at 0.1", dialog.getMusicDown(), 0.1f, 0.0f},
        {"sound up at 0.5", dialog.getSoundUp(), 0.5f, 0.75f},
        {"sound down at 0.5", dialog.getSoundDown(), 0.5f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const bool music = c.button == dialog.getMusicUp() || c.button == dialog.getMusicDown();
        // The start goes to the sound system alone, so the step is taken from the volume being
        // played, not from the saved one.
        sound::SoundSystem::Instance()->SetMusicVolume(c.start);
        sound::SoundSystem::Instance()->SetSoundVolume(c.start);
        (void)mSaves->Take();
        click(originOf(c.button));
        const float played = music ? sound::SoundSystem::Instance()->GetMusicVolume() : sound::SoundSystem::Instance()->GetSoundVolume();
        const float saved = music ? progress().getMusicVolume() : progress().getSoundVolume();
        const VesperSlider* slider = music ? dialog.getMusicSlider() : dialog.getSoundSlider();
        EXPECT_FLOAT_EQ(played, c.expected);
        EXPECT_FLOAT_EQ(saved, c.expected);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.expected);
        // One click makes one save, even though three values change.
        EXPECT_EQ(mSaves->Take(), 1);
    }
}

TEST_F(OptionsDialogTest, ADraggedKnobChangesAndSavesTheVolumeOnlyWhenReleased)
{
    progress().setMusicVolume(0.25f);
    OptionsDialog& dialog = open();
    VesperSlider& slider = *dialog.getMusicSlider();
    // Both are read before the drag, because the knob's holder moves with it.
    const math::Point2 knob = originOf(slider.getKnobHolder());
    const float startX = slider.getKnobX();
    (void)mSaves->Take();

    mGame->OnMouseMove(knob);
    mGame->OnMouseDown(knob, 1);
    // The drag also goes 30 down, which adds nothing: the knob follows the horizontal distance of
    // 60 only.
    mGame->OnMouseDrag({knob.x + 60.0f, knob.y + 30.0f});
    step(0.1f);
    EXPECT_FLOAT_EQ(slider.getKnobX(), startX + 60.0f);
    // While the button is held only the knob moves; the played and the saved volume keep 0.25.
    EXPECT_FLOAT_EQ(sound::SoundSystem::Instance()->GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(progress().getMusicVolume(), 0.25f);
    EXPECT_EQ(mSaves->Take(), 0);

    mGame->OnMouseUp({knob.x + 60.0f, knob.y + 30.0f}, 1);
    // The slider's own conversion gives the expected value, so the test does not depend on the
    // length of the track. The next check makes sure that it differs from the starting volume.
    const float expected = slider.valueAt(startX + 60.0f);
    EXPECT_GT(expected, 0.25f);
    EXPECT_FLOAT_EQ(sound::SoundSystem::Instance()->GetMusicVolume(), expected);
    EXPECT_FLOAT_EQ(progress().getMusicVolume(), expected);
    EXPECT_EQ(mSaves->Take(), 1);
}

TEST_F(OptionsDialogTest, TheWindowIsRefusedWhenItDoesNotFitTheWorkArea)
{
    mGame->SetCanvasSize(1024, 1366, 768);
    // The test needs full screen to begin with, whichever mode the game started in.
    if (mGame->isWindowed())
    {
        ASSERT_EQ(mGame->SwitchScreenMode(), LWResultEnum::Ok);
    }
    ASSERT_FALSE(mGame->isWindowed());

    // A display 600 high cannot hold the canvas height of 768, so the window has to be refused.
    mGame->UseDisplay(1024, 600);
    OptionsDialog& dialog = open();
    click(originOf(dialog.getWindowSwitch()));
    step(0.0f);
    EXPECT_FALSE(mGame->isWindowed());
    auto* box = dynamic_cast<TMessageBox*>(top());
    ASSERT_NE(box, nullptr);
    // The message only informs: it has no action to carry out and a single button to end it.
    EXPECT_TRUE(box->getAction().empty());
    EXPECT_EQ(box->getSecondButton(), nullptr);

    // Ending the message leaves the options dialog on top, full screen kept.
    click(originOf(box->getFirstButton()));
    step(0.0f);
    EXPECT_EQ(top(), &dialog);
    EXPECT_FALSE(mGame->isWindowed());

    // On a screen it fits, the same click switches to the window.
    mGame->UseDisplay(1920, 1080);
    click(originOf(dialog.getWindowSwitch()));
    step(0.0f);
    EXPECT_TRUE(mGame->isWindowed());
    EXPECT_EQ(top(), &dialog);
    EXPECT_TRUE(dialog.getWindowSwitch()->isSelected());
    EXPECT_FALSE(dialog.getFullScreenSwitch()->isSelected());
}

TEST_F(OptionsDialogTest, TheCheatButtonTurnsOnTheDebugModeAndTheOkButtonEndsTheDialog)
{
    OptionsDialog& dialog = open();
    (void)mSaves->Take();
    click(originOf(dialog.getCheatButton()));
    EXPECT_TRUE(mGame->getMap()->isDebugMode());
    // The debug mode is switched on for the running game and is not written to the progress.
    EXPECT_EQ(mSaves->Take(), 0);

    click(originOf(dialog.getOkButton()));
    // The button disables the dialog at once, but it leaves the stack only on the next step, which
    // uncovers the root board.
    EXPECT_TRUE(dialog.IsDisabled());
    step(0.0f);
    EXPECT_EQ(top(), mGame->getRootBoard());
}

TEST_F(OptionsDialogTest, TheMusicBarIsDrawnUpToTheKnob)
{
    mGame->getMap()->getProgress().setMusicVolume(0.0f);
    OptionsDialog& dialog = open();
    const std::vector<uint32_t> empty = drawn(dialog);
    // The value is set without notifying, so only the drawing changes between the two pictures,
    // not the volume.
    ASSERT_EQ(dialog.getMusicSlider()->SetValueNoNotify(1.0f, true), LWResultEnum::Ok);
    const std::vector<uint32_t> full = drawn(dialog);

    // The middle of the music bar: the empty track at 0, the filled part at 1.
    const size_t middle = 326 * 1024 + 512;
    // Pixels lie row by row, 1024 to a row, so this index is row 326, column 512.
    EXPECT_NE(empty[middle], full[middle]);
    // Outside the board the canvas stays black.
    EXPECT_EQ(full[10 * 1024 + 10], 0xFF000000u);
}

TEST_F(OptionsDialogTest, WithoutItsLayoutTheDialogIsShownEmptyAndSavesNothing)
{
    // The layout must go before any dialog is made, as each one reads it in Init.
    std::filesystem::remove_all(std::filesystem::path(mFolder / "pz/options"));
    (void)mSaves->Take();
    OptionsDialog dialog;
    EXPECT_EQ(dialog.Init(), LWResultEnum::Error);
    EXPECT_EQ(dialog.getCloseButton(), nullptr);
    // Init reports the error, yet showing still succeeds: the empty dialog goes on the stack and
    // the log tells of it.
    EXPECT_EQ(OptionsDialog::show(manager()), LWResultEnum::Ok);
    step(0.0f);
    EXPECT_TRUE(::test::LogCapture::Contains(L"The options dialog is shown incomplete"));
    EXPECT_NE(dynamic_cast<OptionsDialog*>(top()), nullptr);
    EXPECT_EQ(mSaves->Take(), 0);
}
}
}
