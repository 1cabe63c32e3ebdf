/*
 * Runs the upgrade shop: tabs choose a section, and each unlocked upgrade of it becomes a plate
 * hanging in one scrolled list layer. The window passes the mouse to the plates, which test their
 * own buy buttons, and a purchase changes the progress and the wallet before the plates are
 * refreshed from them. Scrolling by arrow, wheel or slider ends in scrollTo, which moves the list
 * layer. Without a layout the window has no tabs, plates or scroll bar, so the methods test for
 * these.
 */
#include "Game/Screens/HUDShopWindow.h"

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Game/Combat/UpgradeCatalogue.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Screens/ScreenLayers.h"
#include "Game/Screens/ScreenText.h"
#include "Game/Screens/ScrollBar.h"
#include "Game/Screens/TabStrip.h"
#include "Game/Sound/SoundTags.h"

#include <algorithm>

namespace zv
{
namespace
{
constexpr const wchar_t* kPlateImage = L"item_plate/Layer_1";
constexpr const wchar_t* kBuyActiveImage = L"item_plate/buy_ac";
constexpr const wchar_t* kBuyIdleImage = L"item_plate/buy_in";
constexpr float kStarDrop = 20.0f; // the star row sits this far below its layout place
// The game's fonts are drawn larger than the plate's rows: the name and the
// description are shown smaller so that both fit the plate (the description
// keeps its drawn width of 333 pixels).
constexpr float kTextWidth = 333.0f;
constexpr float kNameScale = 0.75f;
constexpr float kDescriptionScale = 0.6f;
// The buy band starts this far inside the button's edges.
constexpr float kBuyMargin = 5.0f;
// The list's visible band: a buy button scrolled out of it cannot be hit.
constexpr int kListTop = 170;
constexpr int kListBottom = 610;
const render::Color kUnaffordable{0.94f, 0.44f, 0.44f, 1.0f};
const render::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// For id 3 and the suffix "_step1" the key is "upgrade_3_step1".
std::wstring upgradeKey(int id, const std::wstring& suffix)
{
    return L"upgrade_" + decimalText(id) + suffix;
}

// Keeps the layer's z, so placing it does not alter its depth.
void placeAt(layer::Layer& layer, float x, float y)
{
    layer.SetPosition({x, y, layer.GetPosition().z});
}

void moveDown(layer::Layer& layer, float dy)
{
    const math::Point3& at = layer.GetPosition();
    placeAt(layer, at.x, at.y + dy);
}
}

// ---- One upgrade's plate ----

ShopItemPlate::ShopItemPlate(PZMap& map, file::ImageContainer& layout, const UpgradeDefinition& definition)
    : upgradeId(definition.id), mMap(map), mDefinition(definition)
{
    // The layout places images in the window, while a plate's children are placed relative to its
    // root. That is why plateOrigin is taken off the layout positions below.
    const math::Point2 plateOrigin = layoutImagePosition(layout, kPlateImage);
    const math::Point2 plateSize = layoutImageSize(layout, kPlateImage);
    LocalStrings* strings = LocalStrings::Instance();

    root = layoutImage(layout, kPlateImage);
    placeAt(*root, 0.0f, 0.0f);

    icon = layoutImage(layout, L"icons/" + definition.icon);
    // Centres the icon on y 60 whatever its height: an icon 80 high starts at y 20.
    placeAt(*icon, 35.0f, 60.0f - layoutImageSize(layout, L"icons/" + definition.icon).y / 2.0f);

    // The wrap width is divided by the scale applied next: 333 / 0.75 is 444, which is drawn 333
    // wide again.
    nameText = centredText(screenFont(ScreenFontDefault), strings->get(upgradeKey(upgradeId, L"_name")),
                           kTextWidth / kNameScale);
    nameText->SetScale({kNameScale, kNameScale, 1.0f});
    placeAt(*nameText, plateSize.x / 2.0f, 45.0f);
    nameText->AlignToPixels();

    clearStars = layoutImage(layout, L"item_plate/stars/clear_star", plateOrigin);
    moveDown(*clearStars, kStarDrop);
    const int stepCount = definition.getStepCount();
    // An upgrade with several steps has one star for each, up to kStarSlots; one with a single
    // step gets kSingleStepStars. The remaining slots stay null, which is why the loops over stars
    // test each pointer.
    const size_t starCount =
        std::min(stepCount == 1 ? static_cast<size_t>(kSingleStepStars) : static_cast<size_t>(stepCount), kStarSlots);
    for (size_t i = 0; i < starCount; ++i)
    {
        stars[i] = layoutImage(layout, L"item_plate/stars/star_0" + decimalText(static_cast<int>(i) + 1), plateOrigin);
        moveDown(*stars[i], kStarDrop);
    }

    mBuySize = layoutImageSize(layout, kBuyActiveImage);
    buyActive = layoutImage(layout, kBuyActiveImage);
    buyIdle = layoutImage(layout, kBuyIdleImage);
    // Both pictures are centred on the button layer's own origin, and that origin is put at the
    // button's centre below. The hover zoom therefore grows the button from its middle and not
    // from a corner.
    placeAt(*buyActive, -mBuySize.x / 2.0f, -mBuySize.y / 2.0f);
    const math::Point2 idleSize = layoutImageSize(layout, kBuyIdleImage);
    placeAt(*buyIdle, -idleSize.x / 2.0f, -idleSize.y / 2.0f);
    buyButton = std::make_unique<layer::Layer>();
    const math::Point2 buyAt = layoutImagePosition(layout, kBuyActiveImage);
    placeAt(*buyButton, buyAt.x - plateOrigin.x + mBuySize.x / 2.0f, buyAt.y - plateOrigin.y + mBuySize.y / 2.0f);
    buyButton->AddChild(buyIdle.get());
    buyButton->AddChild(buyActive.get());

    descriptionText = centredText(screenFont(ScreenFontSmall), L"", kTextWidth / kDescriptionScale);
    descriptionText->SetScale({kDescriptionScale, kDescriptionScale, 1.0f});
    placeAt(*descriptionText, plateSize.x / 2.0f - 90.0f, 74.0f);
    descriptionText->AlignToPixels();

    gemIcon = layoutImage(layout, L"item_plate/grem", plateOrigin);
    priceText = centredText(screenFont(ScreenFontDefault), L"", 70.0f);
    placeAt(*priceText, 650.0f, 60.0f);

    root->AddChild(icon.get());
    root->AddChild(nameText.get());
    root->AddChild(clearStars.get());
    for (const auto& star : stars)
        if (star)
            root->AddChild(star.get());
    root->AddChild(buyButton.get());
    root->AddChild(descriptionText.get());
    root->AddChild(gemIcon.get());
    root->AddChild(priceText.get());
    // refresh only ever hides the active picture, so it has to start hidden; onMouseMove is what
    // shows it.
    buyActive->SetVisible(false);
    // Runs last because it writes to texts and pictures created above.
    refresh();
}

ShopItemPlate::~ShopItemPlate() = default; // each layer leaves its parent as it is deleted

int ShopItemPlate::level() const
{
    return mMap.getProgress().getUpgradeLevel(upgradeId);
}

// Relies on maxed from the latest refresh, so that field must be set before this is asked.
bool ShopItemPlate::canBuy() const
{
    return !maxed && !isHardcore(mMap.getGameMode());
}

// A negative level means nothing is bought, and level 0 means the first step is owned. With level
// 1 of three steps, stars 0 and 1 show and step 2 is offered; with level 2 there is no step 3, so
// the plate becomes maxed. A single-step upgrade shows its stars together.
void ShopItemPlate::refresh()
{
    const int owned = level();
    const int stepCount = mDefinition.getStepCount();
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i])
            stars[i]->SetVisible(stepCount == 1 ? owned >= 0 : owned >= static_cast<int>(i));

    const int next = owned < 0 ? 0 : owned + 1;
    LocalStrings* strings = LocalStrings::Instance();
    const UpgradeStep* step = mDefinition.getStep(next);
    // Set before canBuy is called below, which reads it.
    maxed = step == nullptr;
    if (step)
    {
        // Hardcore has no upgrades: the plate shows the next step but sells nothing.
        const bool forSale = canBuy();
        buyIdle->SetVisible(forSale);
        priceText->SetVisible(forSale);
        gemIcon->SetVisible(forSale);
        priceText->SetText(decimalText(step->gemPrice));
        affordable = forSale && mMap.getProgress().getGems() >= step->gemPrice;
        // Removes a highlight left from an earlier hover; an affordable plate keeps what the
        // pointer last set.
        if (!affordable)
            buyActive->SetVisible(false);
        priceText->SetColor(affordable ? kWhite : kUnaffordable);
        descriptionText->SetText(strings->get(upgradeKey(upgradeId, L"_step" + decimalText(next))));
    }
    else
    {
        buyActive->SetVisible(false);
        buyIdle->SetVisible(false);
        priceText->SetVisible(false);
        gemIcon->SetVisible(false);
        descriptionText->SetText(strings->get(upgradeKey(upgradeId, L"_complete")));
    }
    descriptionText->AlignToPixels();
}

