/*
 * Keeps the rows of the profile screen in step with the player progress. refresh copies the names
 * into the text slots and the row buttons' labels, then enables the button whose label is the
 * current name. A press finds its row from the position of the slot's key in the ordered map,
 * switches the player and refreshes again. A click on "delete" opens the deletion question, and
 * the answer still goes back to the caller.
 */
#include "Game/Screens/HUDProfiles.h"

#include "Core/Base/Log.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDButton.h"
#include "Game/Screens/ScreenFonts.h"

#include <algorithm>

namespace zv
{
namespace
{
std::wstring numbered(const wchar_t* prefix, int n)
{
    return prefix + std::to_wstring(n);
}
}

HUDProfiles::HUDProfiles(PZMap& map) : mMap(map)
{
    loadButtonLayout(kLayoutPath);
    LocalStrings* strings = LocalStrings::Instance();
    setText(L"caption", strings->get(L"profiles_caption"));
    refresh();
    setFont(screenFont(ScreenFontSmall));
    setText(L"select", strings->get(L"profiles_select"));
}

HUDProfiles::~HUDProfiles() = default;

HUDButtonOver* HUDProfiles::findOverButton(const std::wstring& name) const
{
    for (const auto& button : overButtons)
        if (button->name == name)
            return button.get();
    return nullptr;
}

void HUDProfiles::refresh()
{
    PlayerProgress& progress = mMap.getProgress();
    const std::vector<std::wstring>& names = progress.getOtherProfileNames();
    const std::wstring& current = progress.getCurrentProfileName();
    const std::wstring empty = LocalStrings::Instance()->get(L"empty_profile");
    // With two names this gives five rows, three of them showing the empty text; with seven names
    // it gives seven, and the loop writes those texts too.
    const int rows = std::max(kRowCount, static_cast<int>(names.size()));
    for (int i = 1; i <= rows; ++i)
    {
        const std::wstring& text = i <= static_cast<int>(names.size()) ? names[i - 1] : empty;
        setText(numbered(L"profile", i), text);
        if (HUDButtonOver* row = findOverButton(numbered(L"p", i)))
        {
            row->label = text;
            row->font = screenFont(ScreenFontDefault);
        }
    }
    // Needs the labels written by the loop above, since the current player is found by comparing
    // them. Being enabled is what marks a row here, so the other rows are disabled.
    for (int j = 1; j <= kRowCount; ++j)
    {
        HUDButtonOver* row = findOverButton(numbered(L"p", j));
        if (!row)
        {
            LW_LOG(L"%s(0): the row button 'p%d' is missing\n") << kLayoutPath << j;
            continue;
        }
        row->enabled = row->label == current;
    }
    if (HUDButtonOver* confirm = findOverButton(L"confirm"))
        confirm->enabled = !names.empty();
    else
        LW_LOG(L"%s(0): the button 'confirm' is missing\n") << kLayoutPath;
}

void HUDProfiles::onMouseDown(int x, int y)
{
    HUDButtonScreen::onMouseDown(x, y);
    const std::vector<std::wstring>& names = mMap.getProgress().getOtherProfileNames();
    // Only the five rows: a store with more profiles shows no more rows.
    const int rows = std::min(kRowCount, static_cast<int>(names.size()));
    // The first two keys get -2 and -1 and are refused by k < 0; "profile1" gets 0 and stands for
    // names[0]. With three names, rows is 3, so "profile4" with number 3 is refused as an empty
    // row. A new text key in the layout that sorts before "profile1" would shift this numbering.
    int number = kFirstSlotNumber;
    for (const auto& [key, slot] : textSlots) // ordered by key
    {
        const int k = number++;
        const math::RectF& r = slot->mRect;
        const bool inside = x > r.x && x < r.x + r.width && y > r.y && y < r.y + r.height;
        if (!inside || k < 0 || k >= rows)
            continue;
        const std::wstring name = names[k]; // switching rebuilds the list
        mMap.getProgress().switchProfile(name);
        refresh();
    }
}

std::wstring HUDProfiles::onClick(int x, int y)
{
    const std::wstring answer = HUDButtonScreen::onClick(x, y);
    // Without a current name there is nothing to delete, so no question opens.
    if (answer == L"delete" && !mMap.getProgress().getCurrentProfileName().empty())
        mMap.getHud().showProfileDeletionDialog();
    return answer;
}
}
