/*
 * Loads the frames of a fixed list of state folders from an image container and finds them by
 * state and name. A set opened from its own layout folder keeps that folder, so pictures outside
 * the listed states can still be loaded when first asked for. Entries belong to the set, and the
 * pointers handed out last as long as it does.
 */
#include "Game/Content/PZSpriteSet.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/XmlAttributes.h"

#include <tinyxml2.h>

#include <algorithm>

namespace zv
{
namespace
{

// Without a running application the entry still gets its name, rectangle and layer order but no
// image, so positions such as "s_point" remain usable.
std::unique_ptr<PZFrameEntry> loadSetFrame(file::ImageContainer& container, const base::ImageInfo& info)
{
    auto entry = std::make_unique<PZFrameEntry>();
    entry->mName = info.mName;
    entry->mRect = info.mRect;
    entry->mLayerOrder = info.mIndex;
    if (framework::gGameApplication)
        entry->ownImage(framework::gGameApplication->LoadImage(info.mName, &container));
    return entry;
}
}

PZSpriteSet::PZSpriteSet(file::ImageContainer& shared, const std::wstring& name)
    : mPath(L"pz/" + name), mImagePath(L"pz/" + name)
{
    // The shared container is not kept: mLayoutFolder stays null, and findByFullName can return
    // only frames loaded here.
    loadStates(shared, name);
}

PZSpriteSet::PZSpriteSet(const tinyxml2::XMLElement& element)
    : mId(element.IntAttribute("id", 0)), mImagePath(L"pz/" + wideAttribute(element, "img"))
{
    const std::wstring psd = wideAttribute(element, "psd");
    mPath = L"pz/" + psd;
    if (!psd.empty())
        loadLayout(mPath);
    // "pz/" alone is 3 characters, so a longer path means that the row has an img attribute with a
    // value.
    if (mImagePath.size() > 3 && framework::gGameApplication)
        mImage = framework::gGameApplication->LoadImage(mImagePath, nullptr);
}

PZSpriteSet::PZSpriteSet(const std::wstring& path) : mPath(path)
{
    loadLayout(path);
}

PZSpriteSet::~PZSpriteSet() = default;

void PZSpriteSet::loadLayout(const std::wstring& path)
{
    std::unique_ptr<file::ImageContainer> folder(file::FileManager::Instance()->OpenImageContainer(path));
    if (!folder)
        return;
    // Stored only once it has opened; findByFullName reads from it later.
    mLayoutFolder = std::move(folder);
    loadStates(*mLayoutFolder, L"");
}

void PZSpriteSet::loadStates(file::ImageContainer& container, const std::wstring& prefix)
{
    std::vector<std::wstring> names;
    for (const std::string& state : stateNames())
    {
        const std::wstring wideState = base::ToWide(state, base::TextEncoding::Utf8);
        // In a shared container the prefix "imp" and the state "walk" give "imp/walk"; a set with
        // its own folder looks for plain "walk".
        const std::wstring folder = prefix.empty() ? wideState : prefix + L"/" + wideState;
        names.clear();
        (void)container.ListImages(folder, false, names, false); // always Ok
        // Makes an entry for each state, even one without pictures, so that getFrame treats the
        // name as known and doesn't fall back to the full-name search.
        FrameList& frames = mStates[state];
        frames.clear();
        for (const std::wstring& name : names)
            if (const base::ImageInfo* info = container.FindImageInfo(name))
                frames.push_back(loadSetFrame(container, *info));
    }
}

PZFrameEntry* PZSpriteSet::getFrame(const std::string& state, const std::wstring& name)
{
    auto it = mStates.find(state);
    if (it == mStates.end())
    {
        // The state is no loaded one, so both parts are read as a path: "hud" and "icon" look for
        // "hud/icon". For a loaded state, the name must equal the entry's whole stored name.
        std::wstring fullName = base::ToWide(state, base::TextEncoding::Utf8);
        if (!name.empty())
            fullName += L"/" + name;
        return findByFullName(fullName);
    }
    for (const auto& entry : it->second)
        if (entry->mName == name)
            return entry.get();
    return nullptr;
}

PZFrameEntry* PZSpriteSet::findByFullName(const std::wstring& fullName)
{
    // Frames already loaded are searched before the folder, so repeated calls with one name return
    // the same entry instead of loading the picture again.
    for (const auto& [state, frames] : mStates)
        for (const auto& entry : frames)
            if (entry->mName == fullName)
                return entry.get();
    for (const auto& entry : mNamedFrames)
        if (entry->mName == fullName)
            return entry.get();
    if (!mLayoutFolder)
        return nullptr;
    const base::ImageInfo* info = mLayoutFolder->FindImageInfo(fullName);
    if (!info)
        return nullptr;
    // Kept apart from mStates, so frames loaded by name don't change the frame counts or the
    // extent of the set.
    mNamedFrames.push_back(loadSetFrame(*mLayoutFolder, *info));
    return mNamedFrames.back().get();
}

const PZSpriteSet::FrameList& PZSpriteSet::getFrames(const std::string& state) const
{
    // Static because a reference is returned: it must outlive the call when the state is unknown.
    static const FrameList kNone;
    auto it = mStates.find(state);
    return it == mStates.end() ? kNone : it->second;
}

PZFrameEntry* PZSpriteSet::firstFrame(const std::string& state) const
{
    const FrameList& frames = getFrames(state);
    return frames.empty() ? nullptr : frames.front().get();
}

const std::vector<std::string>& PZSpriteSet::stateNames()
{
    // Only these folders are loaded up front. The empty name stands for the set's own folder,
    // whose frame count sets the length of an animation.
    static const std::vector<std::string> kNames = {
        "rotate", "f_00", "f_01", "f_02", "f_03", "f_04", "f_05", "f_06", "f_07", "f_08",
        "f_09", "f_10", "f_11", "f_12", "f_13", "f_14", "f_15", "blast", "idle", "shot",
        "pivot", "fire", "s_point", "", "base_point", "walk", "death", "special"};
    return kNames;
}

math::Point2 getSpriteSetExtent(const PZSpriteSet& set)
{
    // Starting at zero gives (0, 0) for a set without frames. Rectangles at (10, 0) sized 30 x 40
    // and at (0, 20) sized 25 x 30 give (40, 50): each axis takes its own maximum.
    math::Point2 extent{0.0f, 0.0f};
    for (const auto& [state, frames] : set.mStates)
        for (const auto& entry : frames)
        {
            extent.x = std::max(extent.x, entry->mRect.x + entry->mRect.width);
            extent.y = std::max(extent.y, entry->mRect.y + entry->mRect.height);
        }
    return extent;
}
}