// Reads the level, the step and the gems again instead of relying on affordable, which dates from
// the last refresh. Returns true once the level and the gems have changed, even if saving then
// fails; that failure is only logged.
bool ShopItemPlate::buy()
{
    if (maxed)
        return false;
    bool bought = false;
    // In hardcore every upgrade reads as unbought: a purchase there would
    // overwrite the stored level and charge for it again.
    if (!isHardcore(mMap.getGameMode()))
    {
        PlayerProgress& progress = mMap.getProgress();
        const int owned = progress.getUpgradeLevel(upgradeId);
        const int next = owned < 0 ? 0 : owned + 1;
        const UpgradeDefinition* definition = mMap.getUpgradeCatalogue().findById(upgradeId);
        const UpgradeStep* step = definition ? definition->getStep(next) : nullptr;
        PlayerWallet& wallet = mMap.getWallet();
        if (step && wallet.gems >= step->gemPrice)
        {
            progress.setUpgradeLevel(upgradeId, next);
            wallet.spendGems(step->gemPrice);
            // Comes after both changes, so the plate shows the next step and compares its price
            // with the reduced gems.
            refresh();
            if (Failed(progress.save()))
                LW_LOG(L"The bought upgrade %d could not be saved to the profile store\n") << upgradeId;
            bought = true;
        }
    }
    // A purchase lowers the gems for the other plates too, so the window on top is asked to
    // refresh them. This also runs after a refused purchase, but not for a maxed plate, which
    // returned earlier.
    mMap.getHud().refreshTopWindow();
    return bought;
}

