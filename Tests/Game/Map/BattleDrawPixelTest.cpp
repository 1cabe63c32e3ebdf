// The shipped data on a real device: the first level's picture, a tower on
// a build spot and enemies walking the road; the unlock message and the
// spell buttons over it, and what a cast spell leaves with the shipped
// particle file.
//
// Sections: the level with a tower and enemies (ring menu, range disc);
// shadows and held enemies; beams; the debug overlays; shell trails; the
// build menu's range; the unlock message and spell buttons; spell casts.

#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/App/RootBoard.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZDrawLists.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/PZEmitter.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZSpriteSet.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZParticle.h"
#include "Game/Map/PZSpot.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDSpellButton.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Tests/Game/Map/BattleDrawFixture.h"
#include "Tests/Support/ImageFiles.h"

#include <fstream>

namespace zv::test
{
namespace
{
// Three frames are drawn in turn: the bare level, the level with a tower and enemies, and the same
// with the tower's menu open. Each is compared with the one before it, so a difference can be put
// down to what was added in between.
TEST_F(BattleDrawPixelTest, TheFirstLevelShowsItsPictureATowerAndWalkingEnemies)
{
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    map->setGameSpeed(1.0f);
    const std::vector<uint32_t> empty = DrawFrame();

    PZSpot& spot = *map->getSpots().spots.front();
    const PZProto* type = map->getProtoStore()->findById(20000);
    ASSERT_NE(type, nullptr);
    auto tower = std::make_unique<PZTower>();
    tower->position = tower->anchor = {spot.x, spot.y};
    tower->setProto(map->getCombat(), *type);
    map->getCombat().addTower(std::move(tower));
    // The tower goes straight into the combat here, so the test itself hides the picture of the
    // spot under it. The frame is found by its attachment, which points at the spot.
    for (PZFrameEntry* frame : map->getScenery()->spotFrames())
        if (frame->mAttachment == &spot)
            frame->mVisible = false;
    // These two seconds run before the enemies are added. The map is not updated again in this
    // test, so the enemies are drawn exactly where they are put.
    for (int frame = 0; frame < 60 * 2; ++frame)
        map->update(1.0f / 60.0f);
    // Two enemies of the first wave stand on the road (walking them along
    // their routes is the combat's business, not this test's), clear of the
    // countdown beside the spawn sign, which is drawn over health bars.
    PZCombat& combat = map->getCombat();
    const int spawnId = map->getRouteGraph().spawnPoints().front()->id;
    for (math::Point2 at : {math::Point2{450.0f, 337.0f}, math::Point2{700.0f, 490.0f}})
    {
        // addEnemy returns a reference to the enemy the waves hold, so the values set here are the
        // ones drawn.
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

    // The picture covers the canvas: hardly a black pixel is left.
    size_t black = 0;
    // The mask drops the top byte, so only the colour decides what is black. Fewer than one pixel
    // in twenty may be, which is 39321 of 786432.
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
    // The bar lies three quarters of the enemy's height above its aim point, then 3 px down: an
    // aim y of 337 and a height of 40 give 337 - 30 + 3 = 310. The samples 18 px left and right of
    // the middle fall on the two halves of a half-full bar.
    const float barY = hurt.aim.y - 0.75f * hurt.height + 3.0f;
    const uint32_t healthy = at(hurt.aim.x - 18.0f, barY);
    const uint32_t lost = at(hurt.aim.x + 18.0f, barY);
    // Green is in bits 8 to 15 and red in bits 16 to 23. Comparing the two channels with each
    // other avoids tying the test to exact shades.
    EXPECT_GT((healthy >> 8) & 0xFF, (healthy >> 16) & 0xFF) << std::hex << healthy;
    EXPECT_GT((lost >> 16) & 0xFF, (lost >> 8) & 0xFF) << std::hex << lost;
    // This also covers enemies the wave itself sent in. Those off the canvas or near its top and
    // bottom are left out. The point is moved down by 20, so the box reaches from 20 px above the
    // aim point to 19 px below it.
    for (const auto& enemy : map->getCombat().waves.enemies)
        if (enemy->aim.x > 0 && enemy->aim.x < 1024 && enemy->aim.y > 100 && enemy->aim.y < 668)
        {
            SCOPED_TRACE(enemy->aim.x);
            EXPECT_GT(changedNear({enemy->aim.x, enemy->aim.y + 20.0f}), 30u);
        }

    // The tower's ring menu (its tiers bought, so it offers the upgrade
    // levels), fully open, with its own range on show.
    PZTower& built = *map->getCombat().towers.front();
    built.tierCount = built.getType().tierUpdates;
    TowerRingMenu* menu = map->openTowerMenu(built);
    ASSERT_NE(menu, nullptr);
    // One step slightly longer than the opening animation takes the menu to Open at once. Only the
    // menu is updated, so the battle behind it stays as in the frame before.
    menu->update(TowerRingMenu::kAnimationSeconds + 0.01f);
    ASSERT_EQ(menu->state, TowerRingMenu::Open);
    map->getWallet().gold = 0; // every price is out of reach: the labels are tinted
    const std::vector<uint32_t> withMenu = DrawFrame();
    std::ofstream(LW_BINARY_DIR "/battle_level1.png", std::ios::binary) << ::test::EncodePng(1024, 768, withMenu);
    ASSERT_GE(menu->entries.size(), 2u);
    auto pixelOf = [](const std::vector<uint32_t>& image, math::Point2 p)
    { return image[static_cast<size_t>(static_cast<int>(p.y) * 1024 + static_cast<int>(p.x))]; };
    auto brightness = [](uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF); };
    // Compares with the frame that already has the tower and the enemies, so only the menu counts.
    // Both ends are included: a half of 10 gives 21 x 21 = 441 pixels, a half of 8 gives 17 x 17 =
    // 289.
    auto changedAround = [&](math::Point2 centre, int half)
    {
        size_t changed = 0;
        for (int y = static_cast<int>(centre.y) - half; y <= static_cast<int>(centre.y) + half; ++y)
            for (int x = static_cast<int>(centre.x) - half; x <= static_cast<int>(centre.x) + half; ++x)
                if (x >= 0 && x < 1024 && y >= 0 && y < 768)
                    changed += withMenu[static_cast<size_t>(y * 1024 + x)] != pixels[static_cast<size_t>(y * 1024 + x)];
        return changed;
    };
    for (const auto& item : menu->entries)
    {
        const math::Point2 entry = menu->entryPosition(*item, 1.0f);
        SCOPED_TRACE(testing::Message() << "entry " << item->id << " at " << entry.x << "," << entry.y);
        EXPECT_GT(changedAround(entry, 10), 200u);                         // its icon
        EXPECT_GT(changedAround({entry.x, entry.y - 30.0f}, 8), 20u);       // its price label
    }
    // The range disc lightens the ground inside the tower's range and leaves it alone far outside.
    const float range = built.currentLevel().r * 0.5f * spotRadiusMult(menu->spotFrame);
    const math::Point2 inside{menu->centreX + range * 0.5f, menu->centreY - range * 0.5f};
    EXPECT_GT(brightness(pixelOf(withMenu, inside)), brightness(pixelOf(pixels, inside))) << inside.x << "," << inside.y;
    // At two and a half ranges the pixel must be exactly the same. For a wide range or a tower far
    // to the right the point leaves the canvas, and the check is skipped.
    const math::Point2 outside{menu->centreX + range * 2.5f, menu->centreY};
    if (outside.x < 1024.0f)
        EXPECT_EQ(pixelOf(withMenu, outside), pixelOf(pixels, outside));
}
}
}

