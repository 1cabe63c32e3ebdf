/*
 * Turns clicks on spots and towers into building, upgrading, selling and buying. Opening a menu
 * replaces the one in mRingMenu; a press on it is hit-tested and handed to applyRingMenuEntry,
 * which calls buildTower, sellTower, buySpot or the tower's own upgrade methods and then normally
 * closes the menu. Building hides the spot frame through mVisible and selling from the menu shows
 * it again. A tower and its frame are matched by position.
 */
#include "Game/Map/PZMap.h"

#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/WholeNumbers.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZSpot.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Sound/SoundTags.h"

#include <cmath>

namespace zv
{
namespace
{
// buildTower places a tower on this point and findTowerSpot compares against it, so both must keep
// using the same formula. A frame at x 100 with width 60 gives x 130.
math::Point2 frameCentre(const PZFrameEntry& frame)
{
    return {frame.mRect.x + frame.mRect.width * 0.5f, frame.mRect.y + frame.mRect.height * 0.5f};
}

void playSound(const wchar_t* tag)
{
    if (SoundTags* tags = SoundTags::Existing())
        (void)tags->PlaySound(tag); // a tag without a sound plays nothing
}

// An open menu on the same spot or tower stays as it is.
bool isOpenOn(const TowerRingMenu* menu, const PZFrameEntry* frame, const PZTower* tower)
{
    // A closing menu does not count, so a click during the closing gets a new one. Comparing the
    // tower as well keeps a tower menu from passing for the spot menu of the same frame.
    return menu && menu->alive && menu->state != TowerRingMenu::Closing && menu->spotFrame == frame &&
           menu->tower == tower;
}
}

TowerRingMenu* PZMap::openSpotMenu(PZFrameEntry& spotFrame)
{
    if (!mProtoStore)
        return nullptr;
    if (isOpenOn(mRingMenu.get(), &spotFrame, nullptr))
        return mRingMenu.get();
    mRingMenu = std::make_unique<TowerRingMenu>();
    const auto* spot = static_cast<const PZSpot*>(spotFrame.mAttachment);
    // A frame without an attached spot counts as free and gets the build menu.
    if (spot && !spot->free && !spot->bought)
        mRingMenu->setupBuySpotMenu(spotFrame, *spot);
    else
        mRingMenu->setupBuildMenu(spotFrame, *mProtoStore, *mUpgrades, *this);
    const math::Point2 centre = frameCentre(spotFrame);
    mRingMenu->centreX = centre.x;
    mRingMenu->centreY = centre.y;
    tutorialEvent(L"tower_select");
    return mRingMenu.get();
}

TowerRingMenu* PZMap::openTowerMenu(PZTower& tower)
{
    PZFrameEntry* frame = findTowerSpot(tower);
    if (isOpenOn(mRingMenu.get(), frame, &tower))
        return mRingMenu.get();
    mRingMenu = std::make_unique<TowerRingMenu>();
    mRingMenu->setupTowerMenu(tower, frame, *mUpgrades, *this);
    // A tower that matches no frame still gets a menu, centred on the tower itself.
    const math::Point2 centre = frame ? frameCentre(*frame) : tower.position;
    mRingMenu->centreX = centre.x;
    mRingMenu->centreY = centre.y;
    tutorialEvent(L"tower_select");
    return mRingMenu.get();
}

int PZMap::hoverRingMenu(float x, float y)
{
    if (!mRingMenu)
        return -1;
    mRingMenu->hoveredId = mRingMenu->hitTest(x, y);
    return mRingMenu->hoveredId;
}

bool PZMap::pressRingMenu(float x, float y)
{
    if (!mRingMenu || !mRingMenu->alive)
        return false;
    // The result only says that a live menu took the press: it is true after a miss or a refused
    // purchase too.
    const int id = mRingMenu->hitTest(x, y);
    if (id == -1)
        closeRingMenu();
    else
        applyRingMenuEntry(id);
    return true;
}

void PZMap::closeRingMenu()
{
    if (mRingMenu)
        mRingMenu->close();
}

void PZMap::updateRingMenu(float dt)
{
    if (!mRingMenu)
        return;
    // closeRingMenu leaves the object in place and it is freed here, so applyRingMenuEntry can
    // still use its reference while an entry acts.
    if (!mRingMenu->alive || mScreenState != ScreenPlaying)
    {
        mRingMenu.reset();
        return;
    }
    mRingMenu->update(dt);
}

void PZMap::applyRingMenuEntry(int id)
{
    TowerRingMenu& menu = *mRingMenu;
    // A break leads to the close at the end; only the return after a refused build skips it. A
    // refused spot purchase therefore closes the menu.
    switch (menu.kind)
    {
    case TowerRingMenu::BuildMenu:
    {
        const PZProto* type = mProtoStore ? mProtoStore->findById(id) : nullptr;
        // Without the gold the menu stays open; its label is tinted.
        if (!type || !menu.spotFrame)
            break;
        if (!buildTower(*type, *menu.spotFrame))
            return;
        tutorialEvent(L"tower_built");
        break;
    }
    case TowerRingMenu::BuySpotMenu:
        if (menu.spotFrame)
            (void)buySpot(*menu.spotFrame); // refused when short; the red label says why
        break;
    case TowerRingMenu::TowerMenu:
    case TowerRingMenu::TierMenu:
    {
        PZTower* tower = menu.tower;
        if (!tower)
            break;
        if (id == kRingSellId)
        {
            // Undoes the hiding done by buildTower; sellTower does not touch the frame.
            if (menu.spotFrame)
                menu.spotFrame->mVisible = true;
            // The menu outlives the sale until updateRingMenu drops it, so it must not keep
            // pointing at the removed tower.
            menu.tower = nullptr;
            sellTower(*tower);
        }
        else if (menu.kind == TowerRingMenu::TierMenu)
            tower->buyTier(getCombat());
        else if (const RingMenuItem* item = menu.findItem(id); item && item->prototype)
        {
            // The bought tiers belong to the old level: they go only once
            // the upgrade has been paid for.
            const int target = item->prototype->levelid;
            tower->upgrade(getCombat(), target, item->price);
            // The level shows whether the upgrade went through; otherwise the tiers stay.
            if (tower->level == target)
                tower->tierCount = 0;
        }
        break;
    }
    default:
        break;
    }
    menu.close();
}

PZTower* PZMap::buildTower(const PZProto& type, PZFrameEntry& spotFrame)
{
    // This copy lives only for the call and supplies the price; the tower gets the stored type,
    // which outlasts it.
    const std::unique_ptr<PZProto> upgraded = mUpgrades->createUpgradedProto(*mProtoStore, type.id);
    const float price = upgraded ? upgraded->cost : type.cost;
    // A damaged sheet's price that is not a number cannot be paid either.
    if (!(price <= static_cast<float>(mWallet->gold)))
        return nullptr;
    // The check used the untruncated price: 70.5 needs 71 gold but takes 70.
    mWallet->spendMoney(truncatedInt(price));
    mHud->updateGoldText(mWallet->gold);
    spotFrame.mVisible = false;

    PZCombat& combat = getCombat();
    auto tower = std::make_unique<PZTower>();
    tower->setProto(combat, type);
    tower->position = frameCentre(spotFrame);
    tower->anchor = tower->position;
    if (const auto* spot = static_cast<const PZSpot*>(spotFrame.mAttachment))
        tower->spot = {spot->params.getFloat(L"radius_mult"), spot->params.getFloat(L"damage_mult"),
                       spot->params.getFloat(L"income_mult")};
    // Combat owns the tower from here on, and the local pointer is empty; use only the returned
    // reference.
    PZTower& added = combat.addTower(std::move(tower));
    playSound(L"buildTower");
    startPlainEffect("build", added.position);
    return &added;
}

void PZMap::sellTower(PZTower& tower)
{
    // Only the current level and the one before it are refunded.
    const PZProto& level = tower.currentLevel();
    int paid = truncatedInt(level.cost);
    if (level.parent != -1)
        if (const PZProto* parent = mProtoStore ? mProtoStore->findById(level.parent) : nullptr)
            paid = saturatingSum(paid, truncatedInt(parent->cost));
    // With the factor at its initial 0.5, a level costing 75 over a parent costing 50 refunds 62,
    // floored from 62.5.
    mWallet->addMoney(truncatedInt(std::floor(static_cast<float>(paid) * mSellFactor)));
    mHud->updateGoldText(mWallet->gold);

    PZCombat& combat = getCombat();
    for (const auto& owned : combat.towers)
    {
        if (owned.get() != &tower)
            continue;
        startPlainEffect("build", tower.position);
        playSound(L"sellTower");
        combat.removeTower(tower);
        // Leave at once: the removal changes the list being walked, and the tower reference must
        // not be used again.
        return;
    }
}

bool PZMap::buySpot(PZFrameEntry& spotFrame)
{
    auto* spot = static_cast<PZSpot*>(spotFrame.mAttachment);
    // Both currencies are checked before either is spent, so a refusal takes nothing.
    if (!spot || !mScenery || mWallet->gold < spot->costGold || mWallet->gems < spot->costReal)
        return false;
    tutorialEvent(L"buildspot_bought");
    mWallet->spendMoney(spot->costGold);
    mWallet->spendGems(spot->costReal);
    mHud->updateGoldText(mWallet->gold);
    mHud->updateGemsText(mWallet->gems);
    mScenery->setSpotOwned(spotFrame);
    // The scenery call changes the loaded level; this one records the purchase in the progress by
    // frame name, episode and level.
    mProgress->addOwnedSpot(spotFrame.mName, mEpisode, mLevel);
    playSound(L"buySpot");
    return true;
}

PZFrameEntry* PZMap::findTowerSpot(const PZTower& tower) const
{
    if (!mScenery)
        return nullptr;
    // A tower stands at its spot frame's centre.
    for (PZFrameEntry* frame : mScenery->spotFrames())
    {
        const math::Point2 centre = frameCentre(*frame);
        // Half a pixel of tolerance absorbs rounding: a centre at x 130 matches a tower at 130.4,
        // not one at 130.5.
        if (std::abs(centre.x - tower.position.x) < 0.5f && std::abs(centre.y - tower.position.y) < 0.5f)
            return frame;
    }
    return nullptr;
}
}