// Adds the list's scroll offset to the plate's own place: a plate at y 300 in a list moved to -120
// is at 180. One parent is enough, as the plates hang directly in the list.
math::Point2 ShopItemPlate::canvasPosition() const
{
    math::Point2 at{root->GetPosition().x, root->GetPosition().y};
    if (const layer::Layer* list = root->GetParent())
    {
        at.x += list->GetPosition().x;
        at.y += list->GetPosition().y;
    }
    return at;
}

bool ShopItemPlate::hitsBuyButton(int x, int y) const
{
    // Both edges belong to the band, so y 170 and y 610 go on to the test below.
    if (y < kListTop || y > kListBottom)
        return false;
    const math::Point2 plate = canvasPosition();
    // The offset within the plate is cut to whole pixels, so 640.5 becomes 640. The zoom is left
    // out, so the area does not grow under the pointer. For a button 120 wide the point must lie
    // strictly between left + 5 and left + 115.
    const float left = plate.x + static_cast<float>(static_cast<int>(buyButton->GetPosition().x + buyActive->GetPosition().x));
    const float top = plate.y + static_cast<float>(static_cast<int>(buyButton->GetPosition().y + buyActive->GetPosition().y));
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return left + kBuyMargin < px && px < left + mBuySize.x - kBuyMargin && top + kBuyMargin < py &&
           py < top + mBuySize.y - kBuyMargin;
}

