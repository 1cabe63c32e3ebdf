/*
 * Keeps the level's drawable frames: picture layers, build spots and boost icons. addFrame gives
 * each frame to mFrames, the owner, and lists a raw pointer in mDrawnFrames, while mSpotFrames
 * lists the spots again for hit tests. Frames are held by pointer and none is removed here, so
 * those pointers stay valid as long as the scenery lives. loadPicture sorts the drawing order
 * itself but addSpot does not, so sortFrames has to run after the last spot is added.
 */
#include "Game/Map/LevelScenery.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Game/Content/LayoutFolder.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZResources.h"
#include "Game/Content/PZSpriteSet.h"
#include "Game/Map/PZSpot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zv
{
namespace
{
constexpr float kIconSpacing = 33.0f;

render::Image* setImage(const wchar_t* set, const char* name)
{
    // With the name left empty, the first argument serves as the picture's full name, so "spots/s"
    // need not be a state of the set.
    const PZFrameEntry* frame = PZResources::Instance()->getSpriteSet(set)->getFrame(name, L"");
    return frame ? frame->mImage : nullptr;
}
}

LevelScenery::LevelScenery()
{
    // The slots follow the spot types 0 to 2; slot 0 is also the image of every owned spot.
    mSpotImages[0] = setImage(L"pz/spots", "spots/s");
    mSpotImages[1] = setImage(L"pz/spots", "spots/g");
    mSpotImages[2] = setImage(L"pz/spots", "spots/p");
}

LevelScenery::LevelScenery(const std::string& folder) : LevelScenery()
{
    (void)loadPicture(folder); // a missing picture is logged; the level plays without it
}

LevelScenery::~LevelScenery() = default;

PZFrameEntry* LevelScenery::addFrame(std::unique_ptr<PZFrameEntry> frame)
{
    mFrames.push_back(std::move(frame));
    // The parameter is null after the move above, so the pointer has to be read back from the
    // owner list.
    mDrawnFrames.push_back(mFrames.back().get());
    return mFrames.back().get();
}

bool LevelScenery::loadPicture(const std::string& folder)
{
    const std::wstring path = base::ToWide(folder, base::TextEncoding::Utf8);
    std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->OpenImageContainer(path));
    if (!container)
    {
        LW_LOG(L"level picture %s is no layer document: the level has no picture.\n") << path;
        return false;
    }
    for (int i = 0; i < container->GetImageCount(); ++i)
    {
        const base::ImageInfo* info = container->GetImageInfoAt(i);
        if (!info)
            continue;
        std::unique_ptr<PZFrameEntry> frame = createFrameEntry(*container, info->mName);
        // Depth is the bottom edge: y 100 with height 50 gives 150.
        frame->mDepth = frame->mRect.y + frame->mRect.height;
        if (std::wstring_view(info->mName).starts_with(L"fx"))
            mEffectLayers.push_back(info->mName);
        addFrame(std::move(frame));
    }
    sortFrames();
    return true;
}

void LevelScenery::addSpot(PZSpot& spot, int n, bool owned)
{
    auto frame = std::make_unique<PZFrameEntry>();
    frame->mName = L"#" + std::to_wstring(n);
    // Sorts the spot ahead of layers with index 0 or more. BattleDrawList reverses the scenery it
    // is given, so an early place there means being drawn later, over those layers.
    frame->mLayerOrder = -1;
    // A type outside 0 to 2 falls back to 0, which keeps the array index in bounds.
    const int type = spot.type >= 0 && spot.type <= 2 ? spot.type : 0;
    frame->mImage = mSpotImages[owned ? 0 : type];
    // Without an image the size is 0 and the rectangle shrinks to the spot's own point, where
    // findSpotAt can still find it.
    const float width = frame->mImage ? static_cast<float>(frame->mImage->GetWidth()) : 0.0f;
    const float height = frame->mImage ? static_cast<float>(frame->mImage->GetHeight()) : 0.0f;
    // Whole pixels; std::trunc, since a damaged level's spot may lie beyond an int.
    frame->mRect = {std::trunc(spot.x - width * 0.5f), std::trunc(spot.y - height * 0.5f), width, height};
    frame->mDepth = frame->mRect.y + frame->mRect.height;
    // Only the address is kept, so the spot must stay in place as long as its frame is used.
    frame->mAttachment = &spot;
    spot.bought = owned;
    PZFrameEntry* added = addFrame(std::move(frame));
    mSpotFrames.push_back(added);
    addBoostIcons(spot, *added);
}

