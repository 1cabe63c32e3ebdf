#pragma once

// The battlefield: the one object that owns the level being played and the
// state of the game's screens. The root board creates it at start, hands it
// the frame update, the drawing, the pointer and the keys, and deletes it at
// exit; the rest of the game reaches it through Game::getMap.

#include "Core/Base/Result.h"
#include "Core/Math/Rect.h"
#include "Game/Combat/UpgradeCatalogue.h"
#include "Game/Map/AmbientEffect.h"
#include "Game/Map/BattleDrawList.h"
#include "Game/Map/WaveHintList.h"
#include "Game/Map/LevelFiles.h"
#include "Game/Map/PlayerWallet.h"
#include "Game/Map/RouteGraph.h"
#include "Game/Map/TowerRingMenu.h"
#include "Game/Map/UnlockTable.h"
#include "Game/Progress/GameMode.h"
#include "Game/Progress/ProgressHost.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace render
{
class Graphics;
class Image;
class ParticleEmitter;
class RenderTarget;
}

namespace tinyxml2
{
class XMLDocument;
}

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class FloatingTextLayer;
class HUDLevelResultWindow;
class LevelScenery;
class HUD;
class PlayerProgress;
class PZCombat;
class PZEmitter;
class PZEnemy;
class PZObjectList;
class PZParticle;
class PZProtoStore;
class PZSpotList;
class PZTutorial;
class RouteTable;
struct PZWaveEntry;
class HUDSpellButton; // the spells
class PZSpell;
class PZSpellSheet;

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

// Where the shop goes back to: "mmenu", "levels", "episodes" or "game".
// Whoever opens the shop sets it.
extern std::wstring shopReturnTo;