void ShopItemPlate::onMouseMove(int x, int y)
{
    if (!canBuy())
        return;
    const bool over = hitsBuyButton(x, y);
    buttonHover = over ? 1 : 0;
    buyActive->SetVisible(over);
}

void ShopItemPlate::onMouseUp(int x, int y)
{
    if (!hitsBuyButton(x, y))
        return;
    SoundTags::PlayClick();
    (void)buy(); // a refused buy only plays the click
}

void ShopItemPlate::update(float dt)
{
    // Growing from 1 to 1.1 at 0.5 per second takes 0.2 seconds; shrinking back at 1 per second
    // takes 0.1. The limits keep a long frame from overshooting.
    buttonScale = buttonHover ? std::min(buttonScale + dt * 0.5f, 1.1f) : std::max(buttonScale - dt, 1.0f);
    buyButton->SetScale({buttonScale, buttonScale, 1.0f});
}

// ---- The shop ----

HUDShopWindow::HUDShopWindow(PZMap& map, bool fromLevelFlag) : fromLevel(fromLevelFlag ? 1 : 0), mMap(map)
{
    // Comes first because the buttons and text slots used below are filled by it. Of the two
    // way-back buttons, one is then shown and the other hidden, depending on fromLevel.
    loadLayout(kLayoutPath);
    if (PZButtonFrame* back = findButton(L"return_ac"))
        back->mVisible = fromLevel != 0;
    if (PZButtonFrame* back = findButton(L"back_ac"))
        back->mVisible = fromLevel == 0;
    mMap.setScreenState(ScreenShop);

    LocalStrings* strings = LocalStrings::Instance();
    setFont(screenFont(ScreenFontTitle));
    setText(L"caption", strings->get(L"shop"));
    // Created before the early return below, like the caption and the gem text, because draw uses
    // these three without a test.
    content = std::make_unique<layer::Layer>();

    // The key is looked up with count first, since operator[] on a missing key would insert an
    // empty slot that is then dereferenced. A layout without the slot gets a substitute rectangle.
    const math::RectF captionSlot =
        textSlots.count(L"caption") ? textSlots[L"caption"]->mRect : math::RectF{0.0f, 0.0f, 429.0f, 0.0f};
    captionText = std::make_unique<layer::TextLayer>(screenFont(ScreenFontTitle), strings->get(L"shop"), 429.0f,
                                                     0.0f, render::TextAlignCenter, true);
    captionText->SetPosition({captionSlot.x, captionSlot.y - 10.0f, 0.0f});
    const math::RectF gemsSlot = textSlots.count(L"gems") ? textSlots[L"gems"]->mRect : math::RectF{};
    gemsText = centredText(screenFont(ScreenFontTitle), L"", 200.0f);
    gemsText->SetPosition({gemsSlot.x + gemsSlot.width / 2.0f, gemsSlot.y + gemsSlot.height / 2.0f, 0.0f});

    if (isHardcore(mMap.getGameMode()))
    {
        const math::RectF noticeSlot = textSlots.count(L"notice") ? textSlots[L"notice"]->mRect : math::RectF{};
        noticeText = centredText(screenFont(ScreenFontSmall), strings->get(L"shop_hardcore"), noticeSlot.width);
        noticeText->SetPosition(
            {noticeSlot.x + noticeSlot.width / 2.0f, noticeSlot.y + noticeSlot.height / 2.0f, 0.0f});
    }

    if (!layout)
        return; // logged by loadLayout: a shop without pictures, tabs or plates
    std::vector<std::wstring> keys;
    std::vector<bool> enabled;
    for (int section = 0; section < kSections; ++section)
    {
        keys.push_back(L"shop_tab_" + decimalText(section));
        // A section without an unlocked upgrade gets a disabled tab.
        enabled.push_back(!unlockedUpgrades(section).empty());
    }
    scrollBar = std::make_unique<ScrollBar>(*layout);
    header = layoutImage(*layout, L"back_header");
    footer = layoutImage(*layout, L"back_footer");
    tabs = std::make_unique<TabStrip>(*layout, keys, enabled);
    // Needs the scroll bar made above, which it resets.
    showTab(0);
    showGems();
}

