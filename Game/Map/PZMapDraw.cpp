// The battlefield's frame drawing: the battle through the draw list (ground,
// picture, flyers, effects) with the overlays and bullets on top, then the
// floating texts, sprites, HUD, ring-menu layers and glows; and the level's
// routes painted once into a target for the armed spell's overlay.

#include "Core/Base/Log.h"
#include "Core/Math/Math.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"
#include "Framework/GameApplication.h"
#include "Game/App/Game.h"
#include "Game/App/RootBoard.h"
#include "Game/App/TMobShader.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/Geometry.h"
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

#include <cmath>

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

// The battle stays on screen beneath the pause menu, the result window and the unlock message, so
// those states count as well as play itself. Any state not listed, such as ScreenLoading, makes
// draw() skip drawBattle().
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
        // The list is made on first use and kept even when the picture is null, so a missing
        // picture is looked up and logged once instead of in each frame.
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
    // No unlocks means the plain banner with the level's name, and the unlock message is skipped.
    // Without a game or a root board the banner is silently left out.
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
    // The zv:: prefix is needed: inside the class the plain name finds this member function and
    // hides the free function that builds the effects.
    mAmbientEffects = zv::createAmbientEffects(mScenery->drawnFrames(), mEpisode, [] { return math::Random(0); });
}