PZFrameEntry* LevelScenery::findSpotAt(float x, float y) const
{
    constexpr float kReach = 40.0f;
    for (PZFrameEntry* frame : mSpotFrames)
    {
        const float dx = frame->mRect.x + frame->mRect.width * 0.5f - x;
        const float dy = frame->mRect.y + frame->mRect.height * 0.5f - y;
        // Comparing squares avoids a root: offsets 24 and 32 give 1600 and just hit, 30 and 30
        // give 1800 and miss. The first hit wins even if a later spot is nearer.
        if (frame->mVisible && dx * dx + dy * dy <= kReach * kReach)
            return frame;
    }
    return nullptr;
}

void LevelScenery::setSpotOwned(PZFrameEntry& frame)
{
    // The centre is taken before image and size change: x 100 with width 40 has its centre at 120,
    // so a new width of 60 moves x to 90.
    const float centreX = frame.mRect.x + frame.mRect.width * 0.5f;
    const float centreY = frame.mRect.y + frame.mRect.height * 0.5f;
    frame.mImage = mSpotImages[0];
    const float width = frame.mImage ? static_cast<float>(frame.mImage->GetWidth()) : 0.0f;
    const float height = frame.mImage ? static_cast<float>(frame.mImage->GetHeight()) : 0.0f;
    frame.mRect = {centreX - width * 0.5f, centreY - height * 0.5f, width, height};
    // The cast is unchecked, so an attachment must be a PZSpot, as addSpot sets it; a frame
    // without one only changes its image.
    if (auto* spot = static_cast<PZSpot*>(frame.mAttachment))
        spot->bought = true;
}

void LevelScenery::addBoostIcons(PZSpot& spot, const PZFrameEntry& spotFrame)
{
    std::vector<render::Image*> icons;
    const float radius = spot.params.getFloat(L"radius_mult");
    const float damage = spot.params.getFloat(L"damage_mult");
    // A factor of exactly 1 adds no icon, so an ordinary spot gets no row at all.
    if (radius < 1.0f)
        icons.push_back(setImage(L"pz/ui", "ui/radius_unboost"));
    else if (radius > 1.0f)
        icons.push_back(setImage(L"pz/ui", "ui/radius_boost"));
    if (damage < 1.0f)
        icons.push_back(setImage(L"pz/ui", "ui/power_unboost"));
    else if (damage > 1.0f)
        icons.push_back(setImage(L"pz/ui", "ui/power_boost"));
    if (spot.params.getFloat(L"income_mult") != 1.0f)
    {
        // Loaded when first needed and then shared by all income spots. If it is still null, the
        // icon keeps its place in the row with size 0.
        if (!mIncomeIcon && framework::gGameApplication)
            mIncomeIcon = framework::gGameApplication->LoadImage(L"pz/data/context/small_icons/income", nullptr);
        icons.push_back(mIncomeIcon.get());
    }
    const float m = static_cast<float>(icons.size());
    const math::RectF& box = spotFrame.mRect;
    for (size_t i = 0; i < icons.size(); ++i)
    {
        auto icon = std::make_unique<PZFrameEntry>();
        // BattleDrawList recognises this name and draws the icon above the walkers.
        icon->mName = L"##";
        icon->mImage = icons[i];
        // Spreads the x positions evenly about the spot's centre: with the centre at 200, three
        // icons get 167, 200 and 233, and a single one gets 200.
        const float x = box.x + box.width * 0.5f - std::max(0.0f, m - 1.0f) * kIconSpacing * 0.5f + i * kIconSpacing;
        const float y = box.y + box.height * 0.5f + 25.0f;
        const float width = icons[i] ? static_cast<float>(icons[i]->GetWidth()) : 0.0f;
        const float height = icons[i] ? static_cast<float>(icons[i]->GetHeight()) : 0.0f;
        icon->mRect = {std::trunc(x), y, width, height};
        icon->mDepth = y + 30.0f;
        // The spot receives pointers to frames this scenery owns, so they must not be used after
        // the scenery is gone.
        spot.boostIcons.push_back(addFrame(std::move(icon)));
    }
}

void LevelScenery::sortFrames()
{
    // Only the drawing list is reordered; mSpotFrames keeps the spot order that findSpotAt
    // searches in.
    std::stable_sort(mDrawnFrames.begin(), mDrawnFrames.end(), compareLayerOrder);
}
}
