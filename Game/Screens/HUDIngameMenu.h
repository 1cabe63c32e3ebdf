#pragma once

// The pause menu over the battlefield: a button screen whose buttons
// ("resume", "close", "restart", "mmenu", "levels", "options") the
// dispatcher acts on. Its emblem "main_menu_ico" lies above the buttons.

#include "Game/Screens/HUDButtonScreen.h"

namespace zv
{
class HUDIngameMenu : public HUDButtonScreen
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/data/ingame";
    static constexpr const wchar_t* kEmblem = L"main_menu_ico";

    // The layout with its buttons in the title font; the emblem frame is
    // hidden for the base pass, the caption is "ingame_caption".
    HUDIngameMenu();
    ~HUDIngameMenu() override;

    // The base frames and texts, the buttons, then the emblem over them.
    void draw(render::Graphics* graphics) override;
    // Keeps the point, then the buttons' hover.
    void onMouseMove(int x, int y) override;
};
}