namespace zv::test
{
namespace
{
TEST_F(BattleDrawPixelTest, AWalkerCastsItsShadowAtItsFeetAndShakesWhileHeld)
{
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    PZCombat& combat = map->getCombat();
    const int spawnId = map->getRouteGraph().spawnPoints().front()->id;
    PZEnemy& enemy = combat.waves.addEnemy(combat, *combat.waves.waves.front()->entries.front(), spawnId);
    // The rest of the test needs a walking enemy with a shadow, so a first wave without one stops
    // it here.
    ASSERT_FALSE(enemy.isFlyer());
    ASSERT_FALSE(enemy.shadow.empty());
    enemy.position = enemy.aim = {700.0f, 490.0f};
    enemy.animationTime = 0.0f;
    enemy.fade = 1.0f;
    const std::vector<uint32_t> withShadow = DrawFrame();
    const std::wstring shadow = enemy.shadow;
    // Clearing the name is the only change between the two frames, so each difference comes from
    // the shadow. The name is kept aside because the held part below puts it back.
    enemy.shadow.clear();
    const std::vector<uint32_t> without = DrawFrame();

    // Under the feet, beside the legs, the ground is darker with the shadow;
    // above the waist nothing differs.
    const PZSpriteSet& set = *enemy.getProto().spriteSet;
    // Finds a row near the feet from the sprite set's extent and the top of its first frame, then
    // goes 5 px up. With an aim y of 490, an extent of 40 and a frame top of 10 it would be 490 +
    // 40 - 10 - 5 = 515.
    const float feet = enemy.aim.y + getSpriteSetExtent(set).y - set.firstFrame("")->mRect.y - 5.0f;
    auto sum = [](const std::vector<uint32_t>& image, int x, int y)
    {
        const uint32_t pixel = image[static_cast<size_t>(y * 1024 + x)];
        return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    };
    int darker = 0;
    // Eleven samples from 19 to 29 px right of the aim point, x 719 to 729 here. Eight darker ones
    // are enough, so a few may fall outside the shadow.
    for (int dx = 14; dx <= 24; ++dx)
        darker += sum(withShadow, static_cast<int>(enemy.aim.x) + 5 + dx, static_cast<int>(feet)) <
                  sum(without, static_cast<int>(enemy.aim.x) + 5 + dx, static_cast<int>(feet));
    EXPECT_GE(darker, 8);
    for (int dx = -10; dx <= 10; ++dx)
        EXPECT_EQ(sum(withShadow, static_cast<int>(enemy.aim.x) + dx, static_cast<int>(enemy.aim.y) - 20),
                  sum(without, static_cast<int>(enemy.aim.x) + dx, static_cast<int>(enemy.aim.y) - 20));

    // Held by a beam it twitches between its first death frames, whatever
    // its animation time; its shadow stays.
    enemy.shadow = shadow;
    enemy.state = PZEnemy::Held;
    const auto& death = set.getFrames("death");
    ASSERT_GE(death.size(), 3u);
    // The random value picks the frame: below 0.5 it is death frame 1, from 0.5 on it is frame 2.
    // Frame 0 is not expected for any of these values, and the pairs 0.49 and 0.5 pin the
    // boundary.
    const struct
    {
        float random;
        size_t frame;
    } cases[] = {{0.0f, 1}, {0.49f, 1}, {0.5f, 2}, {0.99f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.random);
        // Set anew in each round, because drawing a held enemy resets it to 0, which the last
        // check of the round relies on. The lists are new as well, so exactly one sprite is
        // expected each time.
        enemy.animationTime = 0.7f;
        PZDrawLists lists;
        enemy.draw(lists, nullptr, c.random, nullptr);
        ASSERT_EQ(lists.groundSprites.size(), 1u);
        EXPECT_EQ(lists.groundSprites.front()->mImage, death[c.frame]->mImage);
        EXPECT_EQ(enemy.animationTime, 0.0f);
    }
}
}
}

