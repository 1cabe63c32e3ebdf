/*
 * Tests the shop window against a small upgrade catalogue: scrolling, buying, refusals, the
 * tutorial block, hardcore mode and the refund on a reset. The fixture writes the catalogue, links
 * in the shipped layout and makes a map holding 100 gems; each test builds a shop window on that
 * map and drives it by mouse calls or directly. Results are read from the window's plates, the
 * map's wallet and its progress. A window works on the map it was given, so the map has to outlive
 * it.
 */
#include "Core/File/Profiles.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDShopWindow.h"
#include "Game/Screens/ScrollBar.h"
#include "Game/Screens/TabStrip.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace zv::test
{
namespace
{
// The shipped shop layout over a catalogue of its own: five upgrades in
// the first section (the first with three steps of 10, 20 and 30 gems, the
// second with one of 5), one in the second, none in the third; each
// available from the start.
constexpr const char* kCatalogue = R"(<upgrades>
  <upgrade id="1" section="0" icon="artillery"><targets><target id="-1"/></targets>
    <steps><step cost_r="10"/><step cost_r="20"/><step cost_r="30"/></steps></upgrade>
  <upgrade id="2" section="0" icon="dart"><targets><target id="-1"/></targets>
    <steps><step cost_r="5"/></steps></upgrade>
  <upgrade id="3" section="0" icon="cannon"><targets><target id="-1"/></targets>
    <steps><step cost_r="1"/><step cost_r="2"/></steps></upgrade>
  <upgrade id="4" section="0" icon="support"><targets><target id="-1"/></targets>
    <steps><step cost_r="1"/><step cost_r="2"/></steps></upgrade>
  <upgrade id="5" section="0" icon="prices"><targets><target id="-1"/></targets>
    <steps><step cost_r="1"/><step cost_r="2"/></steps></upgrade>
  <upgrade id="6" section="1" icon="meteor"><targets><target id="-1"/></targets>
    <steps><step cost_r="4"/></steps></upgrade>
</upgrades>)";

// The first plate's buy button as the shipped layout draws it.
constexpr int kButtonLeft = 700;
constexpr int kButtonTop = 238;
constexpr int kButtonRight = 820;
constexpr int kButtonBottom = 292;
// Middle of the drawn button: (700 + 820) / 2 = 760 and (238 + 292) / 2 = 265.
constexpr int kButtonX = (kButtonLeft + kButtonRight) / 2;
constexpr int kButtonY = (kButtonTop + kButtonBottom) / 2;

class ShopTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        mFolder.Write("pz/upgrades.xml", kCatalogue);
        // The link needs its parent folder pz, which exists once the catalogue has been written
        // into it. This overload throws if the link cannot be made, and that fails the test.
        std::filesystem::create_directory_symlink(LW_BINARY_DIR "/data/pz/shop", mFolder / "pz/shop");
        OpenMap();
    }
    void TearDown() override
    {
        // Without this reset the map would live until the fixture's destructor, past the base
        // class's TearDown.
        map.reset();
        ScreenTest::TearDown();
    }

    void OpenMap()
    {
        map = std::make_unique<PZMap>();
        map->setGameMode(GameModeNormal);
        setGems(100);
    }
    void setGems(int gems)
    {
        PlayerWallet& wallet = map->getWallet();
        // addGems takes a difference, so the wallet ends at exactly this number whatever it held:
        // from 100, setGems(4) adds -96.
        wallet.addGems(gems - wallet.gems);
    }
    // The level is the index of the last step bought: -1 for none, 0 after the first, 2 once all
    // three steps of upgrade 1 are bought.
    int level(int id) { return map->getProgress().getUpgradeLevel(id); }
    static math::Point2 centreOf(const HUDWindow& window, const wchar_t* name)
    {
        const math::RectF& r = window.findButton(name)->mRect;
        return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
    }
    static void click(HUDWindow& window, const wchar_t* name)
    {
        const math::Point2 at = centreOf(window, name);
        // An empty answer means the window dealt with the click itself. The reset button answers
        // with its name, so it cannot be clicked through this helper.
        EXPECT_EQ(window.onClick(static_cast<int>(at.x), static_cast<int>(at.y)), L"");
    }

    std::unique_ptr<PZMap> map;
};

TEST_F(ShopTest, FivePlatesScrollByTheArrowsAndTheWheel)
{
    HUDShopWindow shop(*map, false);
    ASSERT_EQ(shop.plates.size(), 5u);
    EXPECT_TRUE(shop.scrollBar->container->IsVisible());
    EXPECT_TRUE(shop.findButton(L"down_in")->mVisible);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shop.plates[i]->root->GetPosition().y, 205.0f + 99.0f * static_cast<float>(i));

    click(shop, L"down_in");
    click(shop, L"down_in");
    EXPECT_FLOAT_EQ(shop.content->GetPosition().y, -105.0f) << "position 0.5: (5 - 3) * 52.5";
    EXPECT_FLOAT_EQ(shop.scrollBar->sliderY(), 262.0f + 117.0f);

    // Positive turns scroll up. The next turn shows that 512 covers half the range, so 2048 asks
    // for far more than the 0.5 left and has to be held at 0.
    shop.onWheel(2048);
    EXPECT_FLOAT_EQ(shop.scrollBar->position, 0.0f) << "the wheel stops at the top";
    shop.onWheel(-512);
    EXPECT_FLOAT_EQ(shop.scrollBar->position, 0.5f);

    // The position is 0.5 at this point, so the 0 below shows that changing the tab also takes the
    // scroll back to the top.
    shop.showTab(1);
    EXPECT_EQ(shop.plates.size(), 1u);
    EXPECT_FALSE(shop.scrollBar->container->IsVisible());
    EXPECT_FALSE(shop.findButton(L"down_in")->mVisible);
    EXPECT_EQ(shop.scrollBar->position, 0.0f);
    shop.onWheel(-512);
    EXPECT_EQ(shop.content->GetPosition().y, 0.0f) << "one plate does not scroll";
}