class PZMap : public ProgressHost, public UpgradeContext, public WalletObserver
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
    // The options dialog over whatever screen is up (main menu, pause menu).
    void showOptionsDialog();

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

    // ---- The level: loading, routes and money ----
    // Starts the level of the game mode, episode and level index: its path,
    // then loadLevel.
    void startLevel();
    // Resets the battlefield and loads the level at the current level path.
    // A level file that is missing or broken is a load error: logged, the
    // level select comes back and nothing is played.
    LWResultEnum loadLevel();
    // Rebuilds the prototype store (after what points to it is gone) and the
    // episode table.
    void loadSheets();
    // Reads one level file: graph, spots, budget, waves and picture.
    LWResultEnum loadLevelXml(const std::wstring& path);
    // The route table from the level's route cache, or computed when the
    // cache is missing or damaged.
    void buildRoutes();
    // True when the cache file was read whole.
    bool loadRouteCache();
    std::wstring getRouteCachePath() const;
    // The combat objects step with the scaled time.
    void updateCombat(float scaledStep);
    // Loads the sprite sets of the units, towers and ui parts; until then
    // the frame update does nothing.
    void preloadSpriteSets();
    // Deletes the towers, enemies, bullets and modifiers (which point into
    // the prototype store).
    void clearCombatObjects();

    const std::wstring& getLevelPath() const { return mLevelPath; }
    const RouteGraph& getRouteGraph() const { return mRouteGraph; }
    const RouteTable& getRouteTable() const { return *mRouteTable; }
    PlayerWallet& getWallet() { return *mWallet; }
    PZSpotList& getSpots() { return *mSpots; }
    const LevelScenery* getScenery() const { return mScenery.get(); }
    const PZProtoStore* getProtoStore() const { return mProtoStore.get(); }
    // The level file's `waves` element's document, for the wave manager; null before a level.
    const tinyxml2::XMLDocument* getLevelDocument() const { return mLevelDocument.get(); }
    int getLevelBudget() const { return mLevelBudget; }
    float getBattlefieldTime() const { return mBattlefieldTime; }
    float getLastStep() const { return mLastStep; }
    std::vector<PZEmitter*>& getEffects() { return mEffects; }
    std::vector<PZEmitter*>& getBattleEffects() { return mBattleEffects; }
    std::vector<render::ParticleEmitter*>& getPlainEmitters() { return mPlainEmitters; }

    // The wallet's changes: the gem total is stored in the profile at once.
    void goldChanged() override;
    void gemsChanged(int gems) override;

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

    // Episodes, unlocks and upgrades (PZMapTables.cpp). The episode rows
    // come from the setup sheet; a missing episode gives -1 (false).
    const EpisodeTable& getEpisodeTable() const { return mEpisodes; }
    int getEpisodeCount() const;
    int getLevelCount(int episode) const;
    int getHardcoreLevelCount(int episode) const;
    int getStarsToUnlock(int episode) const;
    bool getEpisodeFlag(int episode) const;
    // Normal plus hardcore levels of the consecutive episodes from 0 that
    // have normal levels; consecutive receives how many were walked.
    int getTotalLevelCount(int* consecutive = nullptr) const;
    const UnlockTable& getUnlockTable() const { return *mUnlocks; }
    UpgradeCatalogue& getUpgradeCatalogue() { return *mUpgrades; }
    // The ids the level-start notice announces for the level being played.
    void getCurrentLevelUnlocks(std::vector<int>& list) const;
    int getUpgradeLevel(int upgradeId) override;
    bool isUnlockedAtCurrentLevel(int id) override;
    bool isUnlockedByProgress(int id) override;
    // Combat: towers, waves with their enemies, bullets and area modifiers of
    // the level being played; the combat step and the calls it makes back.
    PZCombat& getCombat();
    void setCombatProtos(const PZProtoStore* protos);
    void loadCombatWaves(const tinyxml2::XMLElement& waves);
    PZEnemy* spawnEnemy(PZWaveEntry& entry, int pointId);
    void onEnemyReachedGoal(PZEnemy& enemy);
    void onEnemyRemoved(PZEnemy& enemy);
    void spawnChildren(PZEnemy& enemy, int count);
    // Level start: the bought level-start values (and the tutorial's drop
    // override), the HUD counters (waves, gems, gold, lives) and the towers
    // the level file presets on its spots.
    void applyLevelStartUpgrades();
    void refreshWaveCounter();
    void refreshHudCounters();
    void buildPresetTowers();

    // ---- Ring menu, building, selling and the level's end (PZMapBuild.cpp, PZMapLevelEnd.cpp) ----
    // A click on a spot frame: the build menu on a bought or free spot, the
    // buy-spot menu otherwise; replaces an open menu. Null without a level.
    TowerRingMenu* openSpotMenu(PZFrameEntry& spotFrame);
    // A click on a tower: sell, then its tier step or its upgrade levels.
    TowerRingMenu* openTowerMenu(PZTower& tower);
    // The pointer over the menu: the id under it (-1 none) becomes the hovered id.
    int hoverRingMenu(float x, float y);
    // A press on the open menu: the entry under the point acts and the menu
    // closes; a miss closes it too. A tower that cannot be paid for keeps
    // the menu open. False (nothing done) when no live menu is open.
    bool pressRingMenu(float x, float y);
    void closeRingMenu();
    // The open menu or null; advanced (and dropped once dead or off the
    // playing screen) with the unscaled step.
    TowerRingMenu* getRingMenu() const { return mRingMenu.get(); }
    void updateRingMenu(float dt);
    // Pays for and places a tower of the type (with the player's upgrades)
    // on the spot; null, with nothing changed, when the gold does not suffice.
    PZTower* buildTower(const PZProto& type, PZFrameEntry& spotFrame);
    // Refunds half of the current level and the one before it, then removes the tower.
    void sellTower(PZTower& tower);
    // Spends the spot's gold and gems and stores it as owned; false, with
    // nothing changed, when either does not suffice.
    bool buySpot(PZFrameEntry& spotFrame);
    // The spot frame the tower stands on, or null.
    PZFrameEntry* findTowerSpot(const PZTower& tower) const;
    // The level's end: speed 0, drops to gems, the result window. Only the
    // first end of a level counts; a later call changes nothing.
    void onVictory();
    void onDefeat();

    // ---- The release handlers of the pause menu, the episode select and the
    // profiles (PZMapMenus.cpp); true when the release ends there ----
    bool onPauseMenuRelease(const std::wstring& name);
    bool onEpisodeSelectRelease(const std::wstring& name, int index);
    bool onProfilesRelease(const std::wstring& name);

