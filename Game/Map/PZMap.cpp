#include "Game/Map/PZMap.h"

#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/App/Game.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZSpellSheet.h"
#include "Game/Content/OwnedVector.h"
#include "Game/Content/PZEmitter.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Content/PZResources.h"
#include "Game/Map/EpisodeQueries.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZSpot.h"
#include "Game/Map/RouteTable.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/FloatingText.h"
#include "Game/Tutorial/PZTutorial.h"

#include <tinyxml2.h>

#include <algorithm>
#include "Game/Screens/HUD.h"

namespace zv
{
namespace
{
bool isPlaying(const render::ParticleEmitter* emitter)
{
    return emitter && emitter->GetState() != render::ParticleStopped;
}

// Deletes and removes the emitters that have ended and advances the others.
template <typename Emitter, typename Advance>
void advanceEmitters(std::vector<Emitter*>& emitters, Advance advance)
{
    for (auto it = emitters.begin(); it != emitters.end();)
    {
        Emitter* emitter = *it;
        if (!advance(*emitter))
        {
            delete emitter;
            it = emitters.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void advanceEffects(std::vector<PZEmitter*>& effects, float step)
{
    advanceEmitters(effects, [step](PZEmitter& effect) {
        if (!isPlaying(effect.mEmitter.get()))
            return false;
        effect.update(step);
        return true;
    });
}

std::unique_ptr<render::ParticleEmitter> createGlow(const char* name)
{
    std::unique_ptr<render::ParticleEmitter> glow = render::ParticleSystem::Instance()->CreateEmitter(name);
    if (glow)
        glow->SetState(render::ParticlePlaying);
    return glow;
}
}

PZMap::PZMap() : mProgress(std::make_unique<PlayerProgress>(*this))
{
    mGameMode = mProgress->getMode();
    mUpgrades = std::make_unique<UpgradeCatalogue>(UpgradeCatalogue::kPath, *this);
    mUnlocks = std::make_unique<UnlockTable>(UnlockTable::kPath);
    mRouteTable = std::make_unique<RouteTable>();
    mWallet = std::make_unique<PlayerWallet>(this);
    mSpots = std::make_unique<PZSpotList>();
    mDroppedItems = std::make_unique<PZObjectList>();
    mSprites = std::make_unique<PZObjectList>();
    mFloatingTexts = std::make_unique<FloatingTextLayer>();
    preloadSpriteSets();
    loadSheets();
    mSpellGlow = createGlow("active");
    mButtonGlow = createGlow("active_btn");
    mHud = std::make_unique<HUD>(*this);
    // Made now: its step records, which mark a profile's tutorial as on,
    // must come before a level start reads the tutorial's drop override,
    // whose record alone would mark it off.
    (void)getTutorial();
    updateSpeedButtons();
}

PZMap::~PZMap()
{
    // Towers, enemies and bullets point into the prototype store: they go first.
    clearCombatObjects();
    mDroppedItems.reset();
    mSpellGlow.reset();
    mButtonGlow.reset();
    mSprites.reset();
    mSpots.reset();
    mScenery.reset();
    mWallet.reset();
    mLevelDocument.reset();
    mProtoStore.reset();
    mRouteTable.reset();
    mRouteGraph.clear();
    mFloatingTexts.reset();
    clearOwnedVector(mBattleEffects);
    clearOwnedVector(mEffects);
    clearOwnedVector(mPlainEmitters);
    PZResources::Instance()->clear();
    // mProgress goes last, with the members.
}

void PZMap::preloadSpriteSets()
{
    for (const wchar_t* folder :
         {L"pz/units/t1units", L"pz/units/t2units", L"pz/units/t3units", L"pz/towers/artillery", L"pz/towers/dart",
          L"pz/towers/cannon", L"pz/towers/support", L"pz/data/ui_parts"})
        PZResources::Instance()->loadSpriteSets(folder);
    mLoaded = true;
}

void PZMap::update(float dt)
{
    if (!mLoaded)
        return;
    const float step = mGameSpeed * dt;
    mLastStep = dt;
    mBattlefieldTime += step;

    updateRingMenu(dt);
    updateSpellGlow(step);
    mHud->update(dt);
    updateTutorial(dt);

    if (mButtonGlow)
    {
        mButtonGlow->Update(step);
        if (mButtonGlow->GetState() != render::ParticlePlaying)
            mButtonGlow->SetState(render::ParticlePlaying);
    }
    advanceEffects(mEffects, step);
    advanceEmitters(mPlainEmitters, [dt](render::ParticleEmitter& emitter) {
        if (!isPlaying(&emitter))
            return false;
        emitter.Update(dt);
        return true;
    });
    if (mScreenState != ScreenPlaying)
        return;

    // Drops age half as fast again as the battle.
    mDroppedItems->update(step * 1.5f);
    mSprites->update(step);
    mWallet->update(dt);
    updateParticleEffects(step);
    advanceEffects(mBattleEffects, step);
    updateAmbientEffects(step);
    mFloatingTexts->update(step);
    updateCombat(step);
}

void PZMap::goldChanged()
{
    if (mHud) // not before the HUD exists
        mHud->updateGoldText(mWallet->displayedGold);
}

void PZMap::gemsChanged(int gems)
{
    mProgress->setGems(gems);
    if (mHud)
        mHud->updateGemsText(gems);
}

void PZMap::pauseOnDeactivate()
{
    if (mScreenState == ScreenPlaying)
        openIngameMenu();
}

int PZMap::levelCount(int episode, GameMode mode) const
{
    const int count = isHardcore(mode) ? getHardcoreLevelCount(episode) : getLevelCount(episode);
    return std::max(count, 0); // an episode the table lacks has no levels
}

int PZMap::episodeCount() const
{
    return getEpisodeCount();
}

bool PZMap::isEpisodeUnlocked(int episode) const
{
    return isEpisodeOpen(mEpisodes, episode, mProgress->getStarCount(-1));
}

std::vector<int> PZMap::upgradeIds() const
{
    return mUpgrades ? mUpgrades->getIds() : std::vector<int>();
}

bool PZMap::isWindowed() const
{
    const Game* game = Game::instance();
    return !game || game->isWindowed();
}

// The gem total of the profile now current replaces the wallet's.
void PZMap::setWalletGems(int gems)
{
    if (mWallet) // the progress is made before the wallet
        mWallet->setGems(gems);
}

void PZMap::switchScreenMode()
{
    if (Game* game = Game::instance())
        (void)game->SwitchScreenMode(); // a failed switch is logged and keeps the mode and the profile
}
}
