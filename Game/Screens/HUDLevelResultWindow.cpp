/*
 * Settles a finished level once, in the constructor: stars, gems and the stored record. After that
 * it plays the result back as a sequence held in phase and clock, which update and draw both move
 * on. The update does the zoom and passes over empty values, while draw counts a line up and
 * starts the next when its time is over.
 */
#include "Game/Screens/HUDLevelResultWindow.h"

#include "Core/File/ImageContainer.h"
#include "Core/Render/Graphics.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/ScreenText.h"

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
constexpr float kZoomSeconds = 0.25f;
constexpr float kCountSeconds = 1.0f;
// The one-time episode bonus notices, for episodes 0 to 5.
constexpr int kEpisodeBonusNotices[] = {1, 2, 3, 4, 5, 6};

int episodeBonus(const LevelOutcome& outcome, PlayerProgress& progress)
{
    // Keeps the table index in range and turns away an episode without levels, for which the loop
    // below would find nothing unstarred and grant the bonus.
    if (outcome.episode < 0 || outcome.episode >= static_cast<int>(std::size(kEpisodeBonusNotices)) ||
        outcome.normalLevelCount <= 0)
        return 0;
    const int notice = kEpisodeBonusNotices[outcome.episode];
    if (progress.isEventShown(notice))
        return 0;
    for (int level = 0; level < outcome.normalLevelCount; ++level)
        if (progress.getLevelRecord(outcome.episode, level, GameModeNormal).stars <= 0)
            return 0;
    // This mark is what makes the bonus a one-time payment, so asking for the bonus also changes
    // the profile.
    progress.setEventShown(notice);
    return HUDLevelResultWindow::kEpisodeBonusGems;
}

int rounded(float value)
{
    // Adding a half before the cut rounds to the nearest number only from zero up: 12.5 becomes
    // 13.
    return static_cast<int>(value + 0.5f);
}
}

int starsForLives(float lives, float maxLives)
{
    // A maximum of zero counts as no lives, which avoids the division. Of 20 lives, 10 left give
    // two stars and 9 give one.
    const float ratio = maxLives != 0.0f ? lives / maxLives : 0.0f;
    if (ratio == 1.0f)
        return 3;
    if (ratio >= 0.5f && ratio < 1.0f)
        return 2;
    if (ratio > 0.0f && ratio < 0.5f)
        return 1;
    return 0;
}

int gemsForNewStars(int oldStars, int newStars)
{
    static constexpr int kGemsPerStar[] = {3, 5, 5};
    int gems = 0;
    // Going from one star to three adds entries 1 and 2, so 10 gems; the same or a lower rating
    // adds none. The bounds keep the index between 0 and 2.
    for (int star = std::max(oldStars, 0); star < std::min(newStars, 3); ++star)
        gems += kGemsPerStar[star];
    return gems;
}

HUDLevelResultWindow::HUDLevelResultWindow(const LevelOutcome& outcome, PlayerProgress& progress)
    : mOutcome(outcome)
{
    loadLayout(kLayoutPath);
    layout.reset();
    offsetX = 0.0f;
    offsetY = 0.0f;
    scale = 0.0f;

    stars = starsForLives(outcome.lives, outcome.maxLives);
    for (int i = 0; i < 3; ++i)
        setFrameVisible(L"star" + decimalText(i), i < stars);

    // The old record has to be read before the new one is stored at the end; otherwise the new
    // stars would be compared with themselves and earn nothing.
    const LevelRecord stored = progress.getLevelRecord(outcome.episode, outcome.level, outcome.mode);
    LevelRecord record = outcome.summary;
    gemsPaid = gemsForNewStars(stored.stars, stars) + episodeBonus(outcome, progress);
    record.stars = outcome.won ? stars : 0;

    LocalStrings* strings = LocalStrings::Instance();
    setText(L"gems", strings->get(L"gems") + L": " + decimalText(gemsPaid));
    const int best = std::max(record.getTotalScore(), stored.high);
    setText(L"bestScore", strings->get(L"game_best_score") + decimalText(best));

    progress.storeLevelRecord(outcome.episode, outcome.level, outcome.mode, record);
}

void HUDLevelResultWindow::update(float dt)
{
    HUDWindow::update(dt);
    switch (phase)
    {
    case 0:
        // At 4 per second the scale reaches about 1 in the quarter second of the zoom; the next
        // phase sets it to exactly 1, whatever the frame times were.
        scale += 4.0f * dt;
        if (clock > kZoomSeconds)
        {
            clock = 0.0f;
            phase = 1;
        }
        break;
    case 1:
        offsetY = 0.0f;
        scale = 1.0f;
        // Only a level without kills passes through phase 2; after a counted kill line the
        // sequence goes straight to 3.
        if (mOutcome.summary.kills == 0)
        {
            phase = 2;
            clock = 0.0f;
        }
        break;
    case 2:
        if (mOutcome.summary.combo == 0)
        {
            phase = 3;
            clock = 0.0f;
        }
        break;
    default:
        break;
    }
}

void HUDLevelResultWindow::countLine(const std::wstring& key, const std::wstring& label, int value,
                                     unsigned nextPhase)
{
    // The clock serves directly as the fraction because the count lasts one second: 250 shows as
    // 125 after half of it. The cap makes the last text the full value.
    const float f = std::min(clock, kCountSeconds);
    setText(key, label + decimalText(rounded(static_cast<float>(value) * f)));
    if (clock > kCountSeconds)
    {
        phase = nextPhase;
        clock = 0.0f;
    }
}

void HUDLevelResultWindow::draw(render::Graphics* graphics)
{
    LocalStrings* strings = LocalStrings::Instance();
    const int lifeBonus = static_cast<int>(std::floor(mOutcome.lives * 100.0f));
    // The counted lines end here and not in update, so the sequence needs the window to be drawn
    // in order to go on.
    switch (phase)
    {
    case 0:
        graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, 2.0f * clock);
        break;
    case 1:
        graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        countLine(L"killScore", strings->get(L"game_kill_score"), mOutcome.summary.kills, 3);
        break;
    case 2:
        // The combo line is counted but not shown: its slot stays empty.
        graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        setText(L"goldBonus", L"");
        if (clock > kCountSeconds)
        {
            phase = 3;
            clock = 0.0f;
        }
        break;
    case 3:
        graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        countLine(L"lifeBonus", strings->get(L"game_life_bonus"), lifeBonus, 4);
        break;
    case 4:
        graphics->SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        // With 7.25 lives left the bonus is 725, and 250 for kills makes a total of 975. Phase 5
        // matches no case, so the finished texts stay.
        countLine(L"totalScore", strings->get(L"game_total_score"), lifeBonus + mOutcome.summary.kills, 5);
        break;
    default:
        break;
    }
    // The base draws last because it uses the colour and the texts set above.
    HUDWindow::draw(graphics);
}
}
