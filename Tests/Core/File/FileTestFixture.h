#pragma once

// A fresh data root for each test: a temporary working folder and a new file
// manager (its archives are opened once and kept, so no test may see another's).

#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        delete file::FileManager::Existing();
        folder.WorkIn();
        files = file::FileManager::Instance();
    }
    void TearDown() override { delete file::FileManager::Existing(); }

    // The whole content of a stream, or "<null>".
    static std::string ReadAll(std::unique_ptr<base::Stream> owned)
    {
        if (!owned)
            return "<null>";
        std::string bytes(owned->Size(), '\0');
        bytes.resize(owned->Read(bytes.data(), static_cast<unsigned>(bytes.size())));
        return bytes;
    }

    test::TempFolder folder;
    file::FileManager* files = nullptr;
};
