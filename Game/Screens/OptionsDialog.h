#pragma once

// The options dialog: music and sound volume by slider or in steps, window
// or full screen (the window is refused when it would not fit the screen),
// and the cheat button that turns on the debug keys. Volumes are saved when
// a slider is let go or a step button is clicked, the screen mode when it is
// switched.

#include "Core/Widget/Button.h"
#include "Core/Widget/Slider.h"
#include "Game/Screens/VesperDialog.h"

namespace widget
{
class FrameManager;
}

namespace zv
{
class VesperButton;
class VesperSlider;
class VesperSwitchButton;

class OptionsDialog : public VesperDialog, public widget::ButtonListener, public widget::SliderListener
{
public:
    // How much a step button changes a volume.
    static constexpr float kVolumeStep = 0.25f;

    OptionsDialog();

    // Creates the dialog and shows it on the manager (at its next update,
    // with the show effect); the manager deletes it when it is closed.
    static LWResultEnum show(widget::FrameManager& manager);

    // The layout "pz/options", its labels and controls, and the current
    // volumes and screen mode; Error for a missing document or layer (what
    // was built so far stays).
    LWResultEnum Init() override;
    LWResultEnum OnClick(widget::Button* button) override;
    LWResultEnum OnValueChanged(widget::Slider* slider, float value) override;
    LWResultEnum OnValueChanging(widget::Slider*, float) override { return LWResultEnum::Ok; }

    VesperButton* getCloseButton() const { return mClose; }
    VesperButton* getOkButton() const { return mOk; }
    VesperButton* getCheatButton() const { return mCheat; }
    VesperButton* getMusicDown() const { return mMusicDown; }
    VesperButton* getMusicUp() const { return mMusicUp; }
    VesperButton* getSoundDown() const { return mSoundDown; }
    VesperButton* getSoundUp() const { return mSoundUp; }
    VesperSlider* getMusicSlider() const { return mMusicSlider; }
    VesperSlider* getSoundSlider() const { return mSoundSlider; }
    VesperSwitchButton* getWindowSwitch() const { return mWindowSwitch; }
    VesperSwitchButton* getFullScreenSwitch() const { return mFullScreenSwitch; }

private:
    LWResultEnum addButton(VesperButton*& button, const std::wstring& inactive, const std::wstring& active);
    LWResultEnum addSlider(VesperSlider*& slider, const std::wstring& folder);
    LWResultEnum addSwitches();
    // Selects the switch of the window's current mode.
    void selectSwitches();
    LWResultEnum switchScreenMode();
    // The window only when it fits the screen; else the box that says so.
    LWResultEnum askForWindow();
    // The volume one step from the sound system's, kept within 0 and 1.
    LWResultEnum stepVolume(VesperSlider* slider, float volume, float step);

    // Child widgets, deleted with the dialog.
    VesperButton* mClose = nullptr;
    VesperButton* mOk = nullptr;
    VesperButton* mCheat = nullptr;
    VesperButton* mMusicDown = nullptr;
    VesperButton* mMusicUp = nullptr;
    VesperButton* mSoundDown = nullptr;
    VesperButton* mSoundUp = nullptr;
    VesperSlider* mSoundSlider = nullptr;
    VesperSlider* mMusicSlider = nullptr;
    VesperSwitchButton* mWindowSwitch = nullptr;
    VesperSwitchButton* mFullScreenSwitch = nullptr;
};
}
