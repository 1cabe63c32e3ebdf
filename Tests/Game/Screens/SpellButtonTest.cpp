/*
 * Tests the bar of spell buttons and the window that announces unlocked items. The first fixture
 * writes an ammo sheet, icons, a layout and an unlock list, then makes a map whose HUD holds four
 * buttons. Releases go through the map: releaseSpellButton arms a button's spell, disarms it or
 * casts at once, and releaseArmedSpell casts the armed one, which starts the button's cooldown.
 * The second fixture adds the layout of the message, which steps through the unlocked ids while
 * the game is paused.
 */
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZSpell.h"
#include "Game/Combat/PZTower.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDSpellButton.h"
#include "Game/Screens/HUDUnlockMessage.h"
#include "Tests/Game/Screens/ScreenFixture.h"
#include "Tests/Support/ImageFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zv::test
{
namespace
{
// Spells 3001 to 3005 on the keys 0 to 4, each with a cooldown of 10 s;
// spell 3002 (key 1) is locked, so the keys 2, 3 and 4 sit in the slots
// 1, 2 and 3.
const char* kAmmo = "id;parent;type;levelid;psd;img;fps;strength;cooldown;speed;r;onFire;onAmmo;onHit;splash;"
                    "firesplash;dot;hold;stun;boostTower;special\n"
                    "3001;-1;4;0;;;12;40;10;4;160;;;;1;0;0;0;0;0;spell\n"
                    "3002;-1;4;0;;;12;3;10;6;180;;;;0;0;1;0;0;0;spell\n"
                    "3003;-1;4;0;;;12;0;10;3;180;;;;0;0;0;1;0;0;spell\n"
                    "3004;-1;4;0;;;12;25;10;8;1024;;;;0;0;0;0;0;1;spell\n"
                    "3005;-1;4;0;;;12;25;10;2;140;;;;1;0;0;0;1;0;spell\n";

class SpellButtonTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteStrings("unlock_caption;Unlocked\nunlock_button;Fine\nunlock_3;Three\nunlock_7;Seven\n");
        ::test::WriteLayout(mFolder, "pz/ui",
                            {{"spell/spell0", 0, 700, 60, 60},
                             {"spell/spell1", 80, 700, 60, 60},
                             {"spell/spell2", 160, 700, 60, 60},
                             {"spell/spell3", 240, 700, 60, 60},
                             {"spell/spell4", 320, 700, 60, 60}});
        // Icons 140 x 100 shown 70 x 50 wide for the hit test.
        const std::string icon = ::test::EncodePng(140, 100, std::vector<uint32_t>(140 * 100, 0xFFC04020u));
        // One row for each key; key 0 gives
        // spell;3001;pz/data/spells/s0;pz/data/spells/s0_off;0;0.
        std::string sheet;
        for (int key = 0; key < 5; ++key)
        {
            const std::string name = "pz/data/spells/s" + std::to_string(key);
            mFolder.Write(name + ".png", icon);
            mFolder.Write(name + "_off.png", icon);
            sheet += "spell;" + std::to_string(3001 + key) + ";" + name + ";" + name + "_off;" + std::to_string(key) +
                     ";0\n";
        }
        mFolder.Write("pz/spells_sheet.csv", sheet);
        mFolder.Write("pz/ammo_sheet.csv", kAmmo);
        // 3002 is left out of this list, which is what locks key 1 although its icons and its ammo
        // row exist.
        mFolder.Write("pz/unlocks.csv", "0;0;3001,3003,3004,3005\n");
        // The files come first, since the map and its buttons are built from them.
        map = std::make_unique<PZMap>();
        map->setScreenState(ScreenPlaying);
        map->createSpellButtons();
    }
    void TearDown() override
    {
        map.reset();
        ScreenTest::TearDown();
    }

    HUD& Hud() { return map->getHud(); }
    // Takes the slot, not the key: Button(3) holds key 4. at() throws for a slot without a button.
    HUDSpellButton& Button(int slot) { return *Hud().spellButtons.at(slot); }
    // The point in the middle of a slot.
    static int SlotX(int slot) { return 30 + 80 * slot; }
    // The slots are 60 by 60 with their tops at 700 and their left edges 80 apart, so the centres
    // lie at x 30 + 80 * slot and y 700 + 30.
    static constexpr int kSlotY = 730;
    // A default tower is enough to free the last button.
    void StandATower() { map->getCombat().towers.push_back(std::make_unique<PZTower>()); }
    // Picks the spells out of all the bullets in the combat. The pointers are not owned and hold
    // only as long as the combat keeps those bullets.
    std::vector<PZSpell*> Spells()
    {
        std::vector<PZSpell*> spells;
        for (const auto& bullet : map->getCombat().bullets.bullets)
            if (auto* spell = dynamic_cast<PZSpell*>(bullet.get()))
                spells.push_back(spell);
        return spells;
    }

    std::unique_ptr<PZMap> map;
};