private:
    // Applies the entry with the id of the open menu.
    void applyRingMenuEntry(int id);
    // The shared steps of victory and defeat; the window is shown and returned.
    HUDLevelResultWindow& endLevel(bool won);
    std::unique_ptr<TowerRingMenu> mRingMenu;

public:
    // ---- Screen commands: presses and releases by screen state (PZMapDispatch.cpp) ----
    // The result of a confirming message box: "restart", "mmenu" or "levels".
    void onConfirmAction(const std::wstring& action);
    // Shows the active look of the speed button of the game speed and puts
    // the button glow on it.
    void updateSpeedButtons();
    // The first tower less than 50 px from the point; null when none.
    PZTower* findTowerAt(float x, float y);
    // The enemy last pressed on; cleared when it leaves play.
    PZEnemy* getSelectedEnemy() const { return mSelectedEnemy; }
    // The gems lying on the field, which a click picks up.
    PZObjectList& getDroppedItems() { return *mDroppedItems; }

private:
    // The release handlers of the screen states; each returns true when the
    // release ends there, without the top window's release and hover clear.
    bool onPlayingRelease(const std::wstring& name, int x, int y, float mx, float my);
    bool onPlayingButton(const std::wstring& name);
    bool onBattlefieldRelease(float mx, float my);
    bool onLevelResultRelease(const std::wstring& name);
    bool onMainMenuRelease(const std::wstring& name);
    bool onNameInputRelease(const std::wstring& name);
    bool onModalRelease(const std::wstring& name, int x, int y);
    // A press on a wave hint calls the next wave at once for a gold bonus;
    // false when the tutorial blocks it.
    bool forceWave(int x, int y);
    PZEnemy* mSelectedEnemy = nullptr; // not owned

public:
    // The menus: where the name input goes back to ("mmenu", "shop", empty:
    // the profiles screen), the name typed so far, the language code of the
    // language frames, and the state that confirming a modal message restores.
    std::wstring nameInputReturn;
    std::wstring enteredName;
    std::wstring languageCode = L"en";
    ScreenState modalCode = ScreenNone;

    // ---- Level select and shop (PZMapShop.cpp) ----
    // The releases of the level select, the shop and the upgrade-reset
    // question; true when the release ends there (no common tail).
    bool onLevelSelectRelease(const std::wstring& name, int index);
    bool onShopRelease(const std::wstring& name);
    bool onUpgradeResetRelease(const std::wstring& name);
    // Every bought upgrade back to none, its steps' gem prices back to the
    // wallet and the profile. Nothing in hardcore, where none reads bought.
    void refundUpgrades();
    // What closing the shop after a level does: 1 play it again, 2 go on
    // to the next level, -1 nothing.
    int afterShopAction = -1;

private:
    class CombatBridge;
    struct CombatBridgeDeleter
    {
        void operator()(CombatBridge* bridge) const;
    };
    std::unique_ptr<CombatBridge, CombatBridgeDeleter> mCombat; // made on first use

    // Deleted last: whatever goes before it may still store progress.
    std::unique_ptr<PlayerProgress> mProgress;
    EpisodeTable mEpisodes;
    std::unique_ptr<UnlockTable> mUnlocks;
    std::unique_ptr<UpgradeCatalogue> mUpgrades;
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

    // ---- The level ---- (teardown order in ~PZMap)
    float mBattlefieldTime = 0.0f;
    float mLastStep = 0.0f;
    float mCoordinateScale = 1.0f;
    float mKillRewardFactor = 0.0f;
    float mStartGoldFactor = 0.0f;
    int mExtraLives = 0;
    float mSellFactor = 0.5f;
    int mLevelBudget = 0;
    std::wstring mLevelPath;
    RouteGraph mRouteGraph;
    std::unique_ptr<RouteTable> mRouteTable;
    std::unique_ptr<PlayerWallet> mWallet;
    std::unique_ptr<PZSpotList> mSpots;
    std::unique_ptr<LevelScenery> mScenery;
    std::unique_ptr<PZProtoStore> mProtoStore;
    std::unique_ptr<tinyxml2::XMLDocument> mLevelDocument; // the level file, for its waves
    std::unique_ptr<PZObjectList> mDroppedItems;
    std::unique_ptr<PZObjectList> mSprites;
    std::unique_ptr<FloatingTextLayer> mFloatingTexts;
    std::unique_ptr<render::ParticleEmitter> mSpellGlow;  // "active", on the armed spell button
    std::unique_ptr<render::ParticleEmitter> mButtonGlow; // "active_btn", on the speed button
    std::vector<PZEmitter*> mBattleEffects;               // owned; advanced only while playing
    std::vector<PZEmitter*> mEffects;                     // owned; advanced in every state
    std::vector<render::ParticleEmitter*> mPlainEmitters; // owned; advanced with the unscaled step

    // ---- Spells and the unlock message (PZMapSpells.cpp) ----