namespace zv::test
{
namespace
{
struct Marker : PZFollowable
{
    math::Point2 at;
    math::Point2 getFollowPosition() const override { return at; }
};

TEST_F(BattleDrawPixelTest, ABeamKeepsAnEmitterEvery30PxToItsTargetAndFollowsIt)
{
    LoadParticles();
    Marker target;
    target.at = {200.0f, 100.0f};
    // The beam keeps following the target it is given, so the target is declared first and
    // outlives it. The effect comes from the particle file, which is why LoadParticles runs
    // before.
    PZBeamParticle beam({100.0f, 100.0f}, target, "t_line", [] { return 0.5f; });
    ASSERT_TRUE(beam.isPlaying());
    EXPECT_EQ(beam.emitterCount(), 4u);
    beam.update(0.2f); // grown in full
    // The last emitter stops 30 px short of the target: at a distance of 100 the beam reaches 70,
    // so emitters stand at 0, 30 and 60 and one more at the end, 70.
    const float along[] = {0.0f, 30.0f, 60.0f, 70.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(beam.emitterPosition(i).x, 100.0f + along[i], 0.01f);
        EXPECT_NEAR(beam.emitterPosition(i).y, 100.0f, 0.01f);
    }
    // At 130 px the beam reaches 100, which takes emitters at 0, 30, 60, 90 and 100, five in all.
    // At 80 px it reaches 50 and needs three, so the count falls from 5 to 4 and then 3 over two
    // updates.
    const struct
    {
        float distance;
        size_t emitters;
    } steps[] = {{130.0f, 5}, {130.0f, 5}, {80.0f, 4}, {80.0f, 3}, {80.0f, 3}};
    for (const auto& step : steps)
    {
        target.at.x = 100.0f + step.distance;
        beam.update(0.01f);
        SCOPED_TRACE(step.distance);
        EXPECT_EQ(beam.emitterCount(), step.emitters); // one goes per update, new ones come at once
    }
    // The target leaves play: the beam stays where it last was, then ends when told.
    beam.forgetUnit(&target);
    // The target moves after it was forgotten, and the move must have no effect: the last emitter
    // stays at 100 + 80 - 30 = 150.
    target.at = {900.0f, 700.0f};
    beam.update(0.01f);
    EXPECT_NEAR(beam.emitterPosition(beam.emitterCount() - 1).x, 150.0f, 0.01f);
    beam.interrupt();
    EXPECT_FALSE(beam.isPlaying());
}

TEST_F(BattleDrawPixelTest, ABeamTowerDrawsItsBeamToTheEnemyItHoldsUntilSold)
{
    LoadParticles();
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    PZCombat& combat = map->getCombat();
    const int spawnId = map->getRouteGraph().spawnPoints().front()->id;
    PZEnemy& enemy = combat.waves.addEnemy(combat, *combat.waves.waves.front()->entries.front(), spawnId);
    enemy.position = enemy.aim = {600.0f, 300.0f};
    enemy.fade = 1.0f;
    // The enemy is already in this frame, so the comparison below is left with the beam alone.
    const std::vector<uint32_t> before = DrawFrame();

    std::shared_ptr<CombatBeam> beam = combat.host.startBeam({400.0f, 300.0f}, enemy);
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(map->getParticleEffects().size(), 1u);
    map->setGameSpeed(0.0f); // nothing else moves; the beam is advanced by hand
    // Thirty steps of a thirtieth make one second, time for the beam to grow and its emitters to
    // give off particles.
    for (int i = 0; i < 30; ++i)
        map->getParticleEffects().front()->update(1.0f / 30.0f);
    const std::vector<uint32_t> with = DrawFrame();
    size_t changed = 0;
    // The strip lies between the two ends of the beam, 20 px clear of its start at 400 and 40 px
    // clear of the enemy at 600. It holds 140 x 40 = 5600 pixels.
    for (int y = 280; y < 320; ++y)
        for (int x = 420; x < 560; ++x)
            changed += with[static_cast<size_t>(y * 1024 + x)] != before[static_cast<size_t>(y * 1024 + x)];
    EXPECT_GT(changed, 200u);

    // The enemy leaves play: the beam no longer points at it.
    map->onEnemyRemoved(enemy);
    // The interrupted beam has to be gone from the map's list after one update of the effects. The
    // shared pointer held here keeps the object itself alive until the test ends.
    beam->interrupt();
    map->setGameSpeed(1.0f);
    map->updateParticleEffects(0.01f);
    EXPECT_TRUE(map->getParticleEffects().empty());
}
}
}

