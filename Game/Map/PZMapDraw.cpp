// The battlefield's frame drawing: the battle through the draw list (ground,
// picture, flyers, effects) with the overlays and bullets on top, then the
// floating texts, sprites, HUD, ring-menu layers and glows.

#include "Core/Base/Log.h"
#include "Core/Math/Math.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Game/App/Game.h"
#include "Game/App/RootBoard.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/PZEmitter.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Content/PZResources.h"
#include "Game/Content/PZSpriteSet.h"
#include "Game/Map/BattleDrawList.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZParticle.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/FloatingText.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDLevelName.h"
#include "Game/Screens/ScreenFonts.h"

namespace zv
{
namespace
{
// A tower level's star sign by its "stars" count.
constexpr const char* kStarImages[3] = {"ui/l1", "ui/l2", "ui/l3"};

// A picture of the "pz/ui" set; null when the set lacks it.
render::Image* uiImage(const char* name)
{
    const PZFrameEntry* frame = PZResources::Instance()->getSpriteSet(L"pz/ui")->getFrame(name, L"");
    return frame ? frame->mImage : nullptr;
}
}

bool PZMap::isBattleDrawn() const
{
    switch (mScreenState)
    {
    case ScreenPlaying:
    case ScreenLevelWon:
    case ScreenLevelLost:
    case ScreenPauseMenu:
    case ScreenUnlockMessage:
        return true;
    default:
        return false;
    }
}

WaveHintList& PZMap::getWaveHints()
{
    if (!mWaveHints)
    {
        render::Image* image = uiImage("ui/wave_hint");
        if (!image)
            LW_LOG(L"the wave hint picture ui/wave_hint is missing: no wave hints are shown.\n");
        mWaveHints = std::make_unique<WaveHintList>(image);
    }
    return *mWaveHints;
}

void PZMap::showLevelStartNotice()
{
    std::vector<int> unlocks;
    getCurrentLevelUnlocks(unlocks);
    if (unlocks.empty())
    {
        Game* game = Game::instance();
        if (RootBoard* board = game ? game->getRootBoard() : nullptr)
            board->setBannerWindow(std::make_unique<HUDLevelName>(mEpisode, mLevel, mGameMode));
        return;
    }
    // A list that begins with -1 announces nothing.
    if (unlocks.front() != -1)
        mHud->showUnlockMessage(unlocks);
}

void PZMap::createAmbientEffects()
{
    mAmbientEffects = zv::createAmbientEffects(mScenery->drawnFrames(), mEpisode, [] { return math::Random(0); });
}

void PZMap::updateParticleEffects(float dt)
{
    std::erase_if(mParticleEffects, [](const std::shared_ptr<PZParticle>& effect) { return !effect->isPlaying(); });
    for (const std::shared_ptr<PZParticle>& effect : mParticleEffects)
        effect->update(dt);
}

void PZMap::updateAmbientEffects(float dt)
{
    for (const std::unique_ptr<AmbientEffect>& effect : mAmbientEffects)
        effect->update(dt, math::Random(0), mEffects);
}

const PZMap::OverlayImages& PZMap::overlayImages()
{
    if (!mOverlayImages.resolved)
    {
        mOverlayImages.healthBar = uiImage("ui/bar");
        mOverlayImages.boost = uiImage("ui/power_buff");
        for (int i = 0; i < 3; ++i)
            mOverlayImages.stars[i] = uiImage(kStarImages[i]);
        mOverlayImages.resolved = true;
    }
    return mOverlayImages;
}

render::Image* PZMap::shadowImage(const std::wstring& name)
{
    if (name.empty() || !framework::gGameApplication)
        return nullptr;
    auto found = mShadowImages.find(name);
    if (found == mShadowImages.end())
    {
        std::unique_ptr<render::Image> image = framework::gGameApplication->LoadImage(name, nullptr);
        if (!image)
            LW_LOG(L"the shadow picture %s cannot be loaded: enemies go without it.\n") << name;
        found = mShadowImages.emplace(name, std::move(image)).first;
    }
    return found->second.get();
}

render::Image* PZMap::ringMenuImage(const std::string& name)
{
    const auto found = mRingMenuImages.find(name);
    if (found != mRingMenuImages.end())
        return found->second;
    render::Image* image = uiImage(name.c_str());
    if (!image && !name.empty())
        LW_LOG(L"the ring menu picture %s is missing from pz/ui.\n") << std::wstring(name.begin(), name.end());
    mRingMenuImages[name] = image;
    return image;
}

// An open menu draws over the HUD's lower windows; a dead one goes here.
void PZMap::drawRingMenu(render::Graphics& graphics)
{
    if (!mRingMenu)
        return;
    if (!mRingMenu->alive)
    {
        mRingMenu.reset();
        return;
    }
    RingMenuLook look;
    look.image = [this](const std::string& name) { return ringMenuImage(name); };
    look.font = screenFont(ScreenFontLabel);
    look.gold = mWallet->gold;
    look.gems = mWallet->gems;
    graphics.SetBlendMode(1);
    mRingMenu->draw(graphics, look);
    graphics.SetBlendMode(1);
}

void PZMap::draw(render::Graphics* graphics)
{
    if (mLoaded && mScenery && isBattleDrawn())
        drawBattle(*graphics);

    resource::ResourcePtr font = screenFont(ScreenFontDefault);
    mFloatingTexts->draw(*graphics, font.As<render::Font>());
    mSprites->draw(*graphics);
    mDroppedItems->draw(*graphics);
    for (const std::shared_ptr<PZParticle>& effect : mParticleEffects)
        effect->draw(*graphics);

    graphics->SetBlendMode(1);
    mHud->draw(graphics);
    mHud->drawWindows(graphics, 0);
    drawRingMenu(*graphics);
    for (render::ParticleEmitter* emitter : mPlainEmitters)
        graphics->DrawParticles(emitter);
    for (PZEmitter* effect : mEffects)
        if (effect->mEmitter)
            graphics->DrawParticles(effect->mEmitter.get());
    drawSpellGlow(*graphics);
    graphics->SetBlendMode(1);
    mHud->drawWindows(graphics, 1);
    if (mShowWaveTiming)
        drawWaveDebugText(*graphics);
}

void PZMap::drawBattle(render::Graphics& graphics)
{
    graphics.SetBlendMode(1);
    PZCombat& combat = getCombat();
    for (const std::unique_ptr<PZTower>& tower : combat.towers)
        tower->draw(mDrawList.units());
    for (const std::unique_ptr<PZEnemy>& enemy : combat.waves.enemies)
        if (enemy->alive)
            enemy->draw(mDrawList.units(), shadowImage(enemy->shadow), math::Random(0));
    mDrawList.assemble(mScenery->drawnFrames());
    for (PZEmitter* effect : mBattleEffects)
        if (effect->mEmitter)
            mDrawList.appendEmitter(effect->mEmitter.get());
    WaveHintList& hints = getWaveHints();
    for (const std::unique_ptr<PZFrameEntry>& hint : hints.hints())
        mDrawList.append(copyForDraw(*hint));
    mDrawList.draw(graphics);
    mDrawList.clear();

    graphics.SetBlendMode(1);
    const OverlayImages& images = overlayImages();
    for (const std::unique_ptr<PZEnemy>& enemy : combat.waves.enemies)
        if (enemy->alive)
            enemy->drawOverlay(graphics, images.healthBar);
    graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
    for (const std::unique_ptr<PZTower>& tower : combat.towers)
    {
        const int stars = tower->currentLevel().stars;
        render::Image* star = stars >= 1 && stars <= 3 ? images.stars[stars - 1] : nullptr;
        tower->drawOverlay(graphics, star, images.boost);
    }

    resource::ResourcePtr font = screenFont(ScreenFontDefault);
    hints.drawTexts(graphics, font.As<render::Font>(), combat.waves.time);
    if (mShowRanges)
        drawRangeOverlay(graphics);

    graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
    combat.bullets.draw(graphics);
}
}
