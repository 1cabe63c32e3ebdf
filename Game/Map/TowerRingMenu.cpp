/*
 * Runs the ring of choices around a map spot or tower: building, buying the spot, upgrading or
 * selling. One of the setup methods fills the entries and sets the kind, which later decides the
 * prices and icons shown. update moves the menu through opening, open and closing, and
 * animationFactor turns that timer into a scale for entryPosition. hitTest lays the entries out
 * anew around the current centre before it compares distances, so the angles follow a centre that
 * has moved.
 */
#include "Game/Map/TowerRingMenu.h"

#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Combat/UpgradeCatalogue.h"
#include "Game/Content/AttributedString.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZSpot.h"
#include "Game/Sound/SoundTags.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zv
{
namespace
{
// The menu's angles use this value of pi, so entries sit where players
// are used to them.
constexpr float kPi = 3.14f;

void playSound(const wchar_t* tag)
{
    // Without an existing SoundTags object the menu works silently.
    if (SoundTags* tags = SoundTags::Existing())
        (void)tags->PlaySound(tag); // a tag without a sound plays nothing
}

// Upgrades are applied to a copy, so the shared row keeps its base stats and applying them again
// for another menu does not add up.
std::unique_ptr<PZProto> upgradedCopy(const PZProto& row, UpgradeCatalogue& upgrades)
{
    auto copy = std::make_unique<PZProto>();
    copy->assignStats(row);
    upgrades.applyToProto(*copy);
    return copy;
}

// The place a base tower type keeps in a centred menu, or -1.
float pinnedAngle(const RingMenuItem& item)
{
    // Zero degrees is a real place, so -1 stands for none and layout tests for zero or more.
    if (!item.prototype || item.prototype->type != 1)
        return -1.0f;
    switch (item.prototype->id)
    {
    case 10000:
        return 270.0f;
    case 20000:
        return 180.0f;
    case 30000:
        return 0.0f;
    case 40000:
        return 90.0f;
    default:
        return -1.0f;
    }
}
}

// Defined here, where PZProto is a complete type, which destroying a std::unique_ptr to it
// requires.
RingMenuItem::RingMenuItem() = default;
RingMenuItem::~RingMenuItem() = default;

TowerRingMenu::TowerRingMenu()
{
    playSound(L"context_in");
}

TowerRingMenu::~TowerRingMenu() = default;

// Each item has its own allocation, so the returned reference stays valid while more items are
// added.
RingMenuItem& TowerRingMenu::addItem(int index, int id)
{
    auto item = std::make_unique<RingMenuItem>();
    item->index = index;
    item->id = id;
    entries.push_back(std::move(item));
    return *entries.back();
}

void TowerRingMenu::setupBuildMenu(PZFrameEntry& frame, const PZProtoStore& store, UpgradeCatalogue& upgrades,
                                   UpgradeContext& context)
{
    kind = BuildMenu;
    spotFrame = &frame;
    startAngle = 90.0f;
    endAngle = 270.0f;
    radius = kRadius;
    int index = 1;
    for (const auto& row : store.protos())
    {
        if (row->type != 1 || !context.isUnlockedAtCurrentLevel(row->id))
            continue;
        // The index advances for accepted rows alone, so locked types leave no gaps in the
        // numbering.
        RingMenuItem& item = addItem(index++, row->id);
        item.prototype = upgradedCopy(*row, upgrades);
        item.price = item.prototype->cost;
    }
}

void TowerRingMenu::setupBuySpotMenu(PZFrameEntry& frame, const PZSpot& spot)
{
    kind = BuySpotMenu;
    spotFrame = &frame;
    RingMenuItem& item = addItem(1, kRingBuyId);
    item.angle = 90.0f;
    item.labelText = spotPriceLabel(spot.costGold, spot.costReal);
}

void TowerRingMenu::setupTowerMenu(PZTower& owner, PZFrameEntry* frame, UpgradeCatalogue& upgrades,
                                   UpgradeContext& context)
{
    kind = TowerMenu;
    tower = &owner;
    spotFrame = frame;
    startAngle = 0.0f;
    endAngle = 360.0f;
    towerLevel = upgradedCopy(owner.currentLevel(), upgrades);
    // The sell entry comes first and has no prototype, which is how iconName recognises it.
    addItem(0, kRingSellId);
    const PZProto& type = owner.getType();
    // Tier steps come before the choice of a next level: while some remain, the menu offers just
    // the sale and one step. Its price is the type's tierCost, which shownPrice reads from the
    // prototype.
    if (owner.tierCount < type.tierUpdates)
    {
        kind = TierMenu;
        RingMenuItem& item = addItem(1, kRingBuyId);
        item.prototype = std::make_unique<PZProto>();
        item.prototype->assignStats(type);
        return;
    }
    std::vector<std::unique_ptr<PZProto>> kept;
    // Levels that require less than the tower's present level are already behind it and are left
    // out.
    for (const auto& child : type.children)
        if (child->require >= owner.level && context.isUnlockedAtCurrentLevel(child->id))
            kept.push_back(upgradedCopy(*child, upgrades));
    // These pointers refer to the copies themselves, not to the slots in kept, so they stay valid
    // when the loop below moves ownership into the items.
    std::vector<const PZProto*> levels;
    for (const auto& copy : kept)
        levels.push_back(copy.get());
    int index = 1;
    for (auto& copy : kept)
    {
        RingMenuItem& item = addItem(index++, copy->id);
        // A level further ahead costs the whole way there. With the tower at level 1, level 2
        // requiring 1 for 100 and level 3 requiring 2 for 150, the entry for level 3 costs 100 +
        // 150 = 250. The price has to be taken before the copy is moved away.
        item.price = copy->require == owner.level ? copy->cost
                                                   : getChainPrice(owner.level, levels, copy->require) + copy->cost;
        item.prototype = std::move(copy);
    }
}

void TowerRingMenu::update(float dt)
{
    timer += dt;
    if (timer <= kAnimationSeconds)
        return;
    if (state == Opening)
    {
        timer = 0.0f;
        state = Open;
    }
    else if (state == Closing)
    {
        // The end of closing is told by alive, not by the state, which goes back to Open; hitTest
        // therefore tests both.
        alive = false;
        state = Open;
    }
}

void TowerRingMenu::close()
{
    // A repeated call must not restart the animation or play the sound again.
    if (state == Closing)
        return;
    playSound(L"context_out");
    state = Closing;
    timer = 0.0f;
}

bool TowerRingMenu::isEdgeLayout() const
{
    return centreY < 150.0f || centreY > 650.0f || centreX < 150.0f || centreX > 874.0f;
}

float TowerRingMenu::animationFactor() const
{
    // The scale grows from 0 to 1 while opening and shrinks back while closing: a quarter of the
    // way through, it is 0.25 and 0.75. In the open state the timer runs on without effect.
    switch (state)
    {
    case Opening:
        return timer / kAnimationSeconds;
    case Closing:
        return 1.0f - timer / kAnimationSeconds;
    default:
        return 1.0f;
    }
}

void TowerRingMenu::layout()
{
    const bool edge = isEdgeLayout();
    if (edge)
    {
        // Near the bottom or right limit alone, the order is turned round. layout runs on each hit
        // test, so the check is made once; reversing again would undo it.
        if (!reverseChecked && centreY > 150.0f && centreX > 150.0f)
        {
            std::reverse(entries.begin(), entries.end());
            reversed = true;
        }
        reverseChecked = true;
        // Later rules win: a corner takes the side rule.
        if (centreY < 150.0f)
            startAngle = 270.0f, endAngle = 450.0f;
        if (centreY > 650.0f)
            startAngle = 90.0f, endAngle = 270.0f;
        if (centreX < 150.0f)
            startAngle = 0.0f, endAngle = 180.0f;
        if (centreX > 874.0f)
            startAngle = 180.0f, endAngle = 360.0f;
    }
    const int n = static_cast<int>(entries.size());
    // An edge arc uses both of its ends, so n entries have n - 1 gaps: three over 0 to 180 stand
    // at 0, 90 and 180. On a full circle the end meets the start, so four over 360 take n gaps and
    // stand at 0, 90, 180 and 270. A single edge entry has no gap and stays at the start angle.
    const int divisor = edge ? n - 1 : n;
    const float step = divisor != 0 ? (endAngle - startAngle) / static_cast<float>(divisor) : 0.0f;
    for (int i = 0; i < n; ++i)
    {
        RingMenuItem& item = *entries[i];
        item.angle = startAngle + static_cast<float>(i) * step;
        // Fixed places would fall outside the arc near an edge, so they apply to the centred
        // layout alone.
        const float pinned = edge ? -1.0f : pinnedAngle(item);
        if (pinned >= 0.0f)
            item.angle = pinned;
    }
}

math::Point2 TowerRingMenu::entryPosition(const RingMenuItem& item, float animation) const
{
    // The animation scales the radius, so entries slide out from the centre and back. Sine goes to
    // x and cosine to y, so angle 0 lies towards larger y and 90 towards larger x.
    const float r = kRadius * (isEdgeLayout() ? kEdgeRadiusFactor : 1.0f) * animation;
    const float a = item.angle * kPi / 180.0f;
    return {centreX + std::sin(a) * r, centreY + std::cos(a) * r};
}

int TowerRingMenu::hitTest(float x, float y)
{
    hoveredEntry = nullptr;
    // Clicks count only while the menu stands still, which is why full-size positions are used
    // below.
    if (entries.empty() || state != Open || !alive)
        return -1;
    layout();
    for (const auto& item : entries)
    {
        const math::Point2 at = entryPosition(*item, 1.0f);
        // Where entries overlap, the first in list order wins.
        if (std::hypot(at.x - x, at.y - y) < kHitDistance)
        {
            hoveredEntry = item.get();
            return item->id;
        }
    }
    return -1;
}

const RingMenuItem* TowerRingMenu::findItem(int id) const
{
    for (const auto& item : entries)
        if (item->id == id)
            return item.get();
    return nullptr;
}

float TowerRingMenu::getItemPrice(int id) const
{
    const RingMenuItem* item = findItem(id);
    return item ? item->price : 0.0f;
}

float TowerRingMenu::shownPrice(const RingMenuItem& item) const
{
    return kind == TierMenu && item.prototype ? item.prototype->tierCost : item.price;
}

std::string TowerRingMenu::priceLabel(const RingMenuItem& item) const
{
    // The cast cuts off fractions, so 99.9 shows as $99.
    return "$" + std::to_string(static_cast<int>(shownPrice(item)));
}

std::string TowerRingMenu::iconName(const RingMenuItem& item) const
{
    if (!item.prototype)
        return kind == BuySpotMenu ? "ui/buy" : "ui/sell";
    // The tier step shows the tier it buys: the first as level 2, the second as level 3.
    if (kind == TierMenu && item.id == kRingBuyId)
        return tower && tower->tierCount >= 1 ? "ui/lvl3" : "ui/lvl2";
    static const std::map<int, const char*> kTowerIcons = {
        {10000, "ui/tower_01"}, {10001, "ui/tower_01"}, {10002, "ui/tower_01"}, {10100, "ui/tower_03"},
        {10200, "ui/tower_02"}, {20000, "ui/tower_05"}, {20001, "ui/tower_05"}, {20002, "ui/tower_05"},
        {20100, "ui/tower_04"}, {20200, "ui/tower_06"}, {30000, "ui/tower_09"}, {30001, "ui/tower_09"},
        {30002, "ui/tower_09"}, {30100, "ui/tower_11"}, {30200, "ui/tower_10"}, {40000, "ui/tower_08"},
        {40001, "ui/tower_08"}, {40002, "ui/tower_08"}, {40100, "ui/tower_12"}, {40200, "ui/tower_07"}};
    const auto found = kTowerIcons.find(item.id);
    return found != kTowerIcons.end() ? found->second : "";
}

// Icons keep the order of the addons, and addons without an icon are skipped. Names that share an
// icon, such as aim and aimed, each add it.
std::vector<std::string> attributeIcons(const PZProto& proto)
{
    static const std::map<std::string, const char*> kAttributeIcons = {
        {"dot", "ui/acid_01"},        {"aimed", "ui/beam_01"},     {"aim", "ui/beam_01"},
        {"splash", "ui/aoe_01"},      {"firesplash", "ui/burn_01"}, {"stun", "ui/dazed_01"},
        {"towerBoost", "ui/hammer_01"}, {"goldIncome", "ui/money_01"}, {"teleportEnemy", "ui/portal_01"},
        {"air", "ui/wing_01"},        {"stars1", "ui/might_01"},   {"stars2", "ui/might_02"},
        {"showInvisible", "ui/showInvisible_01"}};
    std::vector<std::string> icons;
    for (const std::string& addon : proto.addonsList)
        if (const auto found = kAttributeIcons.find(addon); found != kAttributeIcons.end())
            icons.push_back(found->second);
    return icons;
}

// A zero part is left out: 50 and 3 give "$50; #3", 0 and 3 give "#3", and two zeros give an empty
// text.
std::string spotPriceLabel(int gold, int gems)
{
    std::string text;
    if (gold != 0)
        text = "$" + std::to_string(gold);
    if (gems != 0)
    {
        if (!text.empty())
            text += "; ";
        text += "#" + std::to_string(gems);
    }
    return text;
}

// The cost of climbing from fromLevel up to and including toLevel. With level 2 requiring 1 for
// 100, level 3 requiring 2 for 150 and level 4 requiring 3 for 200, going from 1 to 4 adds 200,
// 150 and 100, which is 450. A gap, a loop or an empty list gives 0 and drops the partial sum.
float getChainPrice(int fromLevel, const std::vector<const PZProto*>& levels, int toLevel)
{
    // Each step walks back one level; a path longer than the list is a loop.
    float total = 0.0f;
    int wanted = toLevel;
    for (size_t steps = 0; steps < levels.size(); ++steps)
    {
        const auto found = std::find_if(levels.begin(), levels.end(),
                                        [wanted](const PZProto* level) { return level->levelid == wanted; });
        if (found == levels.end())
            return 0.0f;
        total += (*found)->cost;
        if ((*found)->require == fromLevel)
            return total;
        wanted = (*found)->require;
    }
    return 0.0f;
}
}