TEST_F(SpellButtonTest, UnlockedSpellsTakeTheSlotsInKeyOrder)
{
    ASSERT_EQ(Hud().spellButtons.size(), 4u);
    // The locked key 1 leaves no gap: slots and names count on from 0 while the keys jump from 0
    // to 2.
    const int keys[] = {0, 2, 3, 4};
    for (int slot = 0; slot < 4; ++slot)
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Button(slot).spellKey, keys[slot]);
        EXPECT_EQ(Button(slot).slot, slot);
        EXPECT_EQ(Button(slot).name, L"spell" + std::to_wstring(slot));
        EXPECT_FLOAT_EQ(Button(slot).centreX, SlotX(slot));
        EXPECT_FLOAT_EQ(Button(slot).centreY, kSlotY);
    }
}

TEST_F(SpellButtonTest, TheCooldownRunsWithTheGameSpeed)
{
    const struct
    {
        float speed;
        float left;
    } cases[] = {{0.0f, 10.0f}, {1.0f, 9.0f}, {2.0f, 8.0f}};
    HUDSpellButton& button = Button(0);
    // A second of update takes the game speed off the 10 s: at speed 2 that leaves 10 - 2 * 1 = 8,
    // and at speed 0 the cooldown stands still.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        map->setGameSpeed(c.speed);
        button.startCooldown();
        button.update(1.0f);
        EXPECT_FLOAT_EQ(button.clock, c.left);
        EXPECT_TRUE(button.isCoolingDown());
        EXPECT_FALSE(button.isClickable(SlotX(0), kSlotY));
    }
    // The last case left 8 s on the clock; four updates of 1 s at speed 2 take off exactly those
    // 8.
    map->setGameSpeed(2.0f);
    for (int i = 0; i < 4; ++i)
        button.update(1.0f);
    EXPECT_FALSE(button.isCoolingDown()) << "ready once the cooldown passes 0";
    EXPECT_FLOAT_EQ(button.clock, 0.0f);
    EXPECT_TRUE(button.isClickable(SlotX(0), kSlotY));

    // This cooldown is cut short by the reset instead of running out, so the button is ready at
    // once but gets no effect.
    button.startCooldown();
    Hud().resetSpells();
    EXPECT_FALSE(button.isCoolingDown());
    EXPECT_EQ(button.readyEffect, nullptr) << "a reset does not flash";
}

TEST_F(SpellButtonTest, ACoolingButtonShowsTheWholeSecondsPlusOneOverAShadeOfTheShareLeft)
{
    HUDSpellButton& button = Button(0);
    const struct
    {
        float left;
        const wchar_t* shown;
        float shadeHeight; // of 100, for a stored cooldown of 10 s
    } cases[] = {{2.3f, L"3", 23.0f}, {0.4f, L"1", 4.0f}};
    // 2.3 s show as 2 + 1 = 3 and shade 2.3 / 10 of the 100 pixels, so 23. 0.4 s show as 0 + 1 =
    // 1, so the count does not read 0 while the button still cools.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.left);
        button.startCooldown();
        button.clock = c.left;
        // Drops what earlier draws recorded, as the quad count below must cover this draw alone.
        mApp.Clear();
        button.draw(&mApp.Begin());
        mApp.End();
        const ::test::DrawnText* text = mApp.FindText(c.shown);
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->centre.x, 30.0f);
        EXPECT_FLOAT_EQ(text->centre.y, 730.0f);
        ASSERT_EQ(mApp.Quads().size(), 2u) << "the icon, then the shade over it";
        const math::RectF& shade = mApp.Quads()[1].bounds;
        // The icon is drawn at its full 140 x 100 about (30, 730), twice the size of the hit area:
        // 30 - 70 = -40 and 730 - 50 = 680.
        EXPECT_FLOAT_EQ(shade.x, -40.0f);
        EXPECT_FLOAT_EQ(shade.y, 680.0f) << "from the top";
        EXPECT_NEAR(shade.height, c.shadeHeight, 0.01f);
    }
}