HUDShopWindow::~HUDShopWindow()
{
    plates.clear(); // before the list they hang in
}

bool HUDShopWindow::shopBlocked() const
{
    return mMap.getHud().blockShop != 0;
}

std::vector<const UpgradeDefinition*> HUDShopWindow::unlockedUpgrades(int section) const
{
    UpgradeCatalogue& catalogue = mMap.getUpgradeCatalogue();
    std::vector<const UpgradeDefinition*> all;
    catalogue.getSection(section, all);
    // The pointers lead into the catalogue and are not owned here; plates keep a reference to
    // their definition, so the catalogue must outlive them.
    std::erase_if(all, [&](const UpgradeDefinition* definition) { return !catalogue.isUnlocked(*definition, true); });
    return all;
}

void HUDShopWindow::showGems()
{
    gemsText->SetText(decimalText(mMap.getWallet().gems));
}

// Replaces the plates by those of the given section and returns the list and the scroll bar to the
// top. It does not set currentTab; the caller does.
void HUDShopWindow::showTab(int index)
{
    plates.clear();
    if (!layout)
        return;
    scrollBar->reset();
    content->SetPosition({0.0f, 0.0f, 0.0f});
    const math::Point2 first = layoutImagePosition(*layout, kPlateImage);
    for (const UpgradeDefinition* definition : unlockedUpgrades(index))
    {
        auto plate = std::make_unique<ShopItemPlate>(mMap, *layout, *definition);
        // The number of plates made so far is the row: the first stands at first.y, the third at
        // first.y + 2 * kPlateSpacing.
        plate->root->SetPosition({first.x, first.y + kPlateSpacing * static_cast<float>(plates.size()), 0.0f});
        // The list only links to the root, which the plate goes on owning.
        content->AddChild(plate->root.get());
        plates.push_back(std::move(plate));
    }
    // The bar and the arrows appear from the fifth plate on, the same limit that onWheel uses.
    const bool scrolls = plates.size() > 4;
    scrollBar->container->SetVisible(scrolls);
    for (const wchar_t* arrow : {L"down_in", L"up_in"})
        if (PZButtonFrame* button = findButton(arrow))
            button->mVisible = scrolls;
}

// Position runs from 0 at the top to 1 at the bottom. With seven plates beyondView is 4, so
// position 0.5 moves the list up by 2 * kScrollPerPlate.
void HUDShopWindow::scrollTo(float position)
{
    const float beyondView = static_cast<float>(plates.size()) - 3.0f;
    content->SetPosition({0.0f, -(beyondView * (position * kScrollPerPlate)), 0.0f});
}

void HUDShopWindow::scrollBy(float amount)
{
    if (!scrollBar)
        return;
    // Clamped before use, so a step past an end stops there. The list moves next, and the slider
    // follows the stored position.
    scrollBar->position = std::clamp(scrollBar->position + amount, 0.0f, 1.0f);
    scrollTo(scrollBar->position);
    scrollBar->syncSlider();
}

