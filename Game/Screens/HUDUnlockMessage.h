#pragma once

// The message at the start of a level that announces what it newly
// unlocks: one picture and one text per id, one after the other, each
// confirmed with "ok". Its layout "pz/data/message" holds a picture
// "icons/id<id>" per unlockable id; ids without one are left out.

#include "Game/Screens/HUDWindow.h"

#include <string>
#include <vector>

namespace zv
{
class HUDUnlockMessage : public HUDWindow
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/data/message";

    // The items of the ids that have a picture, in the given order; the
    // first one shows. With none, unlockIds is empty and nothing shows.
    explicit HUDUnlockMessage(const std::vector<int>& ids);
    ~HUDUnlockMessage() override;

    // Always -1: the message answers only through onClick.
    int hitTest(int x, int y) override { return -1; }
    // "ok" once the last item is confirmed; an "ok" before it shows the next
    // item; anything else, and every earlier "ok", answers the empty string.
    std::wstring onClick(int x, int y) override;

    // Shows the picture of the id (hiding the others) and its text.
    void showUnlock(int id);

    std::vector<int> unlockIds;
    std::vector<PZFrameEntry*> iconFrames; // not owned: frames owns them
    int current = 0;

protected:
    // The button label too is drawn in the title font.
    bool drawsInTitleFont(const std::wstring& key) const override;
};
}
