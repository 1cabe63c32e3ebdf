// The themed controls inside the shown options dialog: the button and
// switch animations, the slider's glide, a slider without room for its knob,
// and a release that ends a dialog.

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Game/Screens/HUDWindow.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/OptionsDialog.h"
#include "Game/Screens/VesperButton.h"
#include "Game/Screens/VesperSlider.h"
#include "Tests/Game/Screens/DialogFixture.h"
#include "Tests/Support/LayoutFiles.h"

#include <cmath>
#include <memory>

namespace zv::test
{
namespace
{
class VesperWidgetsTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Zeroed before the dialog opens, so that the glide test can tell a volume not yet set
        // from the one the slider brings.
        mGame->getMap()->getProgress().setMusicVolume(0.0f);
        ASSERT_EQ(OptionsDialog::show(manager()), LWResultEnum::Ok);
        step(0.0f);
        dialog = dynamic_cast<OptionsDialog*>(manager().Stack().back().frame);
        ASSERT_NE(dialog, nullptr);
        (void)mSaves->Take();
    }
    // Frames of 1/60 s for the given time.
    void run(float seconds)
    {
        // Rounded, not truncated, so that a product just below a whole number does not lose a
        // frame: 0.25 s gives 15 frames.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0f)); ++i)
            step(1.0f / 60.0f);
    }

    // Not owned here: it is the frame on top of the manager's stack, and must not be used once
    // that frame has closed.
    OptionsDialog* dialog = nullptr;
};

TEST_F(VesperWidgetsTest, AButtonFadesInItsHoverPictureAndShrinksWhileHeld)
{
    VesperButton& button = *dialog->getMusicUp();
    const math::Point2 at = originOf(&button);
    mGame->OnMouseMove(at);
    run(0.2f);
    // The fade gains 3 per second: 0.2 s gives 0.6, and it stops at 1 after a third of a second,
    // within the next run.
    EXPECT_NEAR(button.GetImage(1)->GetAlpha(), 0.6f, 1e-3f);
    EXPECT_EQ(button.GetImage(0)->GetAlpha(), 1.0f); // opaque until the fade passes 0.9
    run(0.2f);
    EXPECT_EQ(button.GetImage(1)->GetAlpha(), 1.0f);
    EXPECT_EQ(button.GetImage(0)->GetAlpha(), 0.0f);
    // Hit testing changes over with the pictures, so the one that has faded out no longer takes
    // the mouse.
    EXPECT_TRUE(button.GetImage(1)->IsHitEnabled());
    EXPECT_FALSE(button.GetImage(0)->IsHitEnabled());

    mGame->OnMouseDown(at, 1);
    run(0.2f);
    EXPECT_NEAR(button.GetScale().x, 0.95f, 1e-5f);
    mGame->OnMouseUp(at, 1);
    run(0.1f);
    // At half its 0.2 s the cosine ease stands at 0.5, so the scale is 0.95 + 0.05 * 0.5 = 0.975.
    EXPECT_NEAR(button.GetScale().x, 0.975f, 1e-3f); // half way back along the cosine
    run(0.1f);
    EXPECT_EQ(button.GetScale().x, 1.0f);
}

TEST_F(VesperWidgetsTest, ASelectedSwitchIgnoresClicksAndFadesOutWhenItsPartnerIsChosen)
{
    const bool windowed = mGame->isWindowed();
    // Taking the switch that matches the current mode lets the test run whether the game started
    // windowed or full screen.
    VesperSwitchButton& selected = windowed ? *dialog->getWindowSwitch() : *dialog->getFullScreenSwitch();
    run(0.5f);
    EXPECT_EQ(selected.GetImage(0)->GetAlpha(), 1.0f);
    click(originOf(&selected));
    step(0.0f);
    EXPECT_EQ(mGame->isWindowed(), windowed);
    EXPECT_EQ(manager().Stack().back().frame, dialog);
    EXPECT_EQ(selected.GetState(), widget::ButtonNormal); // never hovered nor pressed

    // Deselected directly, in place of a click on the partner, which would also change the window
    // mode.
    selected.setSelected(false);
    run(0.1f);
    // The fade takes 0.2 s, so 0.1 s leaves the progress at 0.5 with picture 1 at 1 - 0.5. The
    // next 0.2 s run past the end and show that the values stop at 0 and 1.
    EXPECT_NEAR(selected.getSelectionProgress(), 0.5f, 1e-3f);
    EXPECT_NEAR(selected.GetImage(1)->GetAlpha(), 0.5f, 1e-3f);
    run(0.2f);
    EXPECT_EQ(selected.GetImage(0)->GetAlpha(), 0.0f);
    EXPECT_EQ(selected.GetImage(1)->GetAlpha(), 1.0f);
}