TEST_F(SpellButtonTest, AReadyButtonShowsItsIconZoomedWhilePointedAt)
{
    HUDSpellButton& button = Button(0);
    const struct
    {
        int pointerX;
        float seconds;
        float width;
    } cases[] = {{SlotX(0), 0.1f, 147.0f}, {SlotX(0), 1.0f, 154.0f}, {600, 0.05f, 147.0f}, {600, 1.0f, 140.0f}};
    // The zoom carries over from case to case, so their order counts. 1 + 0.1 * 0.5 = 1.05 gives
    // 147, and a further second stops at 1.1, which is 154. With the pointer away 1.1 - 0.05 =
    // 1.05 gives 147 again, and the last second stops at 1, which is 140.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pointerX) + " for " + std::to_string(c.seconds));
        Hud().onMouseMove(c.pointerX, kSlotY);
        button.update(c.seconds);
        mApp.Clear();
        button.draw(&mApp.Begin());
        mApp.End();
        ASSERT_EQ(mApp.Quads().size(), 1u);
        const math::RectF& drawn = mApp.Quads()[0].bounds;
        EXPECT_NEAR(drawn.width, c.width, 0.01f) << "grows to 1.1 at 0.5 a second, shrinks at 1 a second";
        EXPECT_NEAR(drawn.x + drawn.width / 2.0f, 30.0f, 0.01f);
        EXPECT_NEAR(drawn.y + drawn.height / 2.0f, 730.0f, 0.01f);
    }
}

TEST_F(SpellButtonTest, TheHitAreaIsTheIconShownSeventyPixelsWide)
{
    // Centre (30, 730); a 140 x 100 icon shown at half size.
    const struct
    {
        int x;
        int y;
        bool inside;
    } cases[] = {{-5, 730, true}, {65, 730, true}, {-6, 730, false}, {66, 730, false},
                 {30, 705, true}, {30, 755, true}, {30, 704, false}, {30, 756, false}};
    // The area reaches 35 to each side and 25 up and down, so it runs from x -5 to 65 and from y
    // 705 to 755. The edges themselves count as inside; one pixel further is out.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(Button(0).contains(c.x, c.y), c.inside);
    }
}

TEST_F(SpellButtonTest, TheLastKeyWaitsForATower)
{
    HUDSpellButton& last = Button(3);
    ASSERT_EQ(last.spellKey, HUDSpellButton::kTowerSpellKey);
    EXPECT_FALSE(last.isClickable(SlotX(3), kSlotY));
    // -2 tells that a button lies there but cannot be used now; a usable one gives its slot, as
    // the 3 below.
    EXPECT_EQ(Hud().hitTest(SlotX(3), kSlotY), -2);
    StandATower();
    // No update is needed in between: the button answers by the towers standing at the time of the
    // call.
    EXPECT_TRUE(last.isClickable(SlotX(3), kSlotY));
    EXPECT_EQ(Hud().hitTest(SlotX(3), kSlotY), 3);
}

TEST_F(SpellButtonTest, AReleaseOnTheArmedButtonDisarmsAndOnAnotherArmsThatOne)
{
    // Slot 1 holds key 2: the buttons are told apart by their keys.
    EXPECT_FALSE(map->releaseSpellButton(SlotX(1), kSlotY, 0.0f, 0.0f));
    ASSERT_EQ(map->getArmedSpell(), &Button(1));
    // The result tells the two outcomes apart: a release that arms answers false, one that disarms
    // answers true.
    EXPECT_TRUE(map->releaseSpellButton(SlotX(1), kSlotY, 0.0f, 0.0f));
    EXPECT_EQ(map->getArmedSpell(), nullptr);

    (void)map->releaseSpellButton(SlotX(1), kSlotY, 0.0f, 0.0f);
    // Slot 1 is still armed here. Arming slot 0 replaces it, with no release needed to disarm it
    // first.
    EXPECT_FALSE(map->releaseSpellButton(SlotX(0), kSlotY, 0.0f, 0.0f));
    EXPECT_EQ(map->getArmedSpell(), &Button(0));
    EXPECT_TRUE(Spells().empty()) << "arming casts nothing";

    // Away from every button: the release goes on.
    EXPECT_FALSE(map->releaseSpellButton(600, 300, 600.0f, 300.0f));
    EXPECT_EQ(map->getArmedSpell(), &Button(0));
}

