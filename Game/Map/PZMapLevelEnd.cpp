#include "Game/Map/PZMap.h"

#include "Game/Combat/PZDrop.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDLevelResultWindow.h"
#include "Game/Screens/ScreenText.h"
#include "Game/Sound/SoundTags.h"

namespace zv
{
namespace
{
std::wstring difficultyKey(GameMode mode)
{
    switch (mode)
    {
    case GameModeEasy:
        return L"diff_easy";
    case GameModeNormal:
        return L"diff_normal";
    case GameModeHard:
        return L"diff_hard";
    default:
        return L""; // hardcore names no difficulty
    }
}

std::wstring text(const std::wstring& key)
{
    return key.empty() ? std::wstring() : LocalStrings::Instance()->get(key);
}
}

HUDLevelResultWindow& PZMap::endLevel(bool won)
{
    mGameSpeed = 0.0f;
    updateSpeedButtons();
    // Leaving a shop opened from the result goes on to the next level after
    // a win and plays this one again after a loss.
    afterShopAction = won ? 2 : 1;
    mRingMenu.reset();
    mScreenState = won ? ScreenLevelWon : ScreenLevelLost;
    if (SoundTags* tags = SoundTags::Existing())
    {
        tags->PlayMusic(L"");
        (void)tags->PlaySound(won ? L"winSound" : L"loseSound"); // a tag without a sound plays nothing
    }

    // Gems still lying on the field are the player's.
    if (const int lying = collectAllDropsAtLevelEnd(*mDroppedItems); lying > 0)
        mWallet->addGems(lying);

    LevelOutcome outcome;
    outcome.won = won;
    outcome.lives = mLives;
    outcome.maxLives = mMaxLives;
    outcome.episode = mEpisode;
    outcome.level = mLevel;
    outcome.mode = mGameMode;
    outcome.normalLevelCount = getLevelCount(mEpisode);
    outcome.summary = mWallet->getLevelSummary(mLives, mGameMode);
    // The window stores the record (its gems 0) and works out the reward;
    // the wallet credits it, which stores the gem total, so it counts once.
    auto window = std::make_unique<HUDLevelResultWindow>(outcome, *mProgress);
    if (window->gemsPaid > 0)
    {
        mWallet->addGems(window->gemsPaid);
        mHud->updateGemsText(mWallet->gems);
    }
    HUDLevelResultWindow& shown = *window;
    mHud->showWindow(std::move(window));

    shown.setText(L"levelResult", text(won ? L"game_win" : L"game_lose"));
    shown.setText(L"gameName", text(difficultyKey(mGameMode)));
    shown.setText(L"killScore", text(L"game_kill_score") + L"0");
    shown.setText(L"lifeBonus", text(L"game_life_bonus") + L"0");
    shown.setText(L"totalScore", text(L"game_total_score") + L"0");
    shown.setText(L"gems", text(L"gems") + L": " + decimalText(mWallet->gemsThisLevel));
    return shown;
}

void PZMap::onVictory()
{
    if (mScreenState == ScreenLevelWon || mScreenState == ScreenLevelLost)
        return;
    HUDLevelResultWindow& window = endLevel(true);
    for (const wchar_t* frame : {L"back_lose", L"diffictly_lose", L"defeat_label", L"victory_label"})
        window.setFrameVisible(frame, false);
    const std::wstring episodeKey = (isHardcore(mGameMode) ? L"episodeHardcore" : L"episode") + decimalText(mEpisode);
    window.setText(L"levelName", text(episodeKey) + L" " + decimalText(mEpisode + 1) + L" - " +
                                     decimalText(mLevel + 1));
    window.setText(L"goldBonus", text(L"game_combo_bonus") + L"0");
}

void PZMap::onDefeat()
{
    if (mScreenState == ScreenLevelWon || mScreenState == ScreenLevelLost)
        return;
    HUDLevelResultWindow& window = endLevel(false);
    for (const wchar_t* frame : {L"back_win", L"diffictly", L"victory_label", L"defeat_label", L"star0", L"star1",
                                 L"star2"})
        window.setFrameVisible(frame, false);
    window.setFrameVisible(L"diffictly_lose", true);
    window.setText(L"goldBonus", L"");
}
}
