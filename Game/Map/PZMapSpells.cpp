// PZMap: arming and casting spells from the bar's spell buttons, the armed
// spell's glow, the level's spell buttons, and the end of the unlock message.

#include "Core/Base/Log.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/App/Game.h"
#include "Game/App/RootBoard.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZSpell.h"
#include "Game/Combat/PZSpellSheet.h"
#include "Game/Content/Geometry.h"
#include "Game/Content/PZEmitter.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Content/PZSprite.h"
#include "Game/Content/PZSpriteSet.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDLevelName.h"
#include "Game/Screens/HUDSpellButton.h"
#include "Game/Sound/SoundTags.h"

namespace zv
{
namespace
{
// The spell's three sprites: at the point at once, then twice around it.
struct SpriteShot
{
    bool aroundPoint;
    float delay;
};
constexpr SpriteShot kSpellSprites[] = {{false, 0.0f}, {true, 0.5f}, {true, 0.75f}};
}

const PZSpellSheet& PZMap::getSpellSheet()
{
    if (!mSpellSheet)
        mSpellSheet = std::make_unique<PZSpellSheet>();
    return *mSpellSheet;
}

void PZMap::createSpellButtons()
{
    disarmSpell(); // the armed button goes with the others
    mHud->clearSpellButtons();
    for (int key = 0; key <= HUDSpellButton::kTowerSpellKey; ++key)
        (void)mHud->addSpellButton(key); // a key that is locked here or has no row gets no button
}

void PZMap::armSpell(HUDSpellButton& button)
{
    mArmedSpell = &button;
    SoundTags::PlayClick();
    if (mSpellGlow)
        mSpellGlow->SetPosition({button.centreX, button.centreY}, 1);
}

void PZMap::updateSpellGlow(float scaledStep)
{
    if (!mArmedSpell || !mSpellGlow)
        return;
    mSpellGlow->Update(scaledStep);
    if (mSpellGlow->GetState() != render::ParticlePlaying)
        mSpellGlow->SetState(render::ParticlePlaying); // it glows as long as the spell waits
}

void PZMap::drawSpellGlow(render::Graphics& graphics)
{
    if (mArmedSpell && mSpellGlow)
        graphics.DrawParticles(mSpellGlow.get());
}

PZSpell* PZMap::castSpell(HUDSpellButton& button, math::Point2 at)
{
    const PZSpellInfo* row = button.spellRow();
    if (!row)
        return nullptr;
    (void)SoundTags::Instance()->PlaySound(L"spell" + std::to_wstring(button.spellKey)); // none plays nothing
    PZCombat& combat = getCombat();
    auto spell = std::make_unique<PZSpell>(combat, row->spellId);
    spell->position = at;
    PZSpell* cast = spell.get();
    combat.bullets.add(combat, std::move(spell));
    // A row the store holds has its upgraded copy; an id without one was logged.
    if (const std::unique_ptr<PZProto> upgraded = mUpgrades->createUpgradedProto(*mProtoStore, row->spellId))
    {
        cast->cast(combat, *upgraded);
        showSpellCast(*cast->getRow(), *upgraded, at);
    }
    button.startCooldown();
    return cast;
}

void PZMap::showSpellCast(const PZProto& stored, const PZProto& s, math::Point2 at)
{
    if (!s.onAmmo.empty())
    {
        auto effect = std::make_unique<PZEmitter>(s.onAmmo);
        if (effect->mEmitter)
        {
            effect->mEmitter->SetPosition(at, 0);
            effect->mEmitter->SetState(render::ParticlePlaying);
            // Stretched to the upgraded duration; a spell of no duration
            // plays its effect at its own pace.
            effect->mTimeScale = s.speed > 0.0f ? stored.speed / s.speed : 1.0f;
            mBattleEffects.push_back(effect.release());
        }
    }
    if (!s.spriteSet || !s.spriteSet->mLayoutFolder)
        return; // a single picture shows no sprites
    for (const SpriteShot& shot : kSpellSprites)
    {
        auto sprite = std::make_unique<PZAnimatedSprite>(s.spriteSet->mPath);
        math::Point2 where = at;
        if (shot.aroundPoint)
            randomPointInRing(where, at.x, at.y, 50.0f, 25.0f);
        sprite->mX = where.x;
        sprite->mY = where.y;
        sprite->mDelay = shot.delay;
        sprite->mAnimation.mFps = static_cast<float>(static_cast<int>(s.fps));
        mSprites->add(std::move(sprite));
    }
}

bool PZMap::releaseArmedSpell(float mx, float my)
{
    HUDSpellButton* armed = mArmedSpell;
    if (!armed)
        return false;
    (void)castSpell(*armed, {mx, my});
    disarmSpell();
    return true;
}

bool PZMap::releaseSpellButton(int x, int y, float mx, float my)
{
    const int index = mHud->hitTest(x, y);
    if (index == -1)
        return false;
    const int count = static_cast<int>(mHud->spellButtons.size());
    HUDSpellButton* button = index >= 0 && index < count ? mHud->spellButtons[index].get() : nullptr;
    // The buttons are told apart by their keys: with a locked spell the
    // slots and the keys no longer coincide.
    if (mArmedSpell && button && button->spellKey == mArmedSpell->spellKey)
    {
        disarmSpell();
        return true;
    }
    if (mHud->blockUI != 0 || !button)
        return true;
    armSpell(*button);
    if (button->spellKey == HUDSpellButton::kTowerSpellKey)
    {
        // Cast at once where the pointer is, on the towers everywhere.
        (void)castSpell(*button, {static_cast<float>(x), static_cast<float>(y)});
        disarmSpell();
    }
    return false;
}

bool PZMap::onUnlockMessageRelease(const std::wstring& name)
{
    if (name != L"ok")
        return false;
    mHud->closeTopWindow();
    resumeAfterUnlockMessage();
    return false;
}

void PZMap::resumeAfterUnlockMessage()
{
    mScreenState = ScreenPlaying;
    mGameSpeed = 1.0f;
    if (Game* game = Game::instance())
        if (RootBoard* board = game->getRootBoard())
            board->setBannerWindow(std::make_unique<HUDLevelName>(mEpisode, mLevel, mGameMode));
    // With the spot step done the tutorial goes on to the bought spot's step.
    tutorialEvent(mProgress->getTutorialStepState(5) == 2 ? L"buildspot_bought" : L"unlock_window_close");
}
}
