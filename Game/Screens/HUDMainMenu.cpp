/*
 * Builds the title screen from its layout, starts the menu music and keeps a list of looping
 * particle emitters, which update advances and draw paints over the buttons. The greeting is put
 * together by refresh from the current profile's name, so a change of player shows once refresh
 * runs again. A click is tested against the bottom band before the buttons get it. A set
 * file::profilesReset makes the constructor show one message.
 */
#include "Game/Screens/HUDMainMenu.h"

#include "Core/Base/Log.h"
#include "Core/File/Profiles.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Game/App/Game.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Screens/TMessageBox.h"
#include "Game/Sound/SoundTags.h"

namespace zv
{
namespace
{
struct MenuEffect
{
    const char* name;
    float x;
    float y;
};
constexpr MenuEffect kEffects[] = {{"fog_01", 401, 263}, {"blik_1", 335, 28}, {"blik_2", 509, 100},
                                   {"blik_4", 366, 640}};

// The message that the profile store was replaced, shown over the menu.
void showProfileResetMessage()
{
    Game* game = Game::instance();
    widget::FrameManager* manager = game ? game->GetFrameManager() : nullptr;
    if (!manager)
        return;
    // The box stays owned here until ShowDialog has succeeded, so the early return on failure
    // deletes it. A failed Init is only logged and the box is still shown.
    auto box = std::make_unique<TMessageBox>(L"profile_corrupt", L"");
    if (Failed(box->Init()))
        LW_LOG(L"The message box is shown incomplete\n");
    if (Failed(manager->ShowDialog(box.get(), true)))
    {
        LW_LOG(L"The profile reset message could not be shown\n");
        return;
    }
    (void)box.release(); // the manager holds it now and deletes it when it ends
}
}

HUDMainMenu::HUDMainMenu(PZMap& map) : mMap(map)
{
    SoundTags::Instance()->PlayMusic(kMusicPath);
    loadButtonLayout(kLayoutPath);
    // The name input reads this when a name is confirmed: with "mmenu" it closes the window below
    // itself and opens the episode selection.
    mMap.nameInputReturn = L"mmenu";
    for (const MenuEffect& effect : kEffects)
    {
        std::unique_ptr<render::ParticleEmitter> emitter =
            render::ParticleSystem::Instance()->CreateEmitter(effect.name);
        if (!emitter)
        {
            LW_LOG(L"The main menu's effect '%s' is missing from the particle file; it is left out\n")
                << std::wstring(effect.name, effect.name + std::char_traits<char>::length(effect.name));
            // Skipping keeps null pointers out of emitters, which update and draw use without a
            // test.
            continue;
        }
        emitter->SetPosition({effect.x, effect.y}, 1);
        emitter->SetLoopMode(1);
        emitter->SetState(render::ParticlePlaying);
        emitters.push_back(std::move(emitter));
    }
    setFont(screenFont(ScreenFontDefault));
    refresh();
    const bool russian = mMap.languageCode == L"ru";
    // Both frames are set, so exactly one is asked to show; a language other than "ru" gets the
    // "en" frame.
    setFrameVisible(L"ru", russian);
    setFrameVisible(L"en", !russian);
    if (file::profilesReset)
    {
        showProfileResetMessage();
        // Cleared even when the message could not be shown, so a menu built later does not try
        // again.
        file::profilesReset = false;
    }
}

HUDMainMenu::~HUDMainMenu() = default;

void HUDMainMenu::refresh()
{
    LocalStrings* strings = LocalStrings::Instance();
    const std::wstring& player = mMap.getProgress().getCurrentProfileName();
    setText(L"greet", strings->get(L"greet_1") + (player.empty() ? strings->get(L"unnamed_player") : player) +
                          strings->get(L"greet_2"));
}

std::wstring HUDMainMenu::onClick(int x, int y)
{
    // Only y is tested, with both edges included: a click at y 721 answers "profile" across the
    // whole width, one at 720 goes to the buttons.
    if (y >= kProfileBandTop && y <= kProfileBandBottom)
        return L"profile";
    return HUDButtonScreen::onClick(x, y);
}

void HUDMainMenu::update(float dt)
{
    HUDButtonScreen::update(dt);
    for (const auto& emitter : emitters)
        emitter->Update(dt);
}

void HUDMainMenu::draw(render::Graphics* graphics)
{
    HUDButtonScreen::draw(graphics);
    for (const auto& emitter : emitters)
        (void)graphics->DrawParticles(emitter.get()); // the draw runs as the parameter goes
}
}
