#pragma once

// The circular menu opened on a build spot or a tower: its entries (tower
// types to build, the purchase of a spot, or selling with the tower's
// upgrade levels or one tier step), their layout on an arc around the spot,
// the open and close animation and the hit test of an entry.

#include "Core/Math/Point.h"
#include "Core/Resource/ResourcePtr.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render
{
class Graphics;
class Image;
}

namespace zv
{
class AttributedString;
class PZFrameEntry;
class PZProto;
class PZProtoStore;
class PZSpot;
class PZTower;
class UpgradeCatalogue;
class UpgradeContext;

// Entry ids that are not prototype or level ids.
constexpr int kRingSellId = 0;
constexpr int kRingBuyId = 1; // the spot purchase, or one tier step

struct RingMenuItem
{
    RingMenuItem();
    ~RingMenuItem();

    std::string labelText; // the buy-spot price, empty otherwise
    float angle = 0.0f;    // degrees, set by the layout
    int id = 0;
    int index = 0;
    float price = 0.0f;
    std::unique_ptr<PZProto> prototype; // with the player's upgrades; null for sell and buy
    std::unique_ptr<AttributedString> priceLabel; // built at the first draw, rebuilt when its text changes
};

// What drawing the menu reads from the battlefield.
struct RingMenuLook
{
    std::function<render::Image*(const std::string&)> image; // a picture of "pz/ui" by name, or null
    resource::ResourcePtr font;                                // a render::Font, of the price labels
    int gold = 0;
    int gems = 0;
};

class TowerRingMenu
{
public:
    enum State : int
    {
        Opening = 0,
        Open = 2,
        Closing = 3,
    };
    enum Kind : int
    {
        TowerMenu = 0,
        BuildMenu = 1,
        BuySpotMenu = 2,
        TierMenu = 3,
    };
    static constexpr float kRadius = 80.0f;
    static constexpr float kEdgeRadiusFactor = 1.3f;
    static constexpr float kAnimationSeconds = 0.2f;
    static constexpr float kHitDistance = 32.0f;

    // Opening, arc 0 to 360; plays "context_in".
    TowerRingMenu();
    ~TowerRingMenu();
    TowerRingMenu(const TowerRingMenu&) = delete;
    TowerRingMenu& operator=(const TowerRingMenu&) = delete;

    // The tower types of the store unlocked at the level, each an upgraded copy.
    void setupBuildMenu(PZFrameEntry& frame, const PZProtoStore& store, UpgradeCatalogue& upgrades,
                        UpgradeContext& context);
    // One entry whose label is the spot's price.
    void setupBuySpotMenu(PZFrameEntry& frame, const PZSpot& spot);
    // Sell, then one tier step or the reachable upgrade levels with their chain prices.
    void setupTowerMenu(PZTower& tower, PZFrameEntry* frame, UpgradeCatalogue& upgrades, UpgradeContext& context);
    RingMenuItem& addItem(int index, int id);

    // The open and close animation, with the unscaled step.
    void update(float dt);
    // Unless already closing: plays "context_out" and starts closing.
    void close();
    // Only while open: the id of the first entry less than 32 px from the
    // point, or -1; remembers it as the hovered entry.
    int hitTest(float x, float y);
    // The price of the first entry with the id; 0 when none.
    float getItemPrice(int id) const;
    const RingMenuItem* findItem(int id) const;

    // Drawing (TowerRingMenuDraw.cpp), only while alive: the range preview,
    // the tower above it, then every entry's icon, attribute icons and price
    // at its place on the arc, faded with the animation. A menu without
    // entries ends here.
    void draw(render::Graphics& graphics, const RingMenuLook& look);
    // The range disc "ui/radius" with its circle and pulse, not while
    // closing: the hovered tower type of a build menu, or the tower of a
    // tower menu (the hovered level, else its own).
    void drawRangePreview(render::Graphics& graphics, const RingMenuLook& look);

    // Lays the entries out on their arc for the current centre.
    void layout();
    // Where an entry sits with the radius factor given (the animation's or 1).
    math::Point2 entryPosition(const RingMenuItem& item, float animation) const;
    // 1 while open, the share of the animation while opening or closing.
    float animationFactor() const;
    bool isEdgeLayout() const;
    // The price an entry with a prototype shows: the tier cost in a tier
    // menu, the entry's price otherwise.
    float shownPrice(const RingMenuItem& item) const;
    // The price label of an entry with a prototype: "$" and the shown price.
    std::string priceLabel(const RingMenuItem& item) const;
    // The frame of "pz/ui" an entry shows: the tier step (by the tier it
    // buys), the tower level's icon, or buy and sell; empty for an id
    // without an icon.
    std::string iconName(const RingMenuItem& item) const;

    std::vector<std::unique_ptr<RingMenuItem>> entries; // layout order
    int state = Opening;
    float timer = 0.0f;
    bool reversed = false;
    bool reverseChecked = false; // the edge reversal is decided once per menu
    int kind = TowerMenu;
    int hoveredId = -1;
    const RingMenuItem* hoveredEntry = nullptr;
    PZTower* tower = nullptr;          // not owned
    std::unique_ptr<PZProto> towerLevel; // the tower's current level with the player's upgrades
    PZFrameEntry* spotFrame = nullptr; // not owned
    float startAngle = 0.0f;
    float endAngle = 360.0f;
    float radius = kRadius;
    float centreX = 0.0f;
    float centreY = 0.0f;
    bool alive = true;
};

// A circle of 36 straight segments around (x, y).
void drawCircle(render::Graphics& graphics, float x, float y, float r);
// The range parameter of a spot frame's spot: "radius_mult", 1 when it is 0 or absent.
float spotRadiusMult(const PZFrameEntry* spotFrame);

// The attribute icons of a prototype's addons, in addon order ("aim" counts as "aimed").
std::vector<std::string> attributeIcons(const PZProto& proto);
// The text of a spot price: "$gold", "#gems" or "$gold; #gems"; empty when free.
std::string spotPriceLabel(int gold, int gems);
// The price of upgrading from level id fromLevel up to level id toLevel
// through the rows in levels (each step's require names the one before); 0
// when the path is broken.
float getChainPrice(int fromLevel, const std::vector<const PZProto*>& levels, int toLevel);
}