TEST_F(SpellButtonTest, TheArmedSpellIsCastWhereTheBattlefieldIsReleased)
{
    EXPECT_FALSE(map->releaseArmedSpell(500.0f, 300.0f)) << "nothing armed";
    (void)map->releaseSpellButton(SlotX(0), kSlotY, 0.0f, 0.0f);
    EXPECT_TRUE(map->releaseArmedSpell(500.0f, 300.0f));
    EXPECT_EQ(map->getArmedSpell(), nullptr);
    const std::vector<PZSpell*> spells = Spells();
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0]->spellId, 3001);
    EXPECT_FLOAT_EQ(spells[0]->position.x, 500.0f);
    EXPECT_FLOAT_EQ(spells[0]->position.y, 300.0f);
    // The cast disarms the button and starts its full cooldown of 10 s, so hitTest gives -2 for it
    // from now on.
    EXPECT_TRUE(Button(0).isCoolingDown());
    EXPECT_FLOAT_EQ(Button(0).clock, 10.0f);
    EXPECT_EQ(Hud().hitTest(SlotX(0), kSlotY), -2);
    EXPECT_TRUE(map->releaseSpellButton(SlotX(0), kSlotY, 0.0f, 0.0f)) << "a cooling button ends the release";
    EXPECT_EQ(map->getArmedSpell(), nullptr);
}

TEST_F(SpellButtonTest, TheLastButtonCastsAtOnceAtThePointerAndLeavesNoneArmed)
{
    // Without a tower the last button could not be clicked and nothing would be cast.
    StandATower();
    EXPECT_FALSE(map->releaseSpellButton(SlotX(3), kSlotY, 0.0f, 0.0f));
    EXPECT_EQ(map->getArmedSpell(), nullptr);
    const std::vector<PZSpell*> spells = Spells();
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0]->spellId, 3005);
    // The spell is placed at the first pair of arguments, (270, 730), where the pointer is; the
    // second pair, both 0 here, plays no part.
    EXPECT_FLOAT_EQ(spells[0]->position.x, SlotX(3));
    EXPECT_FLOAT_EQ(spells[0]->position.y, kSlotY);
    EXPECT_TRUE(Button(3).isCoolingDown());
}

TEST_F(SpellButtonTest, ABlockedBarArmsNoSpell)
{
    Hud().blockUI = 1;
    // A blocked bar still takes the release: the answer is true although nothing is armed or cast.
    EXPECT_TRUE(map->releaseSpellButton(SlotX(0), kSlotY, 0.0f, 0.0f));
    EXPECT_EQ(map->getArmedSpell(), nullptr);
    EXPECT_TRUE(Spells().empty());
}

TEST_F(SpellButtonTest, ALevelLoadDisarmsAndMakesItsButtonsAfresh)
{
    (void)map->releaseSpellButton(SlotX(0), kSlotY, 0.0f, 0.0f);
    // Slot 1 is set cooling so that the loop at the end can tell new buttons from the old ones.
    Button(1).startCooldown();
    ASSERT_NE(map->getArmedSpell(), nullptr);
    map->startLevel(); // no level file here: the load fails after the buttons are made
    // The armed spell is a pointer to a button, so it has to be cleared when the load replaces the
    // buttons.
    EXPECT_EQ(map->getArmedSpell(), nullptr);
    ASSERT_EQ(Hud().spellButtons.size(), 4u);
    for (const auto& button : Hud().spellButtons)
        EXPECT_FALSE(button->isCoolingDown());
}

