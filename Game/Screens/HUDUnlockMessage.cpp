/*
 * Steps through the unlocked ids, one picture and one text at a time. The constructor matches the
 * ids with the layout's pictures and fills unlockIds; current is the position in that list, which
 * onClick advances, calling showUnlock for each further item until the list runs out.
 */
#include "Game/Screens/HUDUnlockMessage.h"

#include "Core/File/ImageContainer.h"
#include "Game/Content/LayoutFolder.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Screens/ScreenFonts.h"

#include <algorithm>

namespace zv
{
namespace
{
std::wstring iconName(int id)
{
    return L"icons/id" + std::to_wstring(id);
}
}

HUDUnlockMessage::HUDUnlockMessage(const std::vector<int>& ids)
{
    loadLayout(kLayoutPath);
    if (layout)
    {
        std::vector<std::wstring> names;
        (void)layout->ListImages(L"icons", false, names, false); // a listing only appends
        for (int id : ids)
        {
            const std::wstring wanted = iconName(id);
            for (const std::wstring& name : names)
            {
                if (name != wanted)
                    continue;
                std::unique_ptr<PZFrameEntry> icon = createFrameEntry(*layout, name);
                icon->mVisible = false;
                // The plain pointer stays good when the entry moves into frames and when frames is
                // sorted, because only the owning pointers change place.
                iconFrames.push_back(icon.get());
                frames.push_back(std::move(icon));
                unlockIds.push_back(id);
            }
        }
        // The icons were appended behind the layout's other frames, so the whole list is sorted
        // again to draw them at their own depth.
        std::stable_sort(frames.begin(), frames.end(),
                         [](const auto& a, const auto& b) { return compareLayerOrder(a.get(), b.get()); });
    }
    setFont(screenFont(ScreenFontSmall));
    setText(L"caption", LocalStrings::Instance()->get(L"unlock_caption"));
    setText(L"button", LocalStrings::Instance()->get(L"unlock_button"));
    current = 0;
    if (!unlockIds.empty())
        showUnlock(unlockIds.front());
}

HUDUnlockMessage::~HUDUnlockMessage() = default;

void HUDUnlockMessage::showUnlock(int id)
{
    const std::wstring shown = iconName(id);
    for (PZFrameEntry* icon : iconFrames)
    {
        icon->mVisible = icon->mName == shown;
        if (icon->mVisible)
            setText(L"message", LocalStrings::Instance()->get(L"unlock_" + std::to_wstring(id)));
    }
}

std::wstring HUDUnlockMessage::onClick(int x, int y)
{
    if (HUDWindow::onClick(x, y) != L"ok")
        return {};
    ++current;
    // With two ids the first "ok" makes current 1 and shows the second item; the next makes it 2
    // and closes. An empty list closes on the first "ok".
    if (current >= static_cast<int>(unlockIds.size()))
        return L"ok";
    showUnlock(unlockIds[current]);
    return {};
}

bool HUDUnlockMessage::drawsInTitleFont(const std::wstring& key) const
{
    return key == L"button" || HUDWindow::drawsInTitleFont(key);
}
}
