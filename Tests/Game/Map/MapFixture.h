#pragma once

// A battlefield over a data root (a temporary one, or the build's own) and
// a profile store in a temporary per-user folder.

#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Game/Content/PZResources.h"
#include "Game/Map/PZMap.h"
#include "Game/Map/RouteTable.h"
#include "Game/Screens/HUD.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

namespace zv::test
{
class MapTest : public ::testing::Test
{
protected:
    // dataRoot empty: the temporary folder is the data root.
    void Open(const std::filesystem::path& dataRoot = {})
    {
        delete file::FileManager::Existing();
        std::filesystem::create_directories(mFolder / "user");
        // The folder exists; nothing can fail here.
        (void)file::UserDataFileContainer::Instance()->SetRootPath(win32::Utf8ToWide(mFolder / "user/"));
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(dataRoot.empty() ? std::filesystem::path(mFolder.Path()) : dataRoot);
        if (!dataRoot.empty())
            file::FileManager::Instance()->mMounts[L"pz/"] = L"data.dat";
        ::test::LogCapture::Clear();
        map = std::make_unique<PZMap>();
    }
    void TearDown() override
    {
        map.reset();
        if (file::Profiles* store = file::Profiles::Existing())
        {
            store->SetOtherInstanceRunning(true);
            delete store;
        }
        delete file::UserDataFileContainer::Existing();
        delete file::FileManager::Existing();
        if (!mPrevious.empty())
            std::filesystem::current_path(mPrevious);
    }

    // Loads the level file of the map's mode, episode and level.
    LWResultEnum Play(GameMode mode, int episode, int level)
    {
        map->setGameMode(mode);
        map->setEpisode(episode);
        map->setLevel(level);
        map->startLevel();
        // A level that unlocks something opens with the unlock message: read and closed.
        if (map->getScreenState() == ScreenUnlockMessage)
        {
            map->getHud().closeAllWindows();
            map->resumeAfterUnlockMessage();
        }
        return map->getScreenState() == ScreenPlaying ? LWResultEnum::Ok : LWResultEnum::Error;
    }

    // How far a point lies from the nearest sample of any stored track.
    float DistanceToRoad(math::Point2 at) const
    {
        float nearest = std::numeric_limits<float>::max();
        for (const auto& entry : map->getRouteTable().entries())
            for (const auto& [track, samples] : entry->tableB)
                for (size_t i = 0; i < samples.size(); ++i)
                {
                    const StripSample& s = samples[i];
                    nearest = std::min(nearest, std::hypot(at.x - s.x, at.y - s.y));
                }
        return nearest;
    }

    ::test::TempFolder mFolder;
    std::filesystem::path mPrevious;
    std::unique_ptr<PZMap> map;
};
}
