#pragma once

// The profiles screen: up to five player names in rows, the current one
// highlighted; a press on a row switches to that player. Its buttons
// ("create", "rename", "confirm", "back") are answered to the dispatcher;
// "delete" also opens the deletion question here.

#include "Game/Screens/HUDButtonScreen.h"

#include <string>

namespace zv
{
class PZMap;

class HUDProfiles : public HUDButtonScreen
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/data/profiles";
    static constexpr int kRowCount = 5;
    // The text slots are numbered by their keys' order from this value:
    // "caption" and one more key sort before "profile1", which is row 0.
    static constexpr int kFirstSlotNumber = -2;

    explicit HUDProfiles(PZMap& map);
    ~HUDProfiles() override;

    // Rows, row labels, the highlight on the current player, and "confirm"
    // only while a named profile exists.
    void refresh() override;
    // The buttons' presses, then a press strictly inside a named row
    // switches to that player.
    void onMouseDown(int x, int y) override;
    // The button's name; "delete" with a named player current opens the
    // deletion question.
    std::wstring onClick(int x, int y) override;

    // The first over-button of that name, or null.
    HUDButtonOver* findOverButton(const std::wstring& name) const;

private:
    PZMap& mMap;
};
}
