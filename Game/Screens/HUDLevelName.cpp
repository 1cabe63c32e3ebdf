/*
 * Runs the banner through its states with a single countdown: when the timer falls below zero, the
 * next state starts with its own duration, and after the last one the window is marked as
 * finished. The opacity is derived from the state and the timer alone.
 */
#include "Game/Screens/HUDLevelName.h"

#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Screens/ScreenText.h"

namespace zv
{
namespace
{
// The timer's starting value in the class and the factor 2 in opacity() both rest on this half
// second, so the three must change together.
constexpr float kFadeSeconds = 0.5f;
constexpr float kHoldSeconds = 2.0f;
constexpr float kLineOffset = 25.0f; // each line's centre above or below the canvas centre

void drawLine(render::Graphics& graphics, const std::wstring& text, ScreenFont which, float x, float y)
{
    resource::ResourcePtr handle = screenFont(which);
    // If the font cannot be had, the text is drawn with the one already set.
    if (render::Font* font = handle.As<render::Font>())
        graphics.SetFont(font);
    graphics.DrawTextBox(text, 0.0f, 0.0f, render::TextAlignCenter, true)
        .Anchor(render::AnchorCenter, render::AnchorMiddle)
        .Translate(x, y);
}
}

HUDLevelName::HUDLevelName(int episode, int level, GameMode mode)
{
    LocalStrings* strings = LocalStrings::Instance();
    // The level is shown counted from 1, while the episode's key keeps the index from 0.
    levelText = strings->get(L"level_d") + L" " + decimalText(level + 1);
    title = strings->get((isHardcore(mode) ? L"episodeHardcore" : L"episode") + decimalText(episode));
}

void HUDLevelName::update(float dt)
{
    // Each new duration replaces the timer's remainder, so one very long frame moves the banner on
    // by one state at most.
    timer -= dt;
    if (timer >= 0.0f)
        return;
    switch (fadeState)
    {
    case 0:
        fadeState = 1;
        timer = kHoldSeconds;
        break;
    case 1:
        fadeState = 2;
        timer = kFadeSeconds;
        break;
    default:
        alive = false;
        break;
    }
}

float HUDLevelName::opacity() const
{
    // A timer of 0.25 is halfway through the fade and gives 0.5.
    if (fadeState == 0)
        return 1.0f - 2.0f * timer;
    if (fadeState == 1)
        return 1.0f;
    return 2.0f * timer;
}

void HUDLevelName::draw(render::Graphics* graphics)
{
    // The timer stays negative only after the last state, where the opacity would be negative too.
    if (timer < 0.0f)
        return;
    graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, opacity());
    const math::Point2 centre = canvasCentre();
    drawLine(*graphics, title, ScreenFontTitle, centre.x, centre.y - kLineOffset);
    drawLine(*graphics, levelText, ScreenFontDefault, centre.x, centre.y + kLineOffset);
}
}