namespace zv::test
{
namespace
{
TEST_F(BattleDrawPixelTest, TheDebugOverlaysShowTheTowersReachAndTheWaveTimings)
{
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    PZSpot& spot = *map->getSpots().spots.front();
    auto tower = std::make_unique<PZTower>();
    tower->position = tower->anchor = {spot.x, spot.y};
    tower->setProto(map->getCombat(), *map->getProtoStore()->findById(10000));
    // No update runs in this test, so the fade is set by hand instead of being reached over time.
    tower->fade = 1.0f;
    PZTower& built = map->getCombat().addTower(std::move(tower));
    const std::vector<uint32_t> plain = DrawFrame();
    const float reach = built.currentLevel().r * 0.5f;
    // Each case names the toggle to call and a point where its overlay must show. The range is
    // probed at 0.7 of the reach, inside the circle: a reach of 100 puts the point 70 px right of
    // the tower.
    const struct
    {
        const char* what;
        void (PZMap::*toggle)();
        math::Point2 probe;
    } cases[] = {
        {"ranges", &PZMap::toggleRanges, {spot.x + reach * 0.7f, spot.y}},
        {"wave timings", &PZMap::toggleWaveTiming, {4.0f, 10.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        (map.get()->*c.toggle)();
        // The same toggle is called once before and once after this draw. The second call turns
        // the overlay off again, so each case is compared with the plain frame on its own.
        const std::vector<uint32_t> shown = DrawFrame();
        (map.get()->*c.toggle)();
        size_t changed = 0;
        for (int y = static_cast<int>(c.probe.y) - 6; y <= static_cast<int>(c.probe.y) + 6; ++y)
            for (int x = static_cast<int>(c.probe.x) - 6; x <= static_cast<int>(c.probe.x) + 6; ++x)
                changed += shown[static_cast<size_t>(y * 1024 + x)] != plain[static_cast<size_t>(y * 1024 + x)];
        EXPECT_GT(changed, 10u);
    }
}
}
}

namespace zv::test
{
namespace
{
TEST_F(BattleDrawPixelTest, AFireShellTrailsItsFlameBehindIt)
{
    LoadParticles();
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    PZCombat& combat = map->getCombat();
    const PZProto* type = map->getProtoStore()->findById(10000);
    ASSERT_NE(type, nullptr);
    auto tower = std::make_unique<PZTower>();
    tower->position = tower->anchor = {300.0f, 600.0f};
    tower->setProto(combat, *type);
    PZTower& shooter = combat.addTower(std::move(tower));
    // The upgrade takes a level id, not a prototype id, so it is read from the prototype that has
    // the wanted level. The assertion after it makes sure the tower really got there.
    shooter.upgrade(combat, map->getProtoStore()->findById(10100)->levelid, 0.0f); // the fire shell's level
    ASSERT_EQ(shooter.currentLevel().id, 10100);
    const int spawnId = map->getRouteGraph().spawnPoints().front()->id;
    PZEnemy& enemy = combat.waves.addEnemy(combat, *combat.waves.waves.front()->entries.front(), spawnId);
    enemy.position = enemy.aim = {600.0f, 600.0f};
    const std::vector<uint32_t> before = DrawFrame();

    // The bullet is made and added by hand, without waiting for the tower to fire. It goes to the
    // back of the list, where the next line picks it up.
    combat.bullets.add(combat, std::make_unique<PZBullet>(combat, shooter, enemy));
    PZBullet& shell = *combat.bullets.bullets.back();
    ASSERT_NE(shell.trail, nullptr) << "the ammo's onAmmo effect";
    // The shell is pushed 5 px right before each update, at least 50 px in all if its own flight
    // is left out. Moving it first lets the update bring the trail to the new place, which the
    // check after the loop expects.
    for (int i = 0; i < 10; ++i)
    {
        shell.position.x += 5.0f;
        shell.update(combat, 1.0f / 60.0f);
    }
    EXPECT_NEAR(shell.trail->GetPosition().x, shell.position.x, 0.01f);
    const std::vector<uint32_t> with = DrawFrame();
    size_t changed = 0;
    // The shell flies to the right, so the trail is looked for on its left: the box reaches 40 px
    // behind it and 10 px ahead, 20 px up and down.
    for (int y = static_cast<int>(shell.position.y) - 20; y < static_cast<int>(shell.position.y) + 20; ++y)
        for (int x = static_cast<int>(shell.position.x) - 40; x < static_cast<int>(shell.position.x) + 10; ++x)
            changed += with[static_cast<size_t>(y * 1024 + x)] != before[static_cast<size_t>(y * 1024 + x)];
    EXPECT_GT(changed, 50u);
}
}
}

namespace zv::test
{
namespace
{
TEST_F(BattleDrawPixelTest, ABuildMenuShowsTheRangeOfTheHoveredTowerTypeOnly)
{
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    PZFrameEntry* free = nullptr;
    // The limits keep the spot 250 px from each edge (1024 - 250 = 774, 768 - 250 = 518). The loop
    // does not stop at a match, so the last fitting spot is used. Frames without an attachment are
    // passed over before the spot is read.
    for (PZFrameEntry* frame : map->getScenery()->spotFrames())
    {
        const auto* spot = static_cast<const PZSpot*>(frame->mAttachment);
        const float x = frame->mRect.x + frame->mRect.width / 2.0f;
        const float y = frame->mRect.y + frame->mRect.height / 2.0f;
        if (spot && spot->free && x > 250.0f && x < 774.0f && y > 250.0f && y < 518.0f)
            free = frame;
    }
    ASSERT_NE(free, nullptr) << "a free spot away from the edges";
    TowerRingMenu* menu = map->openSpotMenu(*free);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->kind, TowerRingMenu::BuildMenu);
    menu->update(TowerRingMenu::kAnimationSeconds + 0.01f);
    ASSERT_FALSE(menu->entries.empty());
    // Drawn with the menu fully open but nothing hovered, so the later frame differs by what
    // hovering adds.
    const std::vector<uint32_t> unhovered = DrawFrame();
    menu->layout();
    const RingMenuItem& first = *menu->entries.front();
    const math::Point2 entry = menu->entryPosition(first, 1.0f);
    ASSERT_EQ(map->hoverRingMenu(entry.x, entry.y), first.id);
    const std::vector<uint32_t> hovered = DrawFrame();