public:
    // A release while a spell is armed and no button is under the pointer:
    // the armed spell is cast at the battlefield point. True when a spell
    // was armed (the release ends there).
    bool releaseArmedSpell(float mx, float my);
    // A release on the bar while playing, index = HUD::hitTest(x, y): on the
    // armed spell's own button it disarms; on another usable spell button
    // it arms that one (the spell of the last key is cast at once at the
    // pointer). True when the release ends there.
    bool releaseSpellButton(int x, int y, float mx, float my);
    // The unlock message's "ok" after its last item: it closes and the game
    // goes on. False: the release goes on to the common tail.
    bool onUnlockMessageRelease(const std::wstring& name);
    // After the unlock message: playing at speed 1, with the level-name banner.
    void resumeAfterUnlockMessage();
    // The spell of the button's key at the point: its sound, the spell in the
    // bullets, cast with the player's upgrades, its effect and sprites; the
    // button cools down. Null when the key has no row.
    PZSpell* castSpell(HUDSpellButton& button, math::Point2 at);
    HUDSpellButton* getArmedSpell() const { return mArmedSpell; }
    // The spell waits for its target; the glow moves onto the button.
    void armSpell(HUDSpellButton& button);
    void disarmSpell() { mArmedSpell = nullptr; }
    // A level's spell buttons: the old ones go (and the armed one with them),
    // then one per unlocked spell key 0 to 4.
    void createSpellButtons();
    // "pz/spells_sheet.csv", read on first use.
    const PZSpellSheet& getSpellSheet();
    // The glow of the armed spell: advanced with the scaled step, drawn
    // while a spell is armed.
    void updateSpellGlow(float scaledStep);
    void drawSpellGlow(render::Graphics& graphics);

private:
    // The spell's effect stretched to its upgraded duration, and its sprite
    // set three times around the point.
    void showSpellCast(const PZProto& stored, const PZProto& upgraded, math::Point2 at);

    HUDSpellButton* mArmedSpell = nullptr; // one of the HUD's spell buttons, or null
    std::unique_ptr<PZSpellSheet> mSpellSheet;

    // ---- Drawing (PZMapDraw.cpp) and effects and auras (PZMapCombat.cpp) ----
public:
    // An enemy's aura covers the tower (never a spell-boosted one): one that
    // disables it (blocktower, within half the enemy's r) or one that slows
    // its reload (debufftower, within r); a fully stopped enemy casts none.
    bool isTowerInDisableAura(const PZTower& tower);
    bool isTowerInDebuffAura(const PZTower& tower);
    // A build or upgrade effect, advanced with the unscaled step.
    void startPlainEffect(const std::string& name, math::Point2 at);
    // The states in which the battle is drawn under the screens.
    bool isBattleDrawn() const;
    // The main draw list of the frame being drawn (empty between frames).
    const BattleDrawList& getDrawList() const { return mDrawList; }
    // The next wave's hints, with the picture "ui/wave_hint" of "pz/ui"
    // (looked up on first use; without it no hint shows, logged).
    WaveHintList& getWaveHints();
    // The level picture's ambient effects: made when it loads, counted while
    // playing with the scaled step; their emitters join the effects list.
    void createAmbientEffects();
    void updateAmbientEffects(float dt);
    // The particle effects (tower beams): each one that no longer plays in
    // full is dropped, the others advance with the scaled step; drawn over
    // the battle. Towers hold their beams only weakly.
    void updateParticleEffects(float dt);
    // At the end of a level load: the level-name banner, or nothing when the
    // level unlocks something (the unlock message announces it).
    void showLevelStartNotice();
    std::vector<std::shared_ptr<PZParticle>>& getParticleEffects() { return mParticleEffects; }

