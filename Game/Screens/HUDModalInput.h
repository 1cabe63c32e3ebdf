#pragma once

// The profile-name input on the message layout: the player types a name
// (letters, digits, the basic Cyrillic letters, at most 16) that the drawing
// font can show; "ok" creates a profile of that name or renames the current
// one, and the input sends the player back to the screen that asked for it.

#include "Game/Screens/HUDButtonScreen.h"

#include <string>

namespace zv
{
class PZFrameEntry;
class PZMap;

class HUDModalInput : public HUDButtonScreen
{
public:
    static constexpr size_t kMaxLength = 16;
    static constexpr int kBackspace = 8;

    // Starts, by the screen state its caller set, from a numbered default
    // name (a new profile) or the current name (renaming).
    explicit HUDModalInput(PZMap& map);
    ~HUDModalInput() override;

    // The buttons, then the name with its caret in the input box.
    void draw(render::Graphics* graphics) override;
    void onChar(wchar_t character) override;
    // Backspace removes the last character.
    void onKey(int key) override;
    // Acts on "ok" (both states) and "cancel" (renaming); answers the name.
    std::wstring onClick(int x, int y) override;

    // Not empty and no profile of the store has it.
    bool isNameValid() const;

    PZFrameEntry* inputFrame = nullptr; // one of frames
    std::wstring name;

private:
    bool acceptsCharacter(wchar_t character) const;
    // After every change: the battlefield's copy and the ok button.
    void nameChanged();
    void confirm();

    PZMap& mMap;
};
}
