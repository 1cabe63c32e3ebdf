/*
 * Checks the in-game HUD through the map that hands it out: the bar read from a layout, the stack
 * of windows above it, the counters and the spell buttons. Windows are queued by showWindow and
 * join only in the next update, so tests run an update before they expect one to react. The test
 * windows write what happens to them into one shared log, which a test empties and compares after
 * each step. Expected positions follow from the layout rectangles written in the fixture.
 */
#include "Core/Render/Image.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDSpellButton.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zv::test
{
namespace
{
using Log = std::vector<std::string>;

// A window that notes what reaches it, its closing and its deletion, and
// answers hit tests with a fixed index.
class NotingWindow : public HUDWindow
{
public:
    // The log is held by reference and is written to even from the destructor, so it must outlive
    // the window. A hit of -1 means the window claims no point.
    NotingWindow(std::string name, Log& log, int hit = -1) : mName(std::move(name)), mLog(log), mHit(hit) {}
    ~NotingWindow() override { Note("deleted"); }

    void draw(render::Graphics*) override { Note("draw"); }
    void update(float dt) override
    {
        HUDWindow::update(dt);
        Note("update");
    }
    void onClose() override { Note("close"); }
    void onMouseMove(int x, int y) override { Note("move"); }
    void onMouseUp(int x, int y) override { Note("up"); }
    void onMouseDown(int x, int y) override { Note("down"); }
    void onWheel(int delta) override { Note("wheel " + std::to_string(delta)); }
    void onChar(wchar_t) override { Note("char"); }
    void onKey(int key) override { Note("key " + std::to_string(key)); }
    int hitTest(int, int) override { return mHit; }
    // Gives the window's name for any point, so the answer shows which window was asked. Letters
    // are widened one by one, which is enough for plain ASCII names.
    std::wstring onClick(int, int) override { return std::wstring(mName.begin(), mName.end()); }

private:
    void Note(const std::string& what) { mLog.push_back(mName + " " + what); }

    std::string mName;
    Log& mLog;
    int mHit;
};

class HUDTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The strings and the layout are written before the map is made, because the HUD it hands
        // out is already filled from them.
        WriteStrings("game_wave;Wave\n");
        ::test::WriteLayout(mFolder, "pz/ui",
                            {{"counters", 0, 0, 40, 10},
                             {"button/pause_btn", 700, 700, 50, 50},
                             {"button/menu/deep", 0, 0, 4, 4},
                             {"text/coins", 50, 10, 100, 40},
                             {"text/crystals", 250, 10, 100, 40},
                             {"text/mana", 450, 10, 100, 40},
                             {"text/waves", 650, 10, 200, 40},
                             {"spell/spell0", 0, 700, 60, 60},
                             {"spell/spell1", 80, 700, 60, 60},
                             {"ui/brush", 0, 0, 8, 8}});
        mMap = std::make_unique<PZMap>();
        mMap->setScreenState(ScreenPlaying);
    }
    void TearDown() override
    {
        // The map goes first, while the log still exists: members are destroyed in reverse order,
        // so without this reset the log would be gone before windows that are still open note
        // their deletion.
        mMap.reset();
        ScreenTest::TearDown();
    }

    HUD& Hud() { return mMap->getHud(); }
    // Hands the window to the HUD and gives back a plain pointer for checks. The HUD owns the
    // window, so the pointer is good only until the HUD deletes it.
    NotingWindow* Show(const std::string& name, int hit = -1)
    {
        auto window = std::make_unique<NotingWindow>(name, mLog, hit);
        NotingWindow* shown = window.get();
        Hud().showWindow(std::move(window));
        return shown;
    }
    // Swapping empties the log, so each check sees only what happened since the last one.
    Log Take()
    {
        Log taken;
        taken.swap(mLog);
        return taken;
    }

    std::unique_ptr<PZMap> mMap;
    Log mLog;
};

TEST_F(HUDTest, BarLayoutKeepsContainerOrderDirectButtonsAndSpellSlots)
{
    HUD& hud = Hud();
    // Of the ten layers only "counters" lies outside a folder, and only it becomes a frame of the
    // bar.
    ASSERT_EQ(hud.frames.size(), 1u);
    EXPECT_EQ(hud.frames[0]->mName, L"counters");
    ASSERT_EQ(hud.buttons.size(), 1u) << "sub-folders of \"button/\" are not the bar's";
    EXPECT_EQ(hud.buttons[0]->mName, L"pause_btn");
    ASSERT_EQ(hud.spellSlots.size(), 2u);
    EXPECT_EQ(hud.spellSlots[1]->mName, L"spell1");
    EXPECT_EQ(hud.layout, nullptr);
}

