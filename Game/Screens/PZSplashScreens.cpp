/*
 * Plays a list of pictures one after another, each through its own fade in, hold and fade out. The
 * constructor reads the list into entries, and current points at the one being shown. update moves
 * that entry's clock and goes on when it is finished, while a click moves current directly. Once
 * current has passed the last entry, update clears alive, and onClose starts the intro video.
 */
#include "Game/Screens/PZSplashScreens.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileHelpers.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Game/Screens/HUD.h"

#include <algorithm>
#include <sstream>

namespace zv
{
namespace
{
// The rectangle the fades fill: the canvas and the bars beside it.
constexpr math::RectF kFadeRect{-512.0f, -512.0f, 2048.0f, 2048.0f};

// Without an application the canvas is taken as 1024 by 768.
math::RectF visibleCanvas()
{
    if (framework::gGameApplication)
        return framework::gGameApplication->GetCanvasRect();
    return {0.0f, 0.0f, 1024.0f, 768.0f};
}
}

// Moves on by at most one phase per call and drops the time left over. With steps of 0.3 s the
// fade in ends at 0.6, and the hold starts at 0, not 0.1.
void PZSplashScreens::Entry::advance(float dt)
{
    time += dt;
    const float limits[] = {kFadeInSeconds, kHoldSeconds, kFadeOutSeconds};
    if (phase < Finished && time > limits[phase])
    {
        ++phase;
        time = 0.0f;
    }
}

// The factor 2 belongs to fades of 0.5 s: at 0.25 s both give 0.5. Other fade lengths need another
// factor here.
float PZSplashScreens::Entry::blackAlpha() const
{
    if (phase == FadingIn)
        return 1.0f - 2.0f * time;
    if (phase == FadingOut)
        return 2.0f * time;
    return 0.0f;
}

PZSplashScreens::PZSplashScreens(HUD& hud, const std::wstring& listPath) : mHud(hud)
{
    const std::vector<std::wstring> names = parseList(file::ReadTextFile(listPath));
    if (names.empty())
        LW_LOG(L"%s(0): missing or lists no pictures; the splash screens are skipped\n") << listPath;
    for (const std::wstring& name : names)
    {
        // The entry is added before its picture is loaded, so a picture that fails still takes its
        // full time on screen.
        Entry& entry = entries.emplace_back();
        const std::wstring path = L"logo/" + name;
        if (framework::gGameApplication)
            entry.picture = framework::gGameApplication->LoadImage(path, nullptr);
        if (!entry.picture)
            LW_LOG(L"%s(0): the splash picture cannot be loaded; only its fades are shown\n") << path;
    }
}

// Defined here, where render::Image is a complete type, as deleting the entries' pictures
// requires.
PZSplashScreens::~PZSplashScreens() = default;

// For example "logo; a.png, b.png" gives "a.png" and "b.png". Fields after the second are ignored,
// and blanks inside a name are lost too.
std::vector<std::wstring> PZSplashScreens::parseList(const std::string& text)
{
    std::vector<std::wstring> names;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line, '\n'))
    {
        std::erase(line, ' ');
        if (line.empty())
            continue;
        std::istringstream fields(line);
        std::string field;
        if (!std::getline(fields, field, ';') || !std::getline(fields, field, ';'))
            continue; // a line without a second field lists nothing
        std::istringstream list(field);
        std::string name;
        while (std::getline(list, name, ','))
        {
            // Lines are split at '\n' alone, so the last name of a line may still end in '\r'.
            if (!name.empty() && name.back() == '\r')
                name.pop_back();
            if (!name.empty())
                names.push_back(base::ToWide(name, base::TextEncoding::Utf8));
        }
    }
    return names;
}

void PZSplashScreens::draw(render::Graphics* graphics)
{
    if (current >= entries.size())
        return;
    const Entry& entry = entries[current];
    if (entry.picture)
    {
        const math::RectF canvas = visibleCanvas();
        graphics->DrawImage(entry.picture.get())
            .Anchor(render::AnchorCenter, render::AnchorMiddle)
            .Translate(canvas.x + canvas.width * 0.5f, canvas.y + canvas.height * 0.5f);
    }
    // The black lies over the picture, so it must be drawn after it.
    if (entry.phase == Entry::FadingIn || entry.phase == Entry::FadingOut)
    {
        graphics->SetColorRGBA(0.0f, 0.0f, 0.0f, std::clamp(entry.blackAlpha(), 0.0f, 1.0f));
        graphics->FillRect(kFadeRect);
    }
    // Leaves the colour white, so that what is drawn next is not tinted black.
    graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}

void PZSplashScreens::update(float dt)
{
    if (!alive)
        return;
    HUDWindow::update(dt);
    // Reached with an empty list, or after a click skipped the last entry.
    if (current >= entries.size())
    {
        alive = false;
        return;
    }
    Entry& entry = entries[current];
    entry.advance(dt);
    // current moves on only when the entry is finished, as && skips the increment otherwise.
    if (entry.phase == Entry::Finished && ++current >= entries.size())
        alive = false;
}

// Does not close the screen itself; after "done" the next update does.
std::wstring PZSplashScreens::onClick(int, int)
{
    if (current < entries.size())
        ++current;
    return current >= entries.size() ? L"done" : L"";
}

// Also runs when the list gave no pictures, so the intro video follows in that case too.
void PZSplashScreens::onClose()
{
    mHud.showVideoIntro();
}
}
