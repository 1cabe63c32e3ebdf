/*
 * Builds the dialog from its layout and turns clicks and slider reports into changes of volume and
 * screen mode. show creates the dialog, runs Init and hands it to the frame manager, even when
 * Init stopped halfway. A step button does not set a volume itself: it moves its slider, and the
 * slider's report to OnValueChanged sets the sound system and stores the value in the player's
 * progress. The switches are selected from the mode the game reports, again after each attempt to
 * change it. Widgets that Init did not reach keep null pointers.
 */
#include "Game/Screens/OptionsDialog.h"

#include "Framework/GameApplication.h"

#include "Core/Base/Log.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DrawParam.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Game/App/Game.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/TMessageBox.h"
#include "Game/Screens/VesperButton.h"
#include "Game/Screens/VesperSlider.h"
#include "Game/Sound/SoundTags.h"

#include <algorithm>
#include <memory>

namespace zv
{
namespace
{
// The one layer name that addButton passes for each of its buttons, whatever their own two images
// are.
const wchar_t kBack[] = L"buttons/menu/menu_sh";
const wchar_t kSwitchFont[] = L"main_42_3";

// Null while there is no game or no map. Callers then still work on the sound system, but nothing
// is stored.
PlayerProgress* progress()
{
    Game* game = Game::instance();
    PZMap* map = game ? game->getMap() : nullptr;
    return map ? &map->getProgress() : nullptr;
}
}

// Makes no widgets; the control pointers stay null until Init fills them.
OptionsDialog::OptionsDialog() : VesperDialog("Options") {}

// The unique_ptr keeps the dialog until ShowDialog has accepted it, so a refusal deletes it on
// return. Releasing it earlier would leak it on that path.
LWResultEnum OptionsDialog::show(widget::FrameManager& manager)
{
    auto dialog = std::make_unique<OptionsDialog>();
    // A dialog whose layout is incomplete still shows what it has.
    if (Failed(dialog->Init()))
        LW_LOG(L"The options dialog is shown incomplete\n");
    LWResultEnum result = manager.ShowDialog(dialog.get(), true);
    if (Failed(result))
        return result;
    (void)dialog.release(); // the manager holds it now and deletes it when it ends
    return LWResultEnum::Ok;
}

// Takes the member pointer by reference, so the new button is stored in the dialog's field before
// its init runs. init is evaluated as an argument, so adopt receives the widget together with the
// outcome. The listener is set whatever that outcome was.
LWResultEnum OptionsDialog::addButton(VesperButton*& button, const std::wstring& inactive,
                                      const std::wstring& active)
{
    button = new VesperButton;
    LWResultEnum result = adopt(button, button->init(GetDocument(), inactive, active, kBack));
    button->SetButtonListener(this);
    return result;
}

// The folder name is used twice in each path: "sound" gives "main_options/sound/sound_bar" and
// "main_options/sound/sound_begunok" for the slider, and "main_options/sound/sound_back" for the
// layer behind it.
LWResultEnum OptionsDialog::addSlider(VesperSlider*& slider, const std::wstring& folder)
{
    slider = new VesperSlider;
    const std::wstring base = L"main_options/" + folder + L"/" + folder;
    LWResultEnum result = adopt(slider, slider->init(GetDocument(), base + L"_bar", base + L"_begunok"));
    if (Failed(result))
        return result;
    // Listening only now: the slider's own set-up reports its first value,
    // which must not overwrite the saved volume.
    slider->SetSliderListener(this);
    return slider->CreateImageLayerAtBack(base + L"_back", gui::HitTrapped);
}

// Builds the window switch with two texts, then the full screen switch with one. A failed first
// switch ends the method, so the second one's pointer stays null.
LWResultEnum OptionsDialog::addSwitches()
{
    const std::wstring window = L"main_options/window/window";
    mWindowSwitch = new VesperSwitchButton;
    LWResultEnum result = adopt(mWindowSwitch, mWindowSwitch->init(GetDocument(), window + L"_in",
                                                                   window + L"_nonselected", window + L"_ac",
                                                                   window + L"_sh"));
    mWindowSwitch->SetButtonListener(this);
    if (Failed(result))
        return result;
    // The caption fills the upper half of the switch, the smaller addition
    // the lower half; the line height is that of the caption's own font.
    layer::TextLayer* caption = addText(LocalStrings::Instance()->get(L"options_caption"), kSwitchFont, mWindowSwitch);
    // A font of another type gives null here and a line height of 0, which only shifts the
    // caption.
    auto* font = dynamic_cast<render::BMFont*>(caption->GetFont());
    const float lineHeight = font ? font->GetLineHeight() : 0.0f;
    // Negative y is up. A line height of 42 gives -(42 - 2) * 0.5 = -20, so the caption moves up
    // by half its line less one unit.
    caption->SetPosition({0.0f, -(lineHeight - 2.0f) * 0.5f, 0.0f});
    caption->AlignToPixels();
    layer::TextLayer* addition =
        addText(LocalStrings::Instance()->get(L"options_window_add"), kSwitchFont, mWindowSwitch);
    // Anchored at its top edge, the addition hangs down from y = 2, just below the middle,
    // whatever its scaled height is.
    addition->SetAnchors(render::AnchorCenter, render::AnchorTop);
    addition->SetScale({0.6f, 0.6f, 1.0f});
    addition->SetPosition({0.0f, 2.0f, 0.0f});
    addition->AlignToPixels();

    const std::wstring full = L"main_options/fullscreen/";
    mFullScreenSwitch = new VesperSwitchButton;
    result = adopt(mFullScreenSwitch,
                   mFullScreenSwitch->init(GetDocument(), full + L"main_menu_in", full + L"fullscreen_nonselected",
                                           full + L"fullscreen_ac", full + L"main_menu_sh"));
    mFullScreenSwitch->SetButtonListener(this);
    if (Failed(result))
        return result;
    // This switch has a single text, so it stays where addText puts it.
    addText(LocalStrings::Instance()->get(L"options_fs"), kSwitchFont, mFullScreenSwitch);
    return LWResultEnum::Ok;
}

// Builds the controls step by step and returns at the first failure, keeping what exists. The
// stored volumes and the screen mode are applied last, because they need the sliders and switches.
LWResultEnum OptionsDialog::Init()
{
    // Has to come first: the buttons, sliders and switches are all built from GetDocument.
    LWResultEnum result = gui::GameControlHelper::Init(L"pz/options", framework::gGameApplication, this, this);
    if (Failed(result))
        return result;
    struct Label
    {
        const wchar_t* key;
        const wchar_t* place;
        const wchar_t* font;
    };
    const Label labels[] = {
        {L"options_OptionsTitle", L"main_options/options_title", L"main_80"},
        {L"options_OptionsSounds", L"main_options/sounds_and_music", L"main_42_2"},
        {L"options_OptionsGameType", L"main_options/game_type", L"main_42_2"},
        {L"options_OptionsWindowType", L"main_options/window_type", L"main_42_2"},
    };
    result = CreateImageLayer(L"title", gui::HitKeep);
    for (const Label& label : labels)
    {
        // Tests the step before this label: the title layer on the first pass, the previous label
        // afterwards. The last label is tested after the loop.
        if (Failed(result))
            return result;
        result = addLabel(label.place, label.key, label.font);
    }
    if (Failed(result))
        return result;

    struct Step
    {
        // A reference to the dialog's own field, so addButton fills that field through the table.
        VesperButton*& button;
        const wchar_t* inactive;
        const wchar_t* active;
    };
    // Two tables keep the order of creation: these three buttons, the caption, both sliders, then
    // the step buttons and the switches.
    const Step before[] = {
        {mClose, L"buttons/menu/menu_in", L"buttons/menu/menu_ac"},
        {mOk, L"buttons/close/ok_in", L"buttons/close/ok_ac"},
        {mCheat, L"buttons/cheat/cheat_in", L"buttons/cheat/cheat_ac"},
    };
    const Step after[] = {
        {mMusicDown, L"buttons/music_dec/b_in", L"buttons/music_dec/b_ac"},
        {mMusicUp, L"buttons/music_inc/b_in", L"buttons/music_inc/b_ac"},
        {mSoundDown, L"buttons/sound_dec/b_in", L"buttons/sound_dec/b_ac"},
        {mSoundUp, L"buttons/sound_inc/b_in", L"buttons/sound_inc/b_ac"},
    };
    for (const Step& step : before)
    {
        result = addButton(step.button, step.inactive, step.active);
        if (Failed(result))
            return result;
    }
    result = addLabel(L"buttons/close/close_caption", L"options_OptionsOk", L"main_80");
    if (Failed(result))
        return result;
    result = addSlider(mSoundSlider, L"sound");
    if (Failed(result))
        return result;
    result = addSlider(mMusicSlider, L"music");
    if (Failed(result))
        return result;
    for (const Step& step : after)
    {
        result = addButton(step.button, step.inactive, step.active);
        if (Failed(result))
            return result;
    }
    result = addSwitches();
    if (Failed(result))
        return result;

    // The stored volumes go to the sound system first and the sliders then read them from there.
    // Without progress the sliders show the volumes already in force.
    if (PlayerProgress* player = progress())
    {
        sound::SoundSystem::Instance()->SetMusicVolume(player->getMusicVolume());
        sound::SoundSystem::Instance()->SetSoundVolume(player->getSoundVolume());
    }
    // The listeners are registered by now, so a notifying call would send these starting values
    // back through OnValueChanged.
    result = mSoundSlider->SetValueNoNotify(sound::SoundSystem::Instance()->GetSoundVolume(), true);
    if (Failed(result))
        return result;
    result = mMusicSlider->SetValueNoNotify(sound::SoundSystem::Instance()->GetMusicVolume(), true);
    if (Failed(result))
        return result;
    selectSwitches();
    return LWResultEnum::Ok;
}

// Selects one switch and clears the other. Without a game the mode counts as not windowed, so full
// screen is selected.
void OptionsDialog::selectSwitches()
{
    Game* game = Game::instance();
    const bool windowed = game && game->isWindowed();
    if (mWindowSwitch)
        mWindowSwitch->setSelected(windowed);
    if (mFullScreenSwitch)
        mFullScreenSwitch->setSelected(!windowed);
}

LWResultEnum OptionsDialog::switchScreenMode()
{
    Game* game = Game::instance();
    if (!game)
        return LWResultEnum::Ok;
    LWResultEnum result = game->SwitchScreenMode();
    // Done even when the change failed, so the switches show the mode the game is really in.
    selectSwitches();
    return result;
}

// Only the way to a window is checked; full screen goes straight to switchScreenMode. When the
// window is too large, the mode and the switches stay as they are and the message box is shown
// instead.
LWResultEnum OptionsDialog::askForWindow()
{
    Game* game = Game::instance();
    if (!game || !game->WindowExceedsWorkArea())
        return switchScreenMode();
    auto box = std::make_unique<TMessageBox>(L"IllegalResolutionMessage", L"");
    if (Failed(box->Init()))
        LW_LOG(L"The message box is shown incomplete\n");
    // Without a manager the box cannot be shown; the unique_ptr deletes it on return. As in show,
    // it is released only after ShowDialog succeeded.
    widget::FrameManager* manager = GetManager();
    if (!manager)
        return LWResultEnum::Error;
    LWResultEnum result = manager->ShowDialog(box.get(), true);
    if (Failed(result))
        return result;
    (void)box.release(); // the manager holds it now and deletes it when it ends
    return LWResultEnum::Ok;
}

// The step starts from the sound system's volume, not the slider's position. At 0.9 a step up
// gives 1.15, cut to 1; a step down from there gives 0.75, not 0.9. A null slider changes nothing
// and counts as success.
LWResultEnum OptionsDialog::stepVolume(VesperSlider* slider, float volume, float step)
{
    return slider ? slider->SetValue(std::clamp(volume + step, 0.0f, 1.0f), true) : LWResultEnum::Ok;
}

// Finds the control by comparing pointers, after the click sound that every button shares. A
// button that matches none is ignored.
LWResultEnum OptionsDialog::OnClick(widget::Button* button)
{
    SoundTags::PlayClick();
    sound::SoundSystem* sound = sound::SoundSystem::Instance();
    if (button == mClose || button == mOk)
        return EndDialog(true);
    if (button == mFullScreenSwitch)
        return switchScreenMode();
    if (button == mWindowSwitch)
        return askForWindow();
    if (button == mCheat)
    {
        Game* game = Game::instance();
        // Only ever turns the debug mode on, and does nothing without a map.
        if (PZMap* map = game ? game->getMap() : nullptr)
            map->setDebugMode(true);
        return LWResultEnum::Ok;
    }
    if (button == mMusicDown || button == mMusicUp)
        return stepVolume(mMusicSlider, sound->GetMusicVolume(), button == mMusicUp ? kVolumeStep : -kVolumeStep);
    if (button == mSoundDown || button == mSoundUp)
        return stepVolume(mSoundSlider, sound->GetSoundVolume(), button == mSoundUp ? kVolumeStep : -kVolumeStep);
    return LWResultEnum::Ok;
}

// The place where a changed volume is both applied and stored, for dragging and step buttons
// alike. Without progress it is only applied.
LWResultEnum OptionsDialog::OnValueChanged(widget::Slider* slider, float value)
{
    PlayerProgress* player = progress();
    if (slider == mMusicSlider)
    {
        sound::SoundSystem::Instance()->SetMusicVolume(value);
        if (player)
            player->setMusicVolume(value);
    }
    else if (slider == mSoundSlider)
    {
        sound::SoundSystem::Instance()->SetSoundVolume(value);
        if (player)
            player->setSoundVolume(value);
    }
    return LWResultEnum::Ok;
}
}