TEST_F(HUDTest, QueuedWindowsJoinAtTheEndOfTheNextUpdateAndClosedOnesLeaveAfterOnClose)
{
    HUD& hud = Hud();
    NotingWindow* below = Show("below");
    EXPECT_EQ(hud.topWindow(), nullptr) << "queued, not open";
    hud.update(0.1f);
    EXPECT_EQ(Take(), Log{}) << "a queued window is not updated in the update that opens it";
    EXPECT_EQ(hud.topWindow(), below);

    NotingWindow* above = Show("above");
    hud.update(0.1f);
    EXPECT_EQ(Take(), Log{"below update"});
    EXPECT_EQ(hud.topWindow(), above);

    // The pointer's press and release go to the top window only; the
    // wheel, characters and keys to every window, bottom first.
    hud.onMouseDown(1, 2);
    hud.onMouseUp(1, 2);
    hud.onMouseMove(1, 2);
    hud.onWheel(-3);
    hud.onChar(L'a');
    hud.onKey(13);
    EXPECT_EQ(Take(), (Log{"above down", "above up", "above move", "below wheel -3", "above wheel -3", "below char",
                           "above char", "below key 13", "above key 13"}));

    // Clearing the flag removes nothing yet: the next update still updates the window, then calls
    // onClose and deletes it. The pointer must not be used after that.
    below->alive = false;
    hud.update(0.1f);
    EXPECT_EQ(Take(), (Log{"below update", "above update", "below close", "below deleted"}));
    EXPECT_EQ(hud.windows.size(), 1u);

    // Closing the top directly deletes it at once, without onClose; a
    // window queued in the same event joins at the next update.
    Show("next");
    hud.closeTopWindow();
    EXPECT_EQ(Take(), Log{"above deleted"});
    EXPECT_EQ(hud.topWindow(), nullptr);
    hud.update(0.1f);
    EXPECT_NE(hud.topWindow(), nullptr);
    hud.closeTopWindow();
    hud.closeTopWindow(); // nothing left: nothing happens
    EXPECT_EQ(Take(), Log{"next deleted"});
}

TEST_F(HUDTest, WindowsAnswerThePointerBeforeTheBarAndDrawByLayer)
{
    HUD& hud = Hud();
    EXPECT_EQ(hud.hitTest(720, 720), 0) << "the bar's own button";
    EXPECT_EQ(hud.onClick(720, 720), L"pause_btn");

    // The upper window claims no point and the lower one answers 4, so the result shows how far
    // down the question travels.
    NotingWindow* lower = Show("lower", 4);
    NotingWindow* upper = Show("upper");
    upper->drawLayer = 1;
    hud.update(0.0f);
    Take();
    // The upper window is asked first and gives -1, so the lower one's 4 is the answer.
    EXPECT_EQ(hud.hitTest(720, 720), 4) << "the first answer from the top down";
    lower->alive = false;
    hud.update(0.0f);
    Take();
    // The point lies on pause_btn, which covers 700 to 750 both ways, yet the bar is not asked
    // while a window is open.
    EXPECT_EQ(hud.hitTest(720, 720), -1) << "an open window hides the bar";
    EXPECT_EQ(hud.onClick(720, 720), L"upper");

    // This window opens last but keeps the default draw layer, so it is drawn in the first pass,
    // before the older window on layer 1.
    Show("base");
    hud.update(0.0f);
    Take();
    render::Graphics& graphics = mApp.Begin();
    hud.drawWindows(&graphics, 0);
    hud.drawWindows(&graphics, 1);
    mApp.End();
    EXPECT_EQ(Take(), (Log{"base draw", "upper draw"}));
}

