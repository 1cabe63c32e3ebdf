// The shipped data on a real device: the first level's picture, a tower on
// a build spot and enemies walking the road; the unlock message and the
// spell buttons over it, and what a cast spell leaves with the shipped
// particle file.

#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/App/RootBoard.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/PZEmitter.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZSpot.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDSpellButton.h"
#include "Tests/Game/Map/MapFixture.h"
#include "Tests/Support/CanvasTarget.h"
#include "Tests/Support/ImageApplication.h"
#include "Tests/Support/ImageFiles.h"

#include <fstream>

namespace zv::test
{
namespace
{
// The shipped particle file for one test; its atlases go with it.
class ParticleFile
{
public:
    explicit ParticleFile(::test::ImageApplication& device)
    {
        render::ParticleSystem::Instance()->SetFolder("pz/fx/");
        render::ParticleSystem::Instance()->Load("fx2.ptc", device.GetRender());
    }
    ~ParticleFile() { render::ParticleSystem::Instance()->ReleaseAtlases(); }
    ParticleFile(const ParticleFile&) = delete;
    ParticleFile& operator=(const ParticleFile&) = delete;
};

class BattleDrawPixelTest : public MapTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mDevice.mStarted, LWResultEnum::Ok);
        Open(LW_BINARY_DIR "/data");
        ASSERT_EQ(mCanvas.mCreated, LWResultEnum::Ok);
    }

    std::vector<uint32_t> DrawFrame()
    {
        return mCanvas.Draw([&](render::Graphics& graphics) { map->draw(&graphics); });
    }

    ::test::ImageApplication mDevice{1024, 768};
    ::test::CanvasTarget mCanvas{*mDevice.GetRender()};
};

TEST_F(BattleDrawPixelTest, TheFirstLevelShowsItsPictureATowerAndWalkingEnemies)
{
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    map->setGameSpeed(1.0f);
    const std::vector<uint32_t> empty = DrawFrame();

    PZSpot& spot = *map->getSpots().spots.front();
    const PZProto* type = map->getProtoStore()->findById(10000);
    ASSERT_NE(type, nullptr);
    auto tower = std::make_unique<PZTower>();
    tower->position = tower->anchor = {spot.x, spot.y};
    tower->setProto(map->getCombat(), *type);
    map->getCombat().addTower(std::move(tower));
    for (PZFrameEntry* frame : map->getScenery()->spotFrames())
        if (frame->mAttachment == &spot)
            frame->mVisible = false;
    for (int frame = 0; frame < 60 * 2; ++frame)
        map->update(1.0f / 60.0f);
    // Two enemies of the first wave stand on the road (walking them along
    // their routes is the combat's business, not this test's).
    PZCombat& combat = map->getCombat();
    const int spawnId = map->getRouteGraph().spawnPoints().front()->id;
    for (math::Point2 at : {math::Point2{300.0f, 230.0f}, math::Point2{700.0f, 490.0f}})
    {
        PZEnemy& enemy = combat.waves.addEnemy(combat, *combat.waves.waves.front()->entries.front(), spawnId);
        enemy.position = enemy.aim = at;
        enemy.animationTime = 0.0f;
        enemy.fade = 1.0f; // faded in
    }
    // The first one was hit: its bar shows half green, half red.
    PZEnemy& hurt = *combat.waves.enemies[combat.waves.enemies.size() - 2];
    hurt.health = hurt.getMaxHealth() / 2.0f;
    hurt.hitTime = 2.5f;
    const std::vector<uint32_t> pixels = DrawFrame();
    ASSERT_EQ(pixels.size(), 1024u * 768u);
    std::ofstream(LW_BINARY_DIR "/battle_level1.png", std::ios::binary) << ::test::EncodePng(1024, 768, pixels);

    // The picture covers the canvas: hardly a black pixel is left.
    size_t black = 0;
    for (uint32_t pixel : pixels)
        black += (pixel & 0xFFFFFFu) == 0;
    EXPECT_LT(black, pixels.size() / 20);
    // The tower and the enemies change the picture where they stand.
    auto changedNear = [&](math::Point2 at)
    {
        size_t changed = 0;
        for (int y = static_cast<int>(at.y) - 40; y < static_cast<int>(at.y); ++y)
            for (int x = static_cast<int>(at.x) - 15; x < static_cast<int>(at.x) + 15; ++x)
                if (x >= 0 && x < 1024 && y >= 0 && y < 768)
                    changed += pixels[static_cast<size_t>(y * 1024 + x)] != empty[static_cast<size_t>(y * 1024 + x)];
        return changed;
    };
    EXPECT_GT(changedNear({spot.x, spot.y}), 100u);
    auto at = [&](float x, float y) { return pixels[static_cast<size_t>(static_cast<int>(y) * 1024 + static_cast<int>(x))]; };
    const float barY = hurt.aim.y - 0.75f * hurt.height + 3.0f;
    const uint32_t healthy = at(hurt.aim.x - 18.0f, barY);
    const uint32_t lost = at(hurt.aim.x + 18.0f, barY);
    EXPECT_GT((healthy >> 8) & 0xFF, (healthy >> 16) & 0xFF) << std::hex << healthy;
    EXPECT_GT((lost >> 16) & 0xFF, (lost >> 8) & 0xFF) << std::hex << lost;
    for (const auto& enemy : map->getCombat().waves.enemies)
        if (enemy->aim.x > 0 && enemy->aim.x < 1024 && enemy->aim.y > 100 && enemy->aim.y < 668)
        {
            SCOPED_TRACE(enemy->aim.x);
            EXPECT_GT(changedNear({enemy->aim.x, enemy->aim.y + 20.0f}), 30u);
        }
}