std::wstring HUDShopWindow::onClick(int x, int y)
{
    // A blocked shop answers nothing, and the buttons do not even see the click.
    if (shopBlocked())
        return {};
    const std::wstring name = HUDWindow::onClick(x, y);
    if (name == L"down_in" || name == L"up_in")
    {
        // Four clicks on an arrow go from one end to the other. The empty answer keeps the arrows'
        // names from the caller.
        scrollBy(name == L"down_in" ? 0.25f : -0.25f);
        return {};
    }
    if (name == L"reset_premium_points")
    {
        LocalStrings* strings = LocalStrings::Instance();
        mMap.getHud().showModalDialog(strings->get(L"reset_upgrades_title"), strings->get(L"reset_upgrades_message"),
                                      ScreenNone);
        mMap.setScreenState(ScreenUpgradeResetQuestion);
    }
    return name;
}

void HUDShopWindow::onMouseDown(int x, int y)
{
    // dragState is 1 after a press on the strip, 2 once the pointer has moved from there, and 0
    // after the release.
    if (x >= kStripLeft && x <= kStripRight && y >= kStripTop && y <= kStripBottom)
        dragState = 1;
    if (!shopBlocked() && tabs)
    {
        // The scroll bar needs no test of its own: the constructor makes it before the tabs, so it
        // exists whenever they do.
        scrollBar->press(x, y);
        const int index = tabs->hitTest(x, y);
        if (index != -1)
        {
            currentTab = index;
            SoundTags::PlayClick();
            showTab(index);
        }
    }
    for (const auto& plate : plates)
        plate->refresh();
}

void HUDShopWindow::onMouseMove(int x, int y)
{
    for (const auto& plate : plates)
        plate->onMouseMove(x, y);
    HUDWindow::onMouseMove(x, y);
    // Plates are built only when there is a layout, so with four or more of them the scroll bar
    // exists and can be used untested.
    if (plates.size() >= 4)
    {
        if (dragState == 1)
            dragState = 2;
        scrollBar->drag(y);
        if (scrollBar->isGrabbed())
            scrollTo(scrollBar->position);
    }
    if (tabs)
        tabs->hover(x, y);
}

void HUDShopWindow::onMouseUp(int x, int y)
{
    // A press on the scroll strip that moved was a drag, never a purchase.
    if (dragState != 2)
        for (size_t i = 0; i < plates.size(); ++i) // by index: a purchase refreshes every plate
            plates[i]->onMouseUp(x, y);
    // Released after a drag as well as after a click, so the slider does not go on following the
    // pointer.
    if (scrollBar)
        scrollBar->release();
    dragState = 0;
}

void HUDShopWindow::onWheel(int delta)
{
    if (plates.size() < 5)
        return;
    // A positive delta scrolls towards the top: 120 moves the position by -120 / 1024, about
    // -0.117.
    scrollBy(-static_cast<float>(delta) / 1024.0f);
}

void HUDShopWindow::update(float dt)
{
    for (const auto& button : buttons)
        button->update(dt);
    if (tabs)
        tabs->update(dt);
    for (const auto& plate : plates)
        plate->update(dt);
    // Read from the wallet on each update, so a change made outside the plates shows as well.
    showGems();
}

void HUDShopWindow::refresh()
{
    for (const auto& plate : plates)
        plate->refresh();
}

// The order makes the layers cover each other: the header and the footer come after the list and
// hide plates scrolled beneath them. The tabs and the texts come last and stay on top.
void HUDShopWindow::draw(render::Graphics* graphics)
{
    HUDWindow::draw(graphics);
    drawLayerTree(*graphics, *content);
    if (scrollBar)
        scrollBar->draw(*graphics);
    if (header)
        drawLayerTree(*graphics, *header);
    if (footer)
        drawLayerTree(*graphics, *footer);
    // The buttons again, over the header and the footer.
    for (const auto& button : buttons)
        if (button->mVisible)
            button->draw(*graphics, 1.0f);
    if (tabs)
        tabs->draw(*graphics);
    drawLayerTree(*graphics, *captionText);
    drawLayerTree(*graphics, *gemsText);
    if (noticeText)
        drawLayerTree(*graphics, *noticeText);
}
}