TEST_F(HUDTest, CountersShowInTheirSlotsAndTheWaveNeverPassesTheTotal)
{
    HUD& hud = Hud();
    // The counters use text keys that differ from the method names: gold goes to "coins", gems to
    // "crystals" and lives to "mana".
    hud.updateGoldText(1250);
    hud.updateGemsText(7);
    hud.updateLivesText(20.0f, 25.0f);
    // The wave is counted from zero and shown from one, so 10 of 10 would read 11 and is held at
    // 10.
    hud.updateWaveText(10, 10);
    hud.draw(&mApp.Begin());
    mApp.End();

    struct Case
    {
        const wchar_t* text;
        float x;
    };
    // The x values are slot centres, such as 50 + 100 / 2 = 100 for the coins. The slots share the
    // centre height 10 + 40 / 2 = 30.
    for (const Case& c :
         {Case{L"1250", 100.0f}, Case{L"7", 300.0f}, Case{L"20/25", 500.0f}, Case{L"Wave 10/10", 750.0f}})
    {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        const ::test::DrawnText* drawn = mApp.FindText(c.text);
        ASSERT_NE(drawn, nullptr);
        EXPECT_FLOAT_EQ(drawn->centre.x, c.x);
        EXPECT_FLOAT_EQ(drawn->centre.y, 30.0f);
    }
    hud.updateWaveText(2, 10);
    EXPECT_EQ(*hud.findText(L"waves"), L"Wave 3/10");
    // Whole numbers are shown without a decimal part, as in 20/25 above, but a half is kept.
    hud.updateLivesText(12.5f, 25.0f);
    EXPECT_EQ(*hud.findText(L"mana"), L"12.5/25");

    // The full-screen menus hide the bar.
    mApp.Clear();
    mMap->setScreenState(ScreenMainMenu);
    hud.draw(&mApp.Begin());
    mApp.End();
    EXPECT_TRUE(mApp.mTexts.empty());
    EXPECT_TRUE(mApp.Quads().empty());
}

TEST_F(HUDTest, SpellButtonsTakeTheSlotsInOrderAndStopAtTheLast)
{
    const std::string icon = ::test::EncodePng(20, 20, std::vector<uint32_t>(20 * 20, 0xFF2040C0u));
    mFolder.Write("pz/data/spells/icon.png", icon);
    // Three spells are offered for the two slots of the layout, so that the last one finds no
    // place.
    mFolder.Write("pz/spells_sheet.csv", "spell;3001;pz/data/spells/icon;pz/data/spells/icon;0;0\n"
                                         "spell;3002;pz/data/spells/icon;pz/data/spells/icon;1;0\n"
                                         "spell;3003;pz/data/spells/icon;pz/data/spells/icon;2;0\n");
    HUD& hud = Hud();
    EXPECT_FALSE(hud.addSpellButton(0)) << "nothing is unlocked here";
    mFolder.Write("pz/unlocks.csv", "0;0;-1\n");
    // The new map is built before the old one is released. The HUD must then be fetched again, as
    // the earlier reference belongs to the old map.
    mMap = std::make_unique<PZMap>(); // reads the unlocks again
    mMap->setScreenState(ScreenPlaying);
    HUD& again = Hud();
    EXPECT_FALSE(again.addSpellButton(4)) << "a key without a row";
    ASSERT_TRUE(again.addSpellButton(0));
    ASSERT_TRUE(again.addSpellButton(1));
    // This spell is refused only for want of a slot, which is also logged.
    EXPECT_FALSE(again.addSpellButton(2));
    EXPECT_TRUE(::test::LogCapture::Contains(L"every one of the 2 spell slots is taken"));
    ASSERT_EQ(again.spellButtons.size(), 2u);
    const HUDSpellButton& second = *again.spellButtons[1];
    EXPECT_EQ(second.slot, 1);
    EXPECT_EQ(second.name, L"spell1");
    // The button is centred on its slot: 80 + 60 / 2 = 110 and 700 + 60 / 2 = 730.
    EXPECT_FLOAT_EQ(second.centreX, 110.0f);
    EXPECT_FLOAT_EQ(second.centreY, 730.0f);

    // Hit areas 70 x 70 about the slot centres.
    EXPECT_EQ(again.hitTest(30, 730), 0);
    EXPECT_EQ(again.onClick(30, 730), L"spell0");
    // Cooling down: the point is on a spell button but nothing answers a click.
    again.spellButtons[1]->startCooldown();
    EXPECT_EQ(again.hitTest(110, 730), -2);
    EXPECT_EQ(again.onClick(110, 730), L"");
    // Off the buttons the answer is -1, which keeps a plain miss apart from the -2 of a button
    // that is cooling down.
    EXPECT_EQ(again.hitTest(400, 400), -1);
}
}
}