    // Halfway to the range, opposite the hovered entry, the disc lightens the ground.
    const float range = first.prototype->r * 0.5f * spotRadiusMult(menu->spotFrame);
    // Mirrors the entry through the menu's centre: a centre of 400 and an entry at 480 give 320.
    // The probe then lies away from the hovered entry, whose own picture could change too.
    const math::Point2 probe{2.0f * menu->centreX - entry.x, 2.0f * menu->centreY - entry.y};
    // Dividing by 80 turns the offset into a direction of length one if the entry sits 80 px from
    // the centre; the rest scales it to half the range. With a range of 120, an offset of -80
    // becomes -60.
    const math::Point2 inside{menu->centreX + (probe.x - menu->centreX) * range * 0.5f / 80.0f,
                              menu->centreY + (probe.y - menu->centreY) * range * 0.5f / 80.0f};
    auto sum = [](const std::vector<uint32_t>& image, math::Point2 p)
    {
        const uint32_t pixel = image[static_cast<size_t>(static_cast<int>(p.y) * 1024 + static_cast<int>(p.x))];
        return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    };
    EXPECT_GT(sum(hovered, inside), sum(unhovered, inside)) << inside.x << "," << inside.y;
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
    // An update of no time before the baseline matches the one before the second frame, so both
    // are drawn from a freshly updated HUD.
    hud.update(0.0f);
    const std::vector<uint32_t> battle = DrawFrame();

