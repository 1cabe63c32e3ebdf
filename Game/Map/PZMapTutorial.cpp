// PZMap: the tutorial it owns, and what the tutorial's steps do to the
// battlefield, the HUD, the wallet and the player's progress.

#include "Core/Layer/RectHitLayer.h"
#include "Game/App/Game.h"
#include "Game/App/RootBoard.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Game/Tutorial/TutorialHost.h"

namespace zv
{
// Lets the tutorial act on the battlefield without knowing PZMap: each host call is forwarded to
// the map's progress, HUD, wallet or own fields. As a nested class it can reach the map's private
// members.
class PZMap::TutorialBridge : public TutorialHost
{
public:
    explicit TutorialBridge(PZMap& map) : mMap(map) {}

    bool isTutorialAvailable() override { return mMap.mProgress->isTutorialAvailable(); }
    void setTutorialAvailable(bool available) override { mMap.mProgress->setTutorialAvailable(available); }
    int getStepState(int id) override { return mMap.mProgress->getTutorialStepState(id); }
    void setStepState(int id, int state) override { mMap.mProgress->setTutorialStepState(id, state); }
    void setTutorialParam(const std::wstring& name, int value) override
    {
        mMap.mProgress->setTutorialParam(name, value);
    }

    int currentEpisode() const override { return mMap.mEpisode; }
    int currentLevel() const override { return mMap.mLevel; }
    // Sets the speed alone; the buttons follow when refreshSpeedButtons is called.
    void setGameSpeed(float speed) override { mMap.mGameSpeed = speed; }
    void refreshSpeedButtons() override { mMap.updateSpeedButtons(); }
    void setDropChanceOverride(int value) override { mMap.setDropChanceOverride(value); }
    void setHighlightedSpot(int spot) override { mMap.mHighlightedSpot = spot; }

    void setBlockShop(int value) override { mMap.mHud->blockShop = value; }
    void setBlockUI(int value) override { mMap.mHud->blockUI = value; }
    // The spell buttons keep no cooldown yet; nothing to clear.
    void resetSpellCooldowns() override { mMap.mHud->resetSpells(); }
    void showCancelDialog() override { mMap.mHud->showTutorialCancelDialog(); }

    // Goes through the wallet rather than the profile, so the gift also counts in gemsThisLevel
    // and the observer hears of it.
    void addGems(int gems) override { mMap.mWallet->addGems(gems); }
    void addMoney(int gold) override { mMap.mWallet->addMoney(gold); }

    layer::Layer* overlayParent() override
    {
        // Looked up on each call instead of being stored; null while there is no game or no root
        // board.
        const Game* game = Game::instance();
        const RootBoard* board = game ? game->getRootBoard() : nullptr;
        return board ? board->GetRootLayer() : nullptr;
    }

private:
    // The map must outlive the bridge, which keeps only this reference.
    PZMap& mMap;

public:
    // Members are built in declaration order, so mMap is bound before the tutorial's constructor
    // can call back. Moving this above mMap would let those calls use an unbound reference.
    PZTutorial tutorial{*this}; // after what it asks of the bridge
};

// Defined here because the deletion needs the complete TutorialBridge type, which exists only in
// this source file.
void PZMap::TutorialBridgeDeleter::operator()(TutorialBridge* bridge) const
{
    delete bridge;
}

PZTutorial& PZMap::getTutorial()
{
    // Made on first use. mTutorial is still null while the bridge is being constructed, so a host
    // call from the tutorial's constructor must not lead back here, or a second bridge would be
    // built.
    if (!mTutorial)
        mTutorial.reset(new TutorialBridge(*this));
    return mTutorial->tutorial;
}

// An event creates the tutorial if need be, whereas the update, reload and enable calls below skip
// a tutorial that does not exist yet.
void PZMap::tutorialEvent(const std::wstring& name)
{
    getTutorial().onEvent(name);
}

void PZMap::updateTutorial(float dt)
{
    if (mTutorial)
        mTutorial->tutorial.update(dt);
}

// A profile switch: the tutorial made later reads the new profile anyway.
void PZMap::reloadTutorialStates()
{
    if (mTutorial)
        mTutorial->tutorial.reloadStepStates();
}

void PZMap::setTutorialEnabled(bool enabled)
{
    if (mTutorial)
        mTutorial->tutorial.setEnabled(enabled);
}
}
