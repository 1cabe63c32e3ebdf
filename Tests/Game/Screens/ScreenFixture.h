#pragma once

// Screens over a recording drawing context: a temporary data root for
// layouts and the string sheet, a per-user folder for the profile store,
// an empty sprite-set registry and string table before and after.

#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZResources.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/LayoutFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingDrawing.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zv::test
{
class ScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        delete file::FileManager::Existing();
        mFolder.WorkIn();
        std::filesystem::create_directories(mFolder / "user");
        // The folder exists; nothing can fail here.
        (void)file::UserDataFileContainer::Instance()->SetRootPath(win32::Utf8ToWide(mFolder / "user/"));
        ASSERT_EQ(mApp.mStarted, LWResultEnum::Ok);
        PZResources::Instance()->clear();
        delete LocalStrings::Existing();
        ::test::LogCapture::Clear();
    }
    void TearDown() override
    {
        PZResources::Instance()->clear();
        delete LocalStrings::Existing();
        if (file::Profiles* store = file::Profiles::Existing())
        {
            store->SetOtherInstanceRunning(true); // leaves without saving
            delete store;
        }
        delete file::UserDataFileContainer::Existing();
        delete file::FileManager::Existing();
    }

    // The string sheet, "key;text" lines.
    void WriteStrings(const std::string& rows) { mFolder.Write("pz/strings_en.csv", rows); }

    ::test::TempFolder mFolder;
    ::test::RecordingApplication mApp;
};

// Works in the data root the build fills, the way the game does.
class ShippedDataTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        std::filesystem::current_path(LW_BINARY_DIR "/data");
        delete file::FileManager::Existing(); // the data root is the working folder
    }
    void TearDown() override
    {
        std::filesystem::current_path(mFolder.Path());
        ScreenTest::TearDown();
    }
};
}