    hud.spellButtons.front()->startCooldown();
    // The clock holds the time left, so the button is drawn with 60 % of its cooldown still to go;
    // 25 s would become 15 s.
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
    // The box is centred on the canvas, from x 448 to 575, and more than half of its 16384 pixels
    // must change.
    EXPECT_GT(changedIn(448, 222, 128, 128), 128u * 128u / 2) << "the spell's picture";
    // The text: light letters on the dark plate.
    size_t light = 0;
    // Counts pixels whose lowest byte, the blue one, is above 192. The area is 460 px wide,
    // centred on the canvas.
    for (int y = 380; y < 548; ++y)
        for (int x = 282; x < 742; ++x)
            light += (pixels[static_cast<size_t>(y * 1024 + x)] & 0xFF) > 0xC0;
    EXPECT_GT(light, 1000u) << "its text";
    const HUDSpellButton& cooling = *hud.spellButtons.front();
    // The strip of 60 x 10 pixels starts 33 px above the button's centre. More than half of its
    // 600 pixels must differ from the frame where the button was not cooling.
    EXPECT_GT(changedIn(static_cast<int>(cooling.centreX) - 30, static_cast<int>(cooling.centreY) - 33, 60, 10), 300u)
        << "the shade over the top of the cooling button";
}

TEST_F(BattleDrawPixelTest, AReadyFlashStillPlayingIsMovedAndRestartedRatherThanDoubled)
{
    LoadParticles();
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    HUDSpellButton& button = *map->getHud().spellButtons.front();
    button.startCooldown();
    // The clock is cut to 0.1 s, so one update of 0.2 s takes it past its end without running the
    // full cooldown.
    button.clock = 0.1f;
    button.update(0.2f);
    ASSERT_FALSE(button.isCoolingDown());
    const render::ParticleEmitter* flash = button.readyEffect.get();
    ASSERT_NE(flash, nullptr) << "the flash plays once the spell is ready";

    button.startCooldown();
    button.clock = 0.1f;
    button.update(0.2f);
    // The same address as before shows that the second cooldown reused the emitter still held by
    // the button, instead of making another.
    EXPECT_EQ(button.readyEffect.get(), flash);
    EXPECT_EQ(flash->GetState(), render::ParticlePlaying);
    // Gives the flash up to 10 s to finish, so an effect that never ends fails the check below
    // instead of hanging the test. Once readyEffect is empty, flash must not be read any more.
    for (int i = 0; i < 100 && button.readyEffect; ++i)
        button.update(0.1f);
    EXPECT_EQ(button.readyEffect, nullptr) << "gone once it has played";
}

TEST_F(BattleDrawPixelTest, AnUpgradedSpellStretchesItsEffectAndCoolsDownForItsUpgradedTime)
{
    LoadParticles();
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
    // 3 s and 34 % more make 4.02 s, counted as 4 whole seconds, so the effect runs at 3 / 4 =
    // 0.75 of its speed. The cooldown is 25 s less 10 %, which is 22.5 s.
    EXPECT_FLOAT_EQ(map->getBattleEffects().back()->mTimeScale, 3.0f / 4.0f) << "the 3 s effect lasts 4 s";
    EXPECT_FLOAT_EQ(roots->clock, 22.5f);

    // Half a second later, with the other spells cast beside it, for the eye:
    // build/spell_cast.png.
    const float places[][2] = {{200.0f, 300.0f}, {350.0f, 500.0f}, {800.0f, 300.0f}, {650.0f, 550.0f}};
    int place = 0;
    // At most four other spells are cast, one for each place. The braces fix the order from left
    // to right, so x is read before place++ moves on and both coordinates come from the same row.
    for (const auto& button : map->getHud().spellButtons)
        if (button.get() != roots && button->spellKey != HUDSpellButton::kTowerSpellKey && place < 4)
            (void)map->castSpell(*button, {places[place][0], places[place++][1]});
    map->setGameSpeed(1.0f);
    // Thirty updates of a sixtieth are half a second at game speed 1. The picture saved after them
    // is only for looking at; no check reads it.
    for (int frame = 0; frame < 30; ++frame)
        map->update(1.0f / 60.0f);
    const std::vector<uint32_t> pixels = DrawFrame();
    std::ofstream(LW_BINARY_DIR "/spell_cast.png", std::ios::binary) << ::test::EncodePng(1024, 768, pixels);
}
}
}