TEST_F(VesperWidgetsTest, APressOnTheBarGlidesTheKnobThereAndTheValueIsSetAtTheGlidesEnd)
{
    VesperSlider& slider = *dialog->getMusicSlider();
    const float startX = slider.getKnobX();
    const math::Point2 knob = originOf(slider.getKnobHolder());
    // The mouse works with the knob's origin and the slider with its own knob x, so the checks
    // compare just the shift of 100.
    const math::Point2 target{knob.x + 100.0f, knob.y};
    mGame->OnMouseMove(target);
    mGame->OnMouseDown(target, 1);
    EXPECT_TRUE(slider.isGliding());
    run(0.25f);
    EXPECT_NEAR(slider.getKnobX(), startX + 50.0f, 0.5f); // half way by the cosine ease
    EXPECT_NEAR(slider.GetValue(), slider.valueAt(slider.getKnobX()), 1e-5f);
    // The button is let go half way through the 0.5 s glide, which carries on to the target
    // regardless.
    mGame->OnMouseUp(target, 1);
    // Take was already called in SetUp, so a 0 here means no save since the dialog opened. The
    // volume is stored once, when the glide ends.
    EXPECT_EQ(mSaves->Take(), 0); // changing, not yet set
    EXPECT_EQ(mGame->getMap()->getProgress().getMusicVolume(), 0.0f);

    // Together with the earlier 0.25 s this makes 0.55 s, just past the end of the glide.
    run(0.3f);
    EXPECT_FALSE(slider.isGliding());
    EXPECT_FLOAT_EQ(slider.getKnobX(), startX + 100.0f);
    EXPECT_FLOAT_EQ(mGame->getMap()->getProgress().getMusicVolume(), slider.valueAt(startX + 100.0f));
    EXPECT_EQ(mSaves->Take(), 1);
}

TEST_F(VesperWidgetsTest, ASliderWithoutRoomForItsKnobHoldsItsMinimum)
{
    // The bar as wide as the knob plus its 2-pixel margin.
    ::test::WriteLayout(mFolder, "narrow", {{"bar", 10, 10, 38, 10}, {"knob", 10, 5, 36, 20}});
    std::unique_ptr<file::ImageContainer> document(file::FileManager::Instance()->OpenImageContainer(L"narrow"));
    ASSERT_NE(document, nullptr);
    auto slider = std::make_unique<VesperSlider>();
    ASSERT_EQ(slider->init(document.get(), L"bar", L"knob"), LWResultEnum::Ok);
    // The travel is 38 - 36 - 2 = 0, so minimum and maximum coincide. Dividing by it would give
    // infinity 5 pixels to the right and 0 / 0, a NaN, at the minimum itself.
    EXPECT_EQ(slider->getMaximumX(), slider->getMinimumX());
    EXPECT_EQ(slider->valueAt(slider->getMinimumX() + 5.0f), 0.0f);

    // A knob let go anywhere reports the minimum, never a NaN.
    widget::CaptureInfo capture;
    slider->GetCaptureInfo({0, 0, 0}, capture);
    ASSERT_EQ(slider->OnCapturedMouseUp(capture, {40.0f, 15.0f, 0.0f}, 1), LWResultEnum::Ok);
    EXPECT_FALSE(std::isnan(slider->GetValue()));
    EXPECT_EQ(slider->GetValue(), 0.0f);
    // Even a value of 1 set from code leaves the knob at the minimum, as there is nowhere else for
    // it to go.
    ASSERT_EQ(slider->SetValueNoNotify(1.0f, true), LWResultEnum::Ok);
    EXPECT_EQ(slider->getKnobX(), slider->getMinimumX());
}

// Notes the releases that reach the battlefield's modal slot.
class ReleaseCounter : public HUDWindow
{
public:
    explicit ReleaseCounter(int& releases) : mReleases(releases) {}
    void onMouseUp(int, int) override { ++mReleases; }

private:
    // The count lives in the test because the board takes ownership of the window. It must outlive
    // any release delivered to this window.
    int& mReleases;
};

TEST_F(VesperWidgetsTest, AReleaseThatEndsADialogEndsThere)
{
    int releases = 0;
    mGame->getRootBoard()->setModalWindow(std::make_unique<ReleaseCounter>(releases));
    click(originOf(dialog->getOkButton()));
    step(0.0f);
    // The board must be on top by now; with the dialog still open, a count of 0 would prove
    // nothing about its closing release.
    ASSERT_EQ(manager().Stack().back().frame, mGame->getRootBoard());
    EXPECT_EQ(releases, 0);
    // With the dialog gone the board takes releases again.
    click({100.0f, 100.0f});
    // This also shows that the counter does receive releases, which gives the earlier 0 its
    // meaning.
    EXPECT_EQ(releases, 1);
}
}
}
