#pragma once

// The title screen: the main-menu layout with its buttons, a greeting that
// names the current player, four looping ambient effects and the menu
// music. It also tells the player, once per run, that the profile store had
// to be replaced because "profiles.xml" could not be read.

#include "Game/Screens/HUDButtonScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace render
{
class ParticleEmitter;
}

namespace zv
{
class PZMap;

class HUDMainMenu : public HUDButtonScreen
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/main_menu";
    static constexpr const wchar_t* kMusicPath = L"pz/data/music/main_menu.ogg";
    // The strip along the canvas's bottom edge that opens the profiles.
    static constexpr int kProfileBandTop = 721;
    static constexpr int kProfileBandBottom = 1023;

    explicit HUDMainMenu(PZMap& map);
    ~HUDMainMenu() override;

    // The buttons, then the effects.
    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    // The greeting: greet_1, the player's name (or unnamed_player), greet_2.
    void refresh() override;
    // "profile" (silent) in the bottom strip, else the button's name.
    std::wstring onClick(int x, int y) override;

    std::vector<std::unique_ptr<render::ParticleEmitter>> emitters; // creation order

private:
    PZMap& mMap;
};
}