void PZMap::updateParticleEffects(float dt)
{
    // Stopped effects go before the update, not after it. One that stops during the update
    // therefore stays in the list, and draw() still paints it, until the next call.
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
    // A separate flag marks the lookup as done, because a null pointer can also mean that the
    // picture is missing. Testing the pointers would repeat the lookup in each frame for such a
    // picture.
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
    // This return comes before the cache is touched, so a call made without an application leaves
    // no null entry behind and a later call can still load the picture.
    if (name.empty() || !framework::gGameApplication)
        return nullptr;
    auto found = mShadowImages.find(name);
    if (found == mShadowImages.end())
    {
        std::unique_ptr<render::Image> image = framework::gGameApplication->LoadImage(name, nullptr);
        if (!image)
            LW_LOG(L"the shadow picture %s cannot be loaded: enemies go without it.\n") << name;
        // A failed load is stored too, as null, so each bad name costs one load attempt and one
        // log line. The map owns the pictures; callers get a borrowed pointer.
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
    // Null results are remembered as well, so a missing name is logged once. Unlike mShadowImages,
    // this map owns nothing: the pointers come from the "pz/ui" set.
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
    // The look is rebuilt for each draw, so the menu sees the wallet's present gold and gems. Its
    // image callback captures this and must not be kept beyond the map's life.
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
    // drawBattle() uses mScenery without a test. loadLevelXml() resets it early and leaves it null
    // when the level file fails, so this check must stay.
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
    // The HUD's windows come in two passes. Layer 0 lies beneath the ring menu, the particles and
    // the spell glow; layer 1 is drawn after them and covers them.
    mHud->drawWindows(graphics, 0);
    drawRingMenu(*graphics);
    for (render::ParticleEmitter* emitter : mPlainEmitters)
        graphics->DrawParticles(emitter);
    // An effect may hold no emitter, so the pointer is tested here, while the entries of
    // mPlainEmitters are passed on as they are.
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
    Game* game = Game::instance();
    // Without a game the shader is null, and the enemies are handed that null.
    render::ShaderTextured* mobShader = game ? game->getMobShader().As<TMobShader>() : nullptr;
    // Towers and living enemies only put their entries into the list's units here. Nothing reaches
    // the screen until mDrawList.draw(), so all units must be gathered before assemble() joins
    // them with the scenery's frames.
    for (const std::unique_ptr<PZTower>& tower : combat.towers)
        tower->draw(mDrawList.units());
    for (const std::unique_ptr<PZEnemy>& enemy : combat.waves.enemies)
        if (enemy->alive)
            enemy->draw(mDrawList.units(), shadowImage(enemy->shadow), math::Random(0), mobShader);
    mDrawList.assemble(mScenery->drawnFrames());
    // The overlay is inserted over the ground, so it has to wait until assemble() has put the
    // ground into the list.
    if (mArmedSpell)
        addRouteOverlay();
    for (PZEmitter* effect : mBattleEffects)
        if (effect->mEmitter)
            mDrawList.appendEmitter(effect->mEmitter.get());
    WaveHintList& hints = getWaveHints();
    // The list gets a copy of each hint, since it is cleared at the end of the frame while the
    // hints live on in mWaveHints.
    for (const std::unique_ptr<PZFrameEntry>& hint : hints.hints())
        mDrawList.append(copyForDraw(*hint));
    mDrawList.draw(graphics);
    // Clearing each frame also drops the entry that borrows the route target, so no pointer to it
    // is left when createPreRenderTarget() replaces the target.
    mDrawList.clear();

    graphics.SetBlendMode(1);
    const OverlayImages& images = overlayImages();
    // These overlays go straight to the graphics after the list is painted, so a health bar is
    // never hidden behind scenery or another unit.
    for (const std::unique_ptr<PZEnemy>& enemy : combat.waves.enemies)
        if (enemy->alive)
            enemy->drawOverlay(graphics, images.healthBar);
    graphics.SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
    for (const std::unique_ptr<PZTower>& tower : combat.towers)
    {
        const int stars = tower->currentLevel().stars;
        // Star counts 1 to 3 map to indices 0 to 2: a count of 3 picks stars[2], which is "ui/l3".
        // Any other count gives null, and the tower is drawn without a sign.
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

// ---- The route overlay ----

void PZMap::createPreRenderTarget()
{
    mPreRenderTarget.reset();
    // Resetting the count along with the target makes paintPreRenderTarget() treat the new target
    // as unpainted. A count kept from the old one could match by chance and leave the routes out.
    mPaintedStorage = 0;
    render::Render* render = framework::gGameApplication ? framework::gGameApplication->GetRender() : nullptr;
    if (!render)
        return;
    // An application that has laid out no screen yet draws the plain canvas.
    const math::RectF& canvas = framework::gGameApplication->GetCanvasRect();
    // An empty canvas leaves mGameRect at its earlier value, which then sets the target's size.
    if (canvas.width > 0.0f && canvas.height > 0.0f)
        mGameRect = {static_cast<int>(canvas.x), static_cast<int>(canvas.y), static_cast<int>(canvas.width),
                     static_cast<int>(canvas.height)};
    std::unique_ptr<render::RenderTarget> target;
    if (Failed(render->CreateRenderTarget(static_cast<uint32_t>(mGameRect.width),
                                          static_cast<uint32_t>(mGameRect.height), target, true)))
    {
        LW_LOG(L"The route overlay's target cannot be made: an armed spell shows no routes.\n");
        return;
    }
    mPreRenderTarget = std::move(target);
    (void)paintPreRenderTarget(); // false only without a target, which is there
}

bool PZMap::paintPreRenderTarget()
{
    if (!mPreRenderTarget)
        return false;
    const uint32_t storage = mPreRenderTarget->GetTexture()->GetStorageCount();
    // The routes are painted again only when the texture's storage count differs from the one last
    // painted. In other frames the call ends here, so it is cheap enough to make from
    // addRouteOverlay() each time.
    if (storage == mPaintedStorage)
        return true;
    // Inside a frame this joins the frame's commands; at load time the
    // context replays its own scene.
    render::Graphics graphics(mPreRenderTarget.get());
    if (Failed(graphics.Clear(render::ClearTarget, render::Color(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0)))
    {
        LW_LOG(L"The route overlay's target cannot be cleared: no routes are painted.\n");
        return false;
    }
    math::Transform3D shift;
    // The target's left edge stands for the canvas's left edge. With a canvas x of -170, a route
    // point at x 0 lands in column 170. Only x is shifted; addRouteOverlay() accounts for y.
    shift.Translate(static_cast<float>(-mGameRect.x), 0.0f, 0.0f);
    graphics.SetTransform(&shift);
    render::Image* brush = uiImage("ui/brush");
    if (!brush)
        LW_LOG(L"the route brush ui/brush is missing from pz/ui: the routes are not painted.\n");
    drawRouteOverlay(graphics, brush);
    graphics.SetTransform(nullptr);
    // The count is stored only after the painting, so a failed clear is tried again on the next
    // call. A missing brush still counts as painted, which keeps its log line from repeating each
    // frame.
    mPaintedStorage = storage;
    return true;
}

void PZMap::drawRouteOverlay(render::Graphics& graphics, render::Image* brush)
{
    if (!brush)
        return;
    for (const std::unique_ptr<PZLink>& link : mRouteGraph.links)
        drawLinkStrip(*link, graphics, brush);
}

void PZMap::drawLinkStrip(const PZLink& link, render::Graphics& graphics, render::Image* image)
{
    math::Point2 start, anchor, end;
    if (!mRouteGraph.getCurve(link, start, anchor, end))
        return;
    graphics.SetBlendMode(2);
    // Each step asks for the parameter 25 units further along the curve, which spaces the marks by
    // distance rather than by equal steps of t. The loop ends only because that parameter keeps
    // growing and reaches 1.
    for (float t = 0.0f; t < 1.0f; t = mRouteGraph.getLinkParamAtDistance(link, t, 25.0f, 0.0f))
    {
        math::Point2 at;
        bezierPoint(at, start, anchor, end, t);
        graphics.DrawImage(image).Anchor(render::AnchorCenter, render::AnchorMiddle).Translate(at.x, at.y);
    }
    graphics.SetBlendMode(1);
}

void PZMap::addRouteOverlay()
{
    if (!paintPreRenderTarget())
        return;
    auto entry = std::make_unique<PZFrameEntry>();
    entry->mImage = mPreRenderTarget.get();
    // The alpha swings between 0.2 and 0.4: a sine of -1 gives 0.2, 0 gives 0.3 and 1 gives 0.4.
    // One swing takes 2π/5, about 1.26 units of mBattlefieldTime.
    const float pulse = 0.2f + 0.2f * (std::sin(5.0f * mBattlefieldTime) + 1.0f) / 2.0f;
    entry->mColor = render::Color(0.804f, 0.75f, 0.171f, pulse);
    // This places the target's middle. With a canvas y of -50 and a height of 868, its rows hold
    // level y 0 to 868, whose middle is 434, the same as 384 + 50. It must change together with
    // the shift in paintPreRenderTarget().
    entry->mTransform.Translate(512.0f, 384.0f - static_cast<float>(mGameRect.y));
    mDrawList.insertOverGround(std::move(entry));
}
}
