#pragma once

// The base of the screens whose buttons are image buttons with labels (the
// main menu, the modal message, dialog and name input): every sub-folder of
// the layout's "button" folder becomes one HUDButtonOver, labelled with the
// localised text of the sub-folder's name; the layout makes no button frames.
// The buttons take the pointer, the update and the drawing from here.

#include "Game/Screens/HUDWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace zv
{
class HUDButtonOver;

class HUDButtonScreen : public HUDWindow
{
public:
    HUDButtonScreen();
    ~HUDButtonScreen() override;

    // The base drawing, then every button in list order.
    void draw(render::Graphics* graphics) override;
    // The base update, the pointer from the root board, every button.
    void update(float dt) override;
    // Each gives the point to every button (hover, release, press).
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseDown(int x, int y) override;
    // The name of the first button that holds the point, after the sound
    // "simple"; empty and silent when none.
    std::wstring onClick(int x, int y) override;

    // Reads the layout at path: frames sorted by layer index, text slots,
    // and the buttons in the order of their sub-folder names. The layout
    // stays open until the screen goes.
    void loadButtonLayout(const std::wstring& path);

    std::vector<std::unique_ptr<HUDButtonOver>> overButtons;
};
}