// The message of the first level's unlocks over the battle, and a spell
// button cooling down; the frame is saved as build/unlock_message.png.
TEST_F(BattleDrawPixelTest, TheUnlockMessageShowsItsPictureOverTheBattle)
{
    // The screens' fonts, loaded as the root board loads them.
    std::vector<resource::ResourcePtr> fonts;
    for (const wchar_t* name : RootBoard::kFontNames)
    {
        fonts.push_back(resource::ResourceManager::Instance()->Get<render::BMFont>(std::wstring(L"pz/data/fonts/") + name));
        auto* font = fonts.back().As<render::BMFont>();
        ASSERT_NE(font, nullptr);
        font->SetRender(mDevice.GetRender());
        ASSERT_EQ(font->Load(), LWResultEnum::Ok);
    }
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    HUD& hud = map->getHud();
    ASSERT_FALSE(hud.spellButtons.empty()) << "the first level has its first spell";
    hud.update(0.0f);
    const std::vector<uint32_t> battle = DrawFrame();

    hud.spellButtons.front()->startCooldown();
    hud.spellButtons.front()->clock *= 0.6f;
    hud.showUnlockMessage({3001});
    hud.update(0.0f);
    ASSERT_EQ(map->getScreenState(), ScreenUnlockMessage);
    const std::vector<uint32_t> pixels = DrawFrame();
    std::ofstream(LW_BINARY_DIR "/unlock_message.png", std::ios::binary) << ::test::EncodePng(1024, 768, pixels);

    auto changedIn = [&](int left, int top, int width, int height)
    {
        size_t changed = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                changed += pixels[static_cast<size_t>(y * 1024 + x)] != battle[static_cast<size_t>(y * 1024 + x)];
        return changed;
    };
    EXPECT_GT(changedIn(448, 222, 128, 128), 128u * 128u / 2) << "the spell's picture";
    // The text: light letters on the dark plate.
    size_t light = 0;
    for (int y = 380; y < 548; ++y)
        for (int x = 282; x < 742; ++x)
            light += (pixels[static_cast<size_t>(y * 1024 + x)] & 0xFF) > 0xC0;
    EXPECT_GT(light, 1000u) << "its text";
    const HUDSpellButton& cooling = *hud.spellButtons.front();
    EXPECT_GT(changedIn(static_cast<int>(cooling.centreX) - 30, static_cast<int>(cooling.centreY) - 33, 60, 10), 300u)
        << "the shade over the top of the cooling button";
}

TEST_F(BattleDrawPixelTest, AReadyFlashStillPlayingIsMovedAndRestartedRatherThanDoubled)
{
    const ParticleFile particles(mDevice);
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    HUDSpellButton& button = *map->getHud().spellButtons.front();
    button.startCooldown();
    button.clock = 0.1f;
    button.update(0.2f);
    ASSERT_FALSE(button.isCoolingDown());
    const render::ParticleEmitter* flash = button.readyEffect.get();
    ASSERT_NE(flash, nullptr) << "the flash plays once the spell is ready";

    button.startCooldown();
    button.clock = 0.1f;
    button.update(0.2f);
    EXPECT_EQ(button.readyEffect.get(), flash);
    EXPECT_EQ(flash->GetState(), render::ParticlePlaying);
    for (int i = 0; i < 100 && button.readyEffect; ++i)
        button.update(0.1f);
    EXPECT_EQ(button.readyEffect, nullptr) << "gone once it has played";
}

TEST_F(BattleDrawPixelTest, AnUpgradedSpellStretchesItsEffectAndCoolsDownForItsUpgradedTime)
{
    const ParticleFile particles(mDevice);
    // The roots (spell 3003, 3 s, cooldown 25 s) from the fourth level on,
    // with the first step of their upgrade: 34 % longer, 10 % less cooldown.
    map->getProgress().setUpgradeLevel(9, 0);
    ASSERT_EQ(Play(GameModeNormal, 0, 3), LWResultEnum::Ok);
    HUDSpellButton* roots = nullptr;
    for (const auto& button : map->getHud().spellButtons)
        if (button->spellKey == 2)
            roots = button.get();
    ASSERT_NE(roots, nullptr);
    const size_t before = map->getBattleEffects().size();
    ASSERT_NE(map->castSpell(*roots, {500.0f, 400.0f}), nullptr);
    ASSERT_EQ(map->getBattleEffects().size(), before + 1);
    EXPECT_FLOAT_EQ(map->getBattleEffects().back()->mTimeScale, 3.0f / 4.0f) << "the 3 s effect lasts 4 s";
    EXPECT_FLOAT_EQ(roots->clock, 22.5f);

    // Half a second later, with the other spells cast beside it, for the eye:
    // build/spell_cast.png.
    const float places[][2] = {{200.0f, 300.0f}, {350.0f, 500.0f}, {800.0f, 300.0f}, {650.0f, 550.0f}};
    int place = 0;
    for (const auto& button : map->getHud().spellButtons)
        if (button.get() != roots && button->spellKey != HUDSpellButton::kTowerSpellKey && place < 4)
            (void)map->castSpell(*button, {places[place][0], places[place++][1]});
    map->setGameSpeed(1.0f);
    for (int frame = 0; frame < 30; ++frame)
        map->update(1.0f / 60.0f);
    const std::vector<uint32_t> pixels = DrawFrame();
    std::ofstream(LW_BINARY_DIR "/spell_cast.png", std::ios::binary) << ::test::EncodePng(1024, 768, pixels);
}
}
}
