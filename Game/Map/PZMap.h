#pragma once

// The battlefield: the one object that owns the level being played and the
// state of the game's screens. The root board creates it at start, hands it
// the frame update, the drawing, the pointer and the keys, and deletes it at
// exit; the rest of the game reaches it through Game::getMap.

#include "Game/Progress/GameMode.h"
#include "Game/Progress/ProgressHost.h"

#include <memory>

namespace render
{
class Graphics;
}

namespace zv
{
class HUD;
class PlayerProgress;

// Which screen is up, and so how input and drawing go.
enum ScreenState : int
{
    ScreenNone = -1,
    ScreenPlaying = 0,
    ScreenLevelWon = 1,
    ScreenLevelLost = 2,
    ScreenLoading = 3,
    ScreenPauseMenu = 4,
    ScreenEpisodeSelect = 5,
    ScreenLevelSelect = 6,
    ScreenMainMenu = 7,
    ScreenShop = 8,
    ScreenUnlockMessage = 11,
    ScreenSplash = 12,
    ScreenProfiles = 13,
    ScreenNewProfileName = 14,
    ScreenRenameProfile = 15,
    ScreenModal = 16,
    ScreenUpgradeResetQuestion = 26,
    ScreenIntroVideo = 121,
};

class PZMap : public ProgressHost
{
public:
    // Takes the player's progress over the store's current profile, and the
    // game mode from it.
    PZMap();
    ~PZMap() override;
    PZMap(const PZMap&) = delete;
    PZMap& operator=(const PZMap&) = delete;

    // The frame update with the unscaled step; nothing runs before the
    // battlefield's sprite sets are loaded.
    void update(float dt);
    void draw(render::Graphics* graphics);

    // Pointer and keys in canvas pixels, from the root board.
    void onMouseDown(int x, int y);
    void onMouseUp(int x, int y);
    void onMouseMove(int x, int y);
    void onMouseWheel(int delta);
    void onKey(int key);
    void onChar(wchar_t character);

    // The application lost activation: a level being played pauses.
    void pauseOnDeactivate();
    // Speed 0 and the pause menu.
    void openIngameMenu();

    ScreenState getScreenState() const { return mScreenState; }
    void setScreenState(ScreenState state) { mScreenState = state; }
    // 0 paused, 1 normal, 2 fast.
    float getGameSpeed() const { return mGameSpeed; }
    void setGameSpeed(float speed) { mGameSpeed = speed; }
    int getEpisode() const { return mEpisode; }
    void setEpisode(int episode) { mEpisode = episode; }
    int getLevel() const { return mLevel; }
    void setLevel(int level) { mLevel = level; }
    GameMode getGameMode() const { return mGameMode; }
    void setGameMode(GameMode mode) { mGameMode = mode; }

    // Set only by the options dialog's cheat button; never saved.
    bool isDebugMode() const { return mDebugMode; }
    void setDebugMode(bool on) { mDebugMode = on; }
    bool isWaveTimingShown() const { return mShowWaveTiming; }
    void toggleWaveTiming() { mShowWaveTiming = !mShowWaveTiming; }
    bool isRangeShown() const { return mShowRanges; }
    void toggleRanges() { mShowRanges = !mShowRanges; }

    float getLives() const { return mLives; }
    float getMaxLives() const { return mMaxLives; }
    void setLives(float lives, float maxLives)
    {
        mLives = lives;
        mMaxLives = maxLives;
    }

    PlayerProgress& getProgress() { return *mProgress; }
    // The bar and the manager of every open screen.
    HUD& getHud() { return *mHud; }

    // What the player's progress reads from and pushes into the game.
    GameMode currentMode() const override { return mGameMode; }
    int startingGems() const override { return mStartingGems; }
    int levelCount(int episode, GameMode mode) const override;
    int episodeCount() const override;
    bool isEpisodeUnlocked(int episode) const override;
    std::vector<int> upgradeIds() const override;
    bool isWindowed() const override;
    void setWalletGems(int gems) override;
    void setCurrentMode(GameMode mode) override { mGameMode = mode; }
    void reloadTutorialStates() override;
    void setTutorialEnabled(bool enabled) override;
    void switchScreenMode() override;

private:
    // Deleted last: whatever goes before it may still store progress.
    std::unique_ptr<PlayerProgress> mProgress;
    // Its windows may still read the battlefield while they are deleted.
    std::unique_ptr<HUD> mHud;
    bool mLoaded = false;
    bool mDebugMode = false;
    GameMode mGameMode = GameModeEasy;
    float mGameSpeed = 1.0f;
    ScreenState mScreenState = ScreenNone;
    int mLevel = 0;
    int mEpisode = 0;
    bool mShowWaveTiming = false;
    bool mShowRanges = false;
    int mStartingGems = 0;
    float mLives = 0.0f;
    float mMaxLives = 0.0f;
};
}