TEST_F(ShopTest, TheBuyBandLiesOnTheDrawnButton)
{
    HUDShopWindow shop(*map, false);
    const ShopItemPlate& first = *shop.plates.at(0);
    const ShopItemPlate& second = *shop.plates.at(1);
    struct Case
    {
        int x, y;
        bool hits;
    } cases[] = {{kButtonX, kButtonY, true},
                 {kButtonLeft + 6, kButtonY, true},
                 {kButtonLeft + 5, kButtonY, false},
                 {kButtonRight - 6, kButtonY, true},
                 {kButtonRight - 5, kButtonY, false},
                 {kButtonX, kButtonTop + 6, true},
                 {kButtonX, kButtonTop + 5, false},
                 {kButtonX, kButtonBottom - 5, false},
                 {kButtonRight + 20, kButtonY, false}}; // one button width to the right
    // The band lies 6 pixels inside the drawn edges: x 706 and 814 hit while 705 and 815 miss, y
    // 244 hits while 243 and 287 miss. The second plate lies 99 lower, so the same points moved
    // down by 99 must give the same answers there.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(first.hitsBuyButton(c.x, c.y), c.hits);
        EXPECT_EQ(second.hitsBuyButton(c.x, c.y + 99), c.hits);
    }
}

TEST_F(ShopTest, AReleaseOnTheBuyButtonBuysTheNextStepAndThePurchaseSurvivesARestart)
{
    {
        // The inner block destroys the window before the map it was built on is reset.
        HUDShopWindow shop(*map, false);
        ShopItemPlate& plate = *shop.plates.at(0);
        EXPECT_FALSE(plate.stars[0]->IsVisible());
        shop.onMouseDown(kButtonX, kButtonY);
        shop.onMouseUp(kButtonX, kButtonY);
        // The first step costs 10, so 100 gems become 90, one star is lit and the price moves on
        // to the second step's 20.
        EXPECT_EQ(level(1), 0);
        EXPECT_EQ(map->getWallet().gems, 90);
        EXPECT_TRUE(plate.stars[0]->IsVisible());
        EXPECT_FALSE(plate.stars[1]->IsVisible());
        EXPECT_EQ(plate.priceText->GetText(), L"20");
    }
    // The store is dropped without saving at exit: only what the purchase wrote counts.
    map.reset();
    file::Profiles::Existing()->SetOtherInstanceRunning(true);
    delete file::Profiles::Existing();
    // OpenMap would set the gems to 100 and hide the 90 that was stored, so the map is made
    // directly.
    map = std::make_unique<PZMap>();
    EXPECT_EQ(level(1), 0);
    EXPECT_EQ(map->getProgress().getGems(), 90);
}

TEST_F(ShopTest, ATooDearStepOrAFinishedUpgradeSellsNothing)
{
    // 4 gems are fewer than the first step's 10. They are set before the window is made, so its
    // plates start out too dear without a refresh.
    setGems(4);
    // The second argument chooses the way out: true shows return_ac and hides back_ac.
    HUDShopWindow shop(*map, true);
    EXPECT_TRUE(shop.findButton(L"return_ac")->mVisible);
    EXPECT_FALSE(shop.findButton(L"back_ac")->mVisible);
    ShopItemPlate& plate = *shop.plates.at(0);
    EXPECT_FALSE(plate.affordable);
    EXPECT_FLOAT_EQ(plate.priceText->GetColor().g, 0.44f);
    EXPECT_FALSE(plate.buy());
    EXPECT_EQ(level(1), -1);
    EXPECT_EQ(map->getWallet().gems, 4);

    // Level 0 is already the last step of upgrade 2, which has just one. The level is set behind
    // the window's back, so refresh has to bring the plates up to date.
    map->getProgress().setUpgradeLevel(2, 0);
    shop.refresh();
    ShopItemPlate& single = *shop.plates.at(1);
    EXPECT_TRUE(single.maxed);
    for (int i = 0; i < ShopItemPlate::kSingleStepStars; ++i)
        EXPECT_TRUE(single.stars[i]->IsVisible()) << "a one-step upgrade lights six stars";
    EXPECT_FALSE(single.buyIdle->IsVisible());
    EXPECT_FALSE(single.priceText->IsVisible());
}

