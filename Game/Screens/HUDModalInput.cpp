/*
 * Lets the player type a profile name on the message layout and carries out the answer. Each key
 * or character ends in nameChanged, which copies the name to the battlefield, enables or disables
 * the ok button and sets the notice. On "ok", confirm works from that copy: it creates or renames
 * the profile, takes this window off the stack and opens what nameInputReturn asks for. The screen
 * state set by the caller decides between creating and renaming, both at the start and at the end.
 */
#include "Game/Screens/HUDModalInput.h"

#include "Core/Base/Log.h"
#include "Core/File/Profiles.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDButton.h"
#include "Game/Screens/HUDModalMessage.h"
#include "Game/Screens/ScreenFonts.h"

#include <algorithm>

namespace zv
{
namespace
{
// The name is drawn this far right of the input box's left edge.
constexpr float kTextInset = 15.0f;

bool inRange(wchar_t c, wchar_t first, wchar_t last)
{
    return c >= first && c <= last;
}
}

HUDModalInput::HUDModalInput(PZMap& map) : mMap(map)
{
    drawLayer = 1;
    loadButtonLayout(HUDModalMessage::kLayoutPath);
    switch (mMap.getScreenState())
    {
    case ScreenNewProfileName:
        // With two names in the store the proposal is the default text followed by 2. It may
        // already be in use, so nameChanged checks it like a typed name.
        name = LocalStrings::Instance()->get(L"default_player") +
               std::to_wstring(file::Profiles::Instance()->GetProfileNames().size());
        break;
    case ScreenRenameProfile:
        name = mMap.getProgress().getCurrentProfileName();
        break;
    default:
        break;
    }
    // Borrowed from frames, which keeps ownership. It stays null when the layout has no "input"
    // frame, and draw then leaves the name out.
    for (const auto& frame : frames)
        if (frame->mName == L"input")
            inputFrame = frame.get();
    setText(L"caption", LocalStrings::Instance()->get(L"profile_edit_caption"));
    // Comes last because it needs both the starting name and the loaded buttons.
    nameChanged();
}

HUDModalInput::~HUDModalInput() = default;

// The comparison is exact, so names that differ only in case are different. While renaming, the
// unchanged name is still in the store and therefore counts as not valid.
bool HUDModalInput::isNameValid() const
{
    if (name.empty())
        return false;
    const std::vector<std::wstring> names = file::Profiles::Instance()->GetProfileNames();
    return std::find(names.begin(), names.end(), name) == names.end();
}

void HUDModalInput::nameChanged()
{
    // confirm reads this copy instead of name, so it has to follow each change, including changes
    // to a name that is not valid.
    mMap.enteredName = name;
    const bool valid = isNameValid();
    if (overButtons.size() > HUDModalMessage::kOk)
        overButtons[HUDModalMessage::kOk]->enabled = valid;
    // The player's own name while renaming is not another player's.
    const bool taken = !valid && !name.empty() && !(mMap.getScreenState() == ScreenRenameProfile &&
                                                    name == mMap.getProgress().getCurrentProfileName());
    // An empty text clears an earlier notice. An empty name, or the player's own name while
    // renaming, disables ok without claiming that the name is taken.
    setText(L"notice", taken ? LocalStrings::Instance()->get(L"profile_name_taken") : std::wstring());
}

bool HUDModalInput::acceptsCharacter(wchar_t c) const
{
    // At 15 characters one more is accepted, at 16 none.
    if (name.size() >= kMaxLength)
        return false;
    // Tested in the font that draws the name.
    const render::Font* drawing = font.As<render::Font>();
    if (!drawing || !drawing->HasGlyph(c))
        return false;
    // The Cyrillic range runs from capital A to small ya without a gap. The letter yo, at U+0401
    // and U+0451, lies outside it and is refused.
    return inRange(c, L'0', L'9') || inRange(c, L'A', L'Z') || inRange(c, L'a', L'z') ||
           inRange(c, L'\u0410', L'\u044F');
}

void HUDModalInput::onChar(wchar_t character)
{
    if (acceptsCharacter(character))
        name.push_back(character);
    nameChanged();
}

void HUDModalInput::onKey(int key)
{
    if (key != kBackspace)
        return;
    if (!name.empty())
        name.pop_back();
    nameChanged();
}

void HUDModalInput::draw(render::Graphics* graphics)
{
    HUDButtonScreen::draw(graphics);
    if (!inputFrame)
        return;
    if (render::Font* drawing = font.As<render::Font>())
        graphics->SetFont(drawing);
    math::Transform2D placement;
    placement.Translate(inputFrame->mRect.x + kTextInset, inputFrame->mRect.y + inputFrame->mRect.height * 0.5f);
    // The bar is the caret. It is added for drawing alone and is not part of name.
    graphics->DrawText(name + L"|").Anchor(render::AnchorLeft, render::AnchorMiddle).ToTransform2D(placement);
}

std::wstring HUDModalInput::onClick(int x, int y)
{
    const std::wstring answer = HUDButtonScreen::onClick(x, y);
    HUD& hud = mMap.getHud();
    // A new profile cannot be cancelled here: the window stays, though the answer is still
    // returned to the caller.
    if (answer == L"cancel" && mMap.getScreenState() != ScreenNewProfileName)
    {
        mMap.enteredName.clear();
        hud.retireTopWindow();
        mMap.setScreenState(ScreenProfiles);
    }
    else if (answer == L"ok")
        confirm();
    return answer;
}

// Runs from this window's own click: the window leaves the stack at once and
// is deleted after the update pass, so nothing here outlives it.
void HUDModalInput::confirm()
{
    bool renameRefused = false;
    if (mMap.getScreenState() == ScreenNewProfileName)
        mMap.getProgress().selectProfile(mMap.enteredName);
    else if (mMap.getScreenState() == ScreenRenameProfile &&
             Failed(mMap.getProgress().renameCurrentProfile(mMap.enteredName)))
    {
        LW_LOG(L"The profile could not be renamed to '%s'\n") << mMap.enteredName;
        renameRefused = true;
    }
    HUD& hud = mMap.getHud();
    // Retired before the calls below, so that closeTopWindow reaches the menu underneath and not
    // this window. The entered name is cleared only after the profile calls above have used it.
    hud.retireTopWindow();
    mMap.enteredName.clear();
    // From the main menu the named player goes on where the menu's button
    // led; the menu below closes.
    if (mMap.nameInputReturn == L"mmenu")
    {
        hud.closeTopWindow();
        hud.showEpisodeSelect();
    }
    else if (mMap.nameInputReturn == L"shop")
    {
        hud.closeTopWindow();
        hud.showShop(false);
        shopReturnTo = L"mmenu";
    }
    else
        mMap.setScreenState(ScreenProfiles);
    // Lets the window now on top pick up the changed player name.
    hud.refreshTopWindow();
    if (renameRefused)
    {
        LocalStrings* strings = LocalStrings::Instance();
        // Shown last, so that the window changes above do not touch the message.
        hud.showMessage(strings->get(L"profiles_error"), strings->get(L"profile_name_taken"), ScreenProfiles);
    }
}
}