private:
    // Towers, enemies, picture and effects through the draw list, then the
    // overlays and the bullets.
    void drawBattle(render::Graphics& graphics);
    // The "pz/ui" pictures of the battle's overlays, looked up on the first
    // drawn battle rather than per unit per frame; a missing one is null.
    struct OverlayImages
    {
        bool resolved = false;
        render::Image* healthBar = nullptr;
        render::Image* boost = nullptr;
        render::Image* stars[3] = {};
    };
    const OverlayImages& overlayImages();
    // An enemy's shadow picture by its name, loaded once; null for none.
    render::Image* shadowImage(const std::wstring& name);
    std::map<std::wstring, std::unique_ptr<render::Image>> mShadowImages;
    // A picture of "pz/ui" by name for the ring menu, looked up once; null when missing.
    render::Image* ringMenuImage(const std::string& name);
    void drawRingMenu(render::Graphics& graphics);
    // The debug overlays (PZMapDebugDraw.cpp): area modifiers and tower
    // ranges as discs, tower numbers and target lines; every wave's entries
    // with the seconds until they are due.
    void drawRangeOverlay(render::Graphics& graphics);
    void drawWaveDebugText(render::Graphics& graphics);
    OverlayImages mOverlayImages;
    std::map<std::string, render::Image*> mRingMenuImages;
    BattleDrawList mDrawList;
    std::unique_ptr<WaveHintList> mWaveHints;
    std::vector<std::unique_ptr<AmbientEffect>> mAmbientEffects;
    std::vector<std::shared_ptr<PZParticle>> mParticleEffects;

    // ---- The route overlay (PZMapDraw.cpp) ----
public:
    // At the end of every level read: a target of the game canvas with the
    // level's links painted in "ui/brush"; it pulses over the ground while a
    // spell is armed. No target without a renderer.
    void createPreRenderTarget();
    const render::RenderTarget* getPreRenderTarget() const { return mPreRenderTarget.get(); }

private:
    // Paints the links into the target when it has not been painted since
    // its storage was made (a device reset empties it); false without one.
    bool paintPreRenderTarget();
    // One stamp of the image every 25 px along every link, from its start.
    void drawRouteOverlay(render::Graphics& graphics, render::Image* brush);
    void drawLinkStrip(const PZLink& link, render::Graphics& graphics, render::Image* image);
    // The overlay's entry for this frame's draw list.
    void addRouteOverlay();
    math::Rect mGameRect{0, 0, 1024, 768}; // the canvas when the target was made
    std::unique_ptr<render::RenderTarget> mPreRenderTarget;
    uint32_t mPaintedStorage = 0; // the target's storage count when it was painted

    // ---- The tutorial (PZMapTutorial.cpp) ----
public:
    // Made on first use over the current profile; first in teardown, so
    // it goes while the HUD, the wallet and the progress still exist.
    PZTutorial& getTutorial();
    // One of the game's named events, for the tutorial.
    void tutorialEvent(const std::wstring& name);
    // The skip button's hover zoom; nothing before the tutorial is made.
    void updateTutorial(float dt);
    // The one build spot ("#" and this number) the tutorial lets the player
    // use, -1 for every spot.
    int getHighlightedSpot() const { return mHighlightedSpot; }
    void setHighlightedSpot(int spot) { mHighlightedSpot = spot; }
    // 1 makes every killed enemy drop a gem that lies still at once (PZMapCombat.cpp).
    void setDropChanceOverride(int value);

private:
    class TutorialBridge;
    struct TutorialBridgeDeleter
    {
        void operator()(TutorialBridge* bridge) const;
    };
    int mHighlightedSpot = -1;
    std::unique_ptr<TutorialBridge, TutorialBridgeDeleter> mTutorial;
};
}
