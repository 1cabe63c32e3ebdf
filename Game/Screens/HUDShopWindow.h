#pragma once

// The shop, where gems buy permanent upgrades: the catalogue's three
// sections as tabs, the unlocked upgrades of the shown section as a
// scrolling list of plates (icon, name, one star per step, the next step's
// description and its price), a scroll bar with arrows and the wheel, and a
// reset button that asks whether to refund every upgrade. Buying raises the
// upgrade one step in the profile and takes the price from the wallet;
// hardcore has no upgrades, so there nothing is sold and the screen says why.
// Its buttons' consequences are the dispatcher's: "back_ac", "return_ac",
// "reset_premium_points" (which also opens the reset question).

#include "Core/Math/Point.h"
#include "Game/Screens/HUDWindow.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace layer
{
class ImageLayer;
class Layer;
class TextLayer;
}

namespace zv
{
class PZMap;
class ScrollBar;
class TabStrip;
struct UpgradeDefinition;

class ShopItemPlate
{
public:
    static constexpr size_t kStarSlots = 10;
    // An upgrade of one step shows this many stars, all lit once bought.
    static constexpr int kSingleStepStars = 6;

    // The plate of one upgrade, its layers placed relative to the plate's
    // background "item_plate/Layer_1"; refreshed at once.
    ShopItemPlate(PZMap& map, file::ImageContainer& layout, const UpgradeDefinition& definition);
    ~ShopItemPlate();
    ShopItemPlate(const ShopItemPlate&) = delete;
    ShopItemPlate& operator=(const ShopItemPlate&) = delete;

    // Stars, price, affordability and description from the profile.
    void refresh();
    // One step more when it exists and the gems pay for it; never in
    // hardcore. Then the shop re-reads every plate. True when bought.
    bool buy();
    // The point lies on the buy button as drawn (5 pixels inside its
    // edges), within the list's visible band.
    bool hitsBuyButton(int x, int y) const;
    void onMouseMove(int x, int y);
    // A release on the buy button buys.
    void onMouseUp(int x, int y);
    // The buy button grows while pointed at.
    void update(float dt);
    // Where the plate's top-left corner is drawn, the list's scroll included.
    math::Point2 canvasPosition() const;

    int upgradeId = 0;
    bool affordable = false;
    float buttonScale = 1.0f;
    int buttonHover = 0;
    bool maxed = false;
    // root is the background and parent of everything else.
    std::unique_ptr<layer::ImageLayer> root;
    std::unique_ptr<layer::ImageLayer> clearStars;
    std::array<std::unique_ptr<layer::ImageLayer>, kStarSlots> stars;
    std::unique_ptr<layer::ImageLayer> buyActive;
    std::unique_ptr<layer::ImageLayer> buyIdle;
    std::unique_ptr<layer::Layer> buyButton; // carries the hover zoom
    std::unique_ptr<layer::ImageLayer> gemIcon;
    std::unique_ptr<layer::TextLayer> priceText;
    std::unique_ptr<layer::TextLayer> descriptionText;
    std::unique_ptr<layer::TextLayer> nameText;
    std::unique_ptr<layer::ImageLayer> icon;

private:
    int level() const;
    bool canBuy() const;

    PZMap& mMap;
    const UpgradeDefinition& mDefinition; // the catalogue's, which outlives the shop
    math::Point2 mBuySize;
};

class HUDShopWindow : public HUDWindow
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/shop";
    static constexpr int kSections = 3;
    static constexpr float kPlateSpacing = 99.0f;
    // The list scrolls this far per plate beyond the three that fill the view.
    static constexpr float kScrollPerPlate = 105.0f;
    // The scroll strip: a press here and a move after it make a drag.
    static constexpr int kStripLeft = 865;
    static constexpr int kStripRight = 909;
    static constexpr int kStripTop = 201;
    static constexpr int kStripBottom = 619;

    // Reads "pz/shop" (kept open), shows "return_ac" after a level and
    // "back_ac" from the menus, builds the tabs (a section's tab is enabled
    // when one of its upgrades is unlocked) and shows the first section.
    HUDShopWindow(PZMap& map, bool fromLevel);
    ~HUDShopWindow() override;

    // The base, the list, the scroll bar, header and footer, the buttons
    // again over them, the tabs, the caption and the gem count.
    void draw(render::Graphics* graphics) override;
    // The buttons' and the tabs' zoom, the plates, the gem count. The
    // window clock does not run.
    void update(float dt) override;
    void refresh() override;
    void onMouseMove(int x, int y) override;
    // Unless the press made a drag, a release on a buy button buys.
    void onMouseUp(int x, int y) override;
    // The strip, the scroll bar and the tabs (not while the tutorial
    // blocks the shop), then every plate refreshed.
    void onMouseDown(int x, int y) override;
    // With five plates or more the list scrolls by delta / 1024.
    void onWheel(int delta) override;
    // Empty while the tutorial blocks the shop; the arrows scroll by a
    // quarter (answering empty); the reset button opens the question.
    std::wstring onClick(int x, int y) override;

    // Rebuilds the plates of a section: the list back at the top.
    void showTab(int index);
    // The list for a scroll position 0..1.
    void scrollTo(float position);

    int fromLevel = 0;
    int currentTab = 0;
    int dragState = 0; // 0 idle, 1 a press on the scroll strip, 2 moved since
    std::vector<std::unique_ptr<ShopItemPlate>> plates; // top to bottom
    std::unique_ptr<TabStrip> tabs;
    std::unique_ptr<ScrollBar> scrollBar;
    std::unique_ptr<layer::Layer> content; // parent of the plates; moved up to scroll
    std::unique_ptr<layer::ImageLayer> header;
    std::unique_ptr<layer::ImageLayer> footer;
    std::unique_ptr<layer::TextLayer> captionText;
    std::unique_ptr<layer::TextLayer> gemsText;
    // In hardcore only: why nothing is for sale; drawn over the footer.
    std::unique_ptr<layer::TextLayer> noticeText;

private:
    bool shopBlocked() const;
    // The unlocked upgrades of a section, catalogue order.
    std::vector<const UpgradeDefinition*> unlockedUpgrades(int section) const;
    void showGems();
    void scrollBy(float amount);

    PZMap& mMap;
};
}