TEST_F(ShopTest, APressOnTheScrollStripThatMovesNeverBuys)
{
    HUDShopWindow shop(*map, false);
    // x 870 lies right of the button's edge at 820. The press starts on the strip, so the release
    // over the buy button ends a drag and must not count as a purchase.
    shop.onMouseDown(870, 300);
    shop.onMouseMove(kButtonX, kButtonY);
    shop.onMouseUp(kButtonX, kButtonY);
    EXPECT_EQ(level(1), -1);
    EXPECT_EQ(map->getWallet().gems, 100);
    EXPECT_EQ(shop.dragState, 0);
    shop.onMouseDown(kButtonX, kButtonY);
    shop.onMouseUp(kButtonX, kButtonY);
    EXPECT_EQ(level(1), 0) << "the next release buys again";
}

TEST_F(ShopTest, WhileTheTutorialBlocksTheShopOnlyBuyingWorks)
{
    HUDShopWindow shop(*map, false);
    map->getHud().blockShop = 1;
    const math::Point2 down = centreOf(shop, L"down_in");
    // A blocked arrow answers with the same empty string as a working one, so the unmoved scroll
    // position is the real check.
    EXPECT_EQ(shop.onClick(static_cast<int>(down.x), static_cast<int>(down.y)), L"");
    EXPECT_EQ(shop.scrollBar->position, 0.0f);
    const math::Point3 spells = shop.tabs->tabButtons[1]->root->GetPosition();
    shop.onMouseDown(static_cast<int>(spells.x), static_cast<int>(spells.y) - 10);
    EXPECT_EQ(shop.currentTab, 0);
    EXPECT_EQ(shop.plates.size(), 5u);
    shop.onMouseDown(kButtonX, kButtonY);
    shop.onMouseUp(kButtonX, kButtonY);
    EXPECT_EQ(level(1), 0);
}

TEST_F(ShopTest, HardcoreSellsNothingAndSaysWhy)
{
    // Level 1 means two steps are bought and the third costs 30. 100 gems would pay for it, so the
    // refusal below comes from the mode and not from the price.
    map->getProgress().setUpgradeLevel(1, 1);
    map->setGameMode(GameModeHardcore);
    {
        HUDShopWindow shop(*map, true);
        ASSERT_TRUE(shop.noticeText);
        EXPECT_FALSE(shop.noticeText->GetText().empty());
        ShopItemPlate& plate = *shop.plates.at(0);
        EXPECT_FALSE(plate.buyIdle->IsVisible());
        shop.onMouseUp(kButtonX, kButtonY);
        EXPECT_FALSE(plate.buy());
    }
    map->setGameMode(GameModeNormal);
    EXPECT_EQ(level(1), 1) << "the stored level is kept";
    EXPECT_EQ(map->getWallet().gems, 100);
    EXPECT_EQ(map->getProgress().getGems(), 100);
    HUDShopWindow normal(*map, false);
    EXPECT_FALSE(normal.noticeText);
}

TEST_F(ShopTest, ConfirmingTheResetRefundsEveryGemSpentAndTheShopShowsItUnbought)
{
    map->getProgress().setUpgradeLevel(1, 2);
    map->getProgress().setUpgradeLevel(2, 0);
    setGems(7);
    HUD& hud = map->getHud();
    hud.windows.push_back(std::make_unique<HUDShopWindow>(*map, false));
    // The HUD owns the window through a unique_ptr, so this reference stays good when the vector
    // grows and moves its pointers.
    auto& shop = static_cast<HUDShopWindow&>(*hud.windows.back());
    EXPECT_EQ(shop.onClick(static_cast<int>(centreOf(shop, L"reset_premium_points").x),
                           static_cast<int>(centreOf(shop, L"reset_premium_points").y)),
              L"reset_premium_points");
    EXPECT_EQ(map->getScreenState(), ScreenUpgradeResetQuestion);
    ASSERT_EQ(hud.pendingWindows.size(), 1u);
    // The click only queues the question. No HUD update runs in this test, so it is moved onto the
    // open windows by hand; the clear then removes the emptied pointer left behind.
    hud.windows.push_back(std::move(hud.pendingWindows.back()));
    hud.pendingWindows.clear();

    EXPECT_FALSE(map->onUpgradeResetRelease(L"ok"));
    EXPECT_EQ(map->getScreenState(), ScreenShop);
    EXPECT_EQ(hud.topWindow(), &shop) << "the question is closed";
    // Upgrade 1 at level 2 cost 10 + 20 + 30 = 60 and upgrade 2 at level 0 cost 5, so 65 gems come
    // back on top of the 7.
    EXPECT_EQ(map->getWallet().gems, 7 + 65);
    EXPECT_EQ(map->getProgress().getGems(), 7 + 65);
    EXPECT_EQ(level(1), -1);
    EXPECT_EQ(level(2), -1);
    EXPECT_FALSE(shop.plates.at(0)->stars[0]->IsVisible());
    // Both levels are -1 by now, so a second refund has nothing to pay back.
    map->refundUpgrades();
    EXPECT_EQ(map->getWallet().gems, 72) << "nothing is refunded twice";
}
}
}