class UnlockMessageTest : public SpellButtonTest
{
protected:
    void SetUp() override
    {
        // The base class makes the map before the message layout is written. That order works
        // because the tests build the message window later.
        SpellButtonTest::SetUp();
        ::test::WriteLayout(mFolder, "pz/data/message",
                            {{"panel", 200, 150, 600, 400},
                             {"icons/id3", 450, 250, 100, 100},
                             {"icons/id7", 450, 250, 100, 100},
                             {"button/ok", 430, 450, 140, 60},
                             {"text/caption", 250, 160, 500, 60},
                             {"text/message", 250, 360, 500, 60},
                             {"text/button", 430, 450, 140, 60}});
    }
    // Middle of button/ok: 430 + 140 / 2 = 500 and 450 + 60 / 2 = 480.
    static constexpr int kOkX = 500;
    static constexpr int kOkY = 480;
};

TEST_F(UnlockMessageTest, EachOkShowsTheNextItemAndTheLastAnswersOk)
{
    HUDUnlockMessage message({3, 7});
    ASSERT_EQ(message.unlockIds, (std::vector<int>{3, 7}));
    EXPECT_EQ(*message.findText(L"message"), L"Three");
    EXPECT_EQ(*message.findText(L"caption"), L"Unlocked");
    EXPECT_EQ(message.hitTest(kOkX, kOkY), -1) << "also over the button";
    EXPECT_EQ(message.onClick(10, 10), L"") << "off the button";
    EXPECT_EQ(message.current, 0);
    // An ok with items left moves on to the next one and answers with an empty string; only the ok
    // on the last item answers L"ok".
    EXPECT_EQ(message.onClick(kOkX, kOkY), L"");
    EXPECT_EQ(*message.findText(L"message"), L"Seven");
    // Each id has its own icon frame, and the one of the current item is shown.
    EXPECT_FALSE(message.iconFrames[0]->mVisible);
    EXPECT_TRUE(message.iconFrames[1]->mVisible);
    EXPECT_EQ(message.onClick(kOkX, kOkY), L"ok");

    // The layout has no icon for 99, so that id is dropped when the message is built and the first
    // ok is already the last.
    HUDUnlockMessage skipping({3, 99});
    EXPECT_EQ(skipping.unlockIds, std::vector<int>{3}) << "no picture, no item";
    EXPECT_EQ(skipping.onClick(kOkX, kOkY), L"ok");
}

TEST_F(UnlockMessageTest, TheMessagePausesTheGameUntilItsOk)
{
    map->setGameSpeed(1.0f);
    // State and speed change at once, but the window itself is opened by the HUD's next update,
    // for which 0 seconds are enough.
    Hud().showUnlockMessage({7});
    EXPECT_EQ(map->getScreenState(), ScreenUnlockMessage);
    EXPECT_FLOAT_EQ(map->getGameSpeed(), 0.0f);
    Hud().update(0.0f);
    ASSERT_NE(dynamic_cast<HUDUnlockMessage*>(Hud().topWindow()), nullptr);

    EXPECT_FALSE(map->onUnlockMessageRelease(L"")) << "anything but ok changes nothing";
    EXPECT_NE(Hud().topWindow(), nullptr);
    EXPECT_FALSE(map->onUnlockMessageRelease(L"ok"));
    EXPECT_EQ(Hud().topWindow(), nullptr);
    EXPECT_EQ(map->getScreenState(), ScreenPlaying);
    EXPECT_FLOAT_EQ(map->getGameSpeed(), 1.0f);
}

TEST_F(UnlockMessageTest, AMessageWithoutAnyPictureIsNotShownAndTheGameGoesOn)
{
    // The game stands at speed 0 beforehand, so the 1 at the end shows that going on sets the
    // normal speed and does not bring back the earlier one.
    map->setGameSpeed(0.0f);
    map->setScreenState(ScreenLoading);
    Hud().showUnlockMessage({98, 99});
    Hud().update(0.0f);
    EXPECT_EQ(Hud().topWindow(), nullptr);
    EXPECT_EQ(map->getScreenState(), ScreenPlaying);
    EXPECT_FLOAT_EQ(map->getGameSpeed(), 1.0f);
    EXPECT_TRUE(::test::LogCapture::Contains(L"none of the 2 unlocked ids has a picture"));
}
}
}
